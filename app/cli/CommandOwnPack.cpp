#include "CliSupport.h"
#include "DoctorOptions.h"
#include "OwnPackRun.h"

#include "archive/EngineMessages.h"
#include "archive/OwnPack.h"
#include "archive/OwnPackMessages.h"

#include <iostream>

namespace korvelin::cli {

namespace {

// Says what goes with the own packs (the edits and hidden maps only they
// held), then removes them unless it is a dry run.
int removeOwnPack(DoctorOptions options, Language language, bool dryRun)
{
    options.ownPacksAside = true;
    const auto reading = readFolderOrReport(options, language);
    if (!reading)
        return kExitFailed;
    if (reading->ownPacks.empty()) {
        std::cout << noOwnPackText(language) << "\n";
        return kExitDone;
    }
    for (const DoctorPack& own : reading->ownPacks) {
        const std::optional<OwnPackRecord> record = parseOwnPackRecord(own.ownPackRecord.value_or(""));
        for (const std::string& map : record ? record->editedMaps : std::vector<std::string>{})
            std::cout << terminalSafe(ownPackEditGoesText(language, map, false)) << "\n";
        for (const std::string& map : record ? record->hiddenMaps : std::vector<std::string>{})
            std::cout << terminalSafe(ownPackEditGoesText(language, map, true)) << "\n";
    }
    if (!dryRun) {
        if (FileOutcome removed = removeOwnPacks(*reading); !removed)
            return failure(saveFailedText(language, reading->ownPacks.front().place.fileName, removed));
    }
    for (const DoctorPack& own : reading->ownPacks)
        std::cout << terminalSafe(ownPackRemovedText(language, own.place.fileName, dryRun)) << "\n";
    std::cout << ownPackMapsBackText(language) << "\n";
    return kExitDone;
}

} // namespace

// Builds Korvelin's own pack in a base game folder or brings it up to
// date; --remove deletes it.
int runOwnPack(const Arguments& args, Language language)
{
    DoctorOptions options;
    if (auto error = parseDoctorOptions(args, "own-pack", std::vector<std::string>{"--dry-run", "--remove"}, options))
        return usageError(*error);
    takeFoundInstall(options, language);
    const bool dryRun = options.has("--dry-run");
    if (options.has("--remove"))
        return removeOwnPack(options, language, dryRun);
    return buildOwnPack(options, language, dryRun);
}

} // namespace korvelin::cli
