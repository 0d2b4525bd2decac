#include "OwnPackRun.h"

#include "CliSupport.h"

#include "archive/EngineMessages.h"
#include "archive/OwnPack.h"
#include "archive/OwnPackMessages.h"

#include <iostream>

namespace korvelin::cli {

int buildOwnPack(DoctorOptions options, Language language, bool dryRun)
{
    const std::filesystem::path folder = pathArgument(options.folder);
    if (!ownPackAllowedIn(folder))
        return failure(ownPackNotHereText(language, options.folder));
    options.ownPacksAside = true;
    const auto reading = readFolderOrReport(options, language);
    if (!reading)
        return kExitFailed;
    const Result<OwnPackPlan> plan = planOwnPack(*reading, folder);
    const std::string name = plan ? plan->path.filename().string() : std::string(kOwnPackFileName);
    if (!plan)
        return failure(saveFailedText(language, name, plan.whyNot()));
    for (const std::string& map : plan->leftOut)
        std::cout << terminalSafe(ownPackLeftOutText(language, map)) << "\n";
    if (plan->unchanged) {
        std::cout << terminalSafe(ownPackUnchangedText(language, name)) << "\n";
        return kExitDone;
    }
    if (!dryRun) {
        if (FileOutcome written = writeOwnPack(*reading, *plan); !written)
            return failure(saveFailedText(language, name, written));
    }
    std::cout << terminalSafe(ownPackWrittenText(language, name, plan->maps, dryRun)) << "\n";
    return kExitDone;
}

} // namespace korvelin::cli
