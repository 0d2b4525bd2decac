/*
 * Turns a launch request into a started game, or a dry run, through runLaunch. runLaunch checks
 * the map, bot and folder names before anything is written. It then takes the program from the
 * found game's command or from the executable search, and appends the zone and "+exec" arguments.
 * It writes the launch configuration, and only then hands the program to the starter. launchGame
 * and prepareLaunch differ only in whether a starter is passed.
 */
#include "launch/GameLaunch.h"

#include "launch/GameStart.h"
#include "launch/LaunchConfig.h"
#include "files/Text.h"

namespace korvelin {

namespace {

// The engine joins its arguments into one line and splits it into commands
// at each '+' (Com_ParseCommandLine in ioquake3's common.c): a word given
// on it must hold none, besides what a configuration line may not hold.
bool isSafeCommandLineWord(std::string_view word)
{
    return isSafeCommandWord(word) && word.find('+') == std::string_view::npos;
}

// The found game's command, and the arguments naming its base and mod;
// it starts in its home (where the engine needs no folder of its own).
void startFoundGame(const FoundGame& game, const std::string& mod, LaunchOutcome& outcome)
{
    // front() needs a non-empty command. gameStartingFolder only returns games whose command has
    // words. The command's own arguments come before the base and mod settings.
    outcome.program = game.command.front();
    outcome.arguments.assign(game.command.begin() + 1, game.command.end());
    const std::vector<std::string> folderArguments = gameFolderArguments(game, mod);
    outcome.arguments.insert(outcome.arguments.end(), folderArguments.begin(), folderArguments.end());
    // The home is used when it exists or when there is no install. Otherwise the install folder is
    // used.
    outcome.workingFolder = (game.homeExists || !game.install ? game.home : *game.install).string();
}

LaunchOutcome runLaunch(const LaunchRequest& request, const LaunchEnvironment& environment,
                        ProcessStarter* starter)
{
    LaunchOutcome outcome;
    // The trimmed name is used both for the checks and for the configuration text.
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

    // Set before the program is known, so an ExecutableNotFound outcome still carries the path.
    outcome.configPath = launchConfigPath(request.archiveFolder);
    if (request.game) {
        // Only the mod goes onto the command line, so only it gets the '+' check. The map and bot
        // names go into the configuration file instead.
        const std::string mod = modOfFolder(*request.game, request.archiveFolder);
        if (!isSafeCommandLineWord(mod)) {
            outcome.status = LaunchStatus::RefusedFolderName;
            outcome.detail = mod;
            return outcome;
        }
        startFoundGame(*request.game, mod, outcome);
    } else if (const auto executable = findGameExecutable(request.archiveFolder, environment)) {
        outcome.program = *executable;
        outcome.workingFolder = gameFolderOf(request.archiveFolder);
    } else {
        outcome.status = LaunchStatus::ExecutableNotFound;
        return outcome;
    }
    // For example, zoneMegs 64 adds "+set com_zoneMegs 64" before the "+exec".
    if (request.zoneMegs)
        outcome.arguments.insert(outcome.arguments.end(), {"+set", "com_zoneMegs", std::to_string(*request.zoneMegs)});
    // "+exec" comes last, so it runs after any earlier "+set" on the line.
    outcome.arguments.insert(outcome.arguments.end(), {"+exec", std::string(kLaunchConfigName)});

    const std::string text = launchConfigText(mapName, request.fragLimitText, request.tickedBots);
    // The configuration is written only after every name check and the program search have passed.
    // On failure, `detail` holds the reason.
    if (!writeFileWhole(outcome.configPath, text, outcome.detail)) {
        outcome.status = LaunchStatus::ConfigNotWritten;
        return outcome;
    }

    // A null starter means a dry run: the configuration is written and the outcome describes what
    // would start.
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
