#include "launch/GameLaunch.h"

#include "launch/LaunchConfig.h"
#include "files/Text.h"

namespace korvelin {

namespace {

LaunchOutcome runLaunch(const LaunchRequest& request, const LaunchEnvironment& environment,
                        ProcessStarter* starter)
{
    LaunchOutcome outcome;
    const std::string_view mapName = trimSpaces(request.mapName);
    if (mapName.empty()) {
        outcome.status = LaunchStatus::NoMapChosen;
        return outcome;
    }
    if (!isSafeCommandWord(mapName)) {
        outcome.status = LaunchStatus::RefusedMapName;
        return outcome;
    }
    for (const std::string& bot : request.tickedBots) {
        if (!isSafeCommandWord(bot)) {
            outcome.status = LaunchStatus::RefusedBotName;
            outcome.detail = bot;
            return outcome;
        }
    }

    outcome.configPath = launchConfigPath(request.archiveFolder);
    const auto executable = findGameExecutable(request.archiveFolder, environment);
    if (!executable) {
        outcome.status = LaunchStatus::ExecutableNotFound;
        return outcome;
    }
    outcome.program = *executable;
    outcome.arguments = {"+exec", std::string(kLaunchConfigName)};
    outcome.workingFolder = gameFolderOf(request.archiveFolder);

    const std::string text = launchConfigText(mapName, request.fragLimitText, request.tickedBots);
    if (!writeFileWhole(outcome.configPath, text, outcome.detail)) {
        outcome.status = LaunchStatus::ConfigNotWritten;
        return outcome;
    }

    if (starter == nullptr) {
        outcome.status = LaunchStatus::Prepared;
        return outcome;
    }
    outcome.status = starter->startDetached(outcome.program, outcome.arguments, outcome.workingFolder,
                                            outcome.detail)
        ? LaunchStatus::Started
        : LaunchStatus::StartFailed;
    return outcome;
}

} // namespace

LaunchOutcome launchGame(const LaunchRequest& request, const LaunchEnvironment& environment,
                         ProcessStarter& starter)
{
    return runLaunch(request, environment, &starter);
}

LaunchOutcome prepareLaunch(const LaunchRequest& request, const LaunchEnvironment& environment)
{
    return runLaunch(request, environment, nullptr);
}

} // namespace korvelin
