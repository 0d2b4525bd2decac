/*
 * Runs the launch command. It collects --dry-run, --fraglimit, --bots, FOLDER and MAP into a
 * LaunchRequest. It looks for a game whose home holds the folder and the zone size to start with,
 * naming each on standard error. It then only prepares the launch in a dry run, or starts the game
 * through SystemProcessStarter.
 */
#include "CliSupport.h"

#include "archive/EngineMessages.h"
#include "archive/EngineZone.h"
#include "archive/InstallOfFolder.h"
#include "launch/GameLaunch.h"
#include "launch/GameStart.h"
#include "launch/LaunchMessages.h"
#include "files/Text.h"

#include <iostream>

namespace korvelin::cli {

// The Start button with MAP chosen: writes FOLDER's launch configuration and
// starts the game, or with --dry-run prints what would be started.
int runLaunch(const Arguments& args, Language language)
{

    LaunchRequest request;
    // --fraglimit overrides this default.
    request.fragLimitText = "20"; // what the frag-limit field holds for a map without details
    bool dryRun = false;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--dry-run") {
            dryRun = true;
        } else if (arg == "--fraglimit" || arg == "--bots") {
            // A value option in last place has nothing after it to take.
            if (i + 1 >= args.size())
                return usageError("launch: " + arg + " needs a value");
            // --bots takes a comma list; "a, b" gives {"a", "b"}.
            if (arg == "--fraglimit")
                request.fragLimitText = args[++i];
            else
                request.tickedBots = splitList(args[++i]);
        } else if (looksLikeOption(arg)) {
            return usageError("launch: unknown option '" + arg + "'");
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2)
        return usageError("launch takes FOLDER and MAP");
    request.archiveFolder = positional[0];
    request.mapName = positional[1];
    // A MAP made only of spaces is rejected like an empty one.
    if (trimSpaces(request.mapName).empty())
        return usageError("launch: MAP is empty");

    // The game found whose home holds FOLDER starts it with its own command;
    // without one, the executable beside the folder as ever.
    request.game = gameStartingFolder(pathArgument(request.archiveFolder), GameEnvironment::fromProcess());
    // The found game's id is cleaned for the terminal; the words around it are in Polish or
    // English.
    if (request.game) {
        const bool pl = language == Language::Polish;
        std::cerr << "korvelin-cli: " << (pl ? "gra: " : "the game: ") << terminalSafe(request.game->id)
                  << (pl ? " (znaleziona)" : " (found)") << "\n";
    }
    // The zone size comes from the folder, its install base and the engine of the found game; a
    // note is printed only when a size is given.
    request.zoneMegs = zoneMegsToStart(pathArgument(request.archiveFolder),
                                       installBaseOfFolder(pathArgument(request.archiveFolder)),
                                       engineOfGame(request.game));
    if (request.zoneMegs)
        std::cerr << "korvelin-cli: " << zoneMegsNoteText(language, *request.zoneMegs) << "\n";
    const LaunchEnvironment environment = LaunchEnvironment::ofThisProcess();
    LaunchOutcome outcome;
    // A dry run only prepares the launch, so no process is started.
    if (dryRun) {
        outcome = prepareLaunch(request, environment);
    } else {
        SystemProcessStarter starter;
        outcome = launchGame(request, environment, starter);
    }
    // Started (a real run) and Prepared (a dry run) are the only successes.
    if (outcome.status != LaunchStatus::Started && outcome.status != LaunchStatus::Prepared)
        return failure(request.archiveFolder + ": " + launchMessage(outcome, language));
    if (dryRun) {
        // The program, its arguments (each after a space on one line) and the working folder
        // describe what would be started.
        std::cout << "program: " << outcome.program << "\n" << "arguments:";
        for (const std::string& argument : outcome.arguments)
            std::cout << " " << argument;
        std::cout << "\nworking folder: " << outcome.workingFolder << "\n";
    }
    return kExitDone;
}

} // namespace korvelin::cli
