#include "CliSupport.h"
#include "DoctorOptions.h"
#include "OwnPackRun.h"

#include "archive/EngineMessages.h"
#include "archive/OwnPack.h"
#include "archive/OwnPackMessages.h"
#include "files/Text.h"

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

// Takes "--first MAP..." (the maps up to the next option) and
// "--first-clear" out of `args`; an error text for wrong usage.
std::optional<std::string> takeFavourites(Arguments& args, OwnPackChanges& changes)
{
    Arguments rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--first-clear" || args[i] == "--first") {
            if (changes.first)
                return std::string("own-pack: --first or --first-clear given twice");
            changes.first.emplace();
        }
        if (args[i] != "--first") {
            if (args[i] != "--first-clear")
                rest.push_back(args[i]);
            continue;
        }
        // Map names come as the terminal gives them (UTF-8); the pack's are raw bytes.
        while (i + 1 < args.size() && !looksLikeOption(args[i + 1]))
            changes.first->push_back(latin1FromUtf8(args[++i]));
        if (changes.first->empty())
            return std::string("own-pack: --first needs at least one MAP (--first-clear empties the list)");
    }
    args = std::move(rest);
    return std::nullopt;
}

} // namespace

// Builds Korvelin's own pack in a base game folder or brings it up to
// date; --remove deletes it.
int runOwnPack(const Arguments& given, Language language)
{
    Arguments args = given;
    OwnPackChanges changes;
    if (auto error = takeFavourites(args, changes))
        return usageError(*error);
    DoctorOptions options;
    if (auto error = parseDoctorOptions(args, "own-pack", std::vector<std::string>{"--dry-run", "--remove"}, options))
        return usageError(*error);
    if (changes.first && options.has("--remove"))
        return usageError("own-pack: --first and --first-clear build the pack; --remove deletes it");
    takeFoundInstall(options, language);
    const bool dryRun = options.has("--dry-run");
    if (options.has("--remove"))
        return removeOwnPack(options, language, dryRun);
    return buildOwnPack(options, language, dryRun, changes);
}

} // namespace korvelin::cli
