#pragma once
// Starting the game on a chosen map: the one road that the window's Start
// button and the command line's "launch" both take.

#include "games/FoundGame.h"
#include "launch/GameExecutable.h"
#include "launch/ProcessStarter.h"

#include <optional>
#include <string>
#include <vector>

namespace korvelin {

struct LaunchRequest {
    std::string archiveFolder;           // the folder whose archives are listed (UTF-8)
    std::string mapName;                 // the chosen map's name; empty: no map chosen
    std::string fragLimitText;           // the frag-limit field as typed
    std::vector<std::string> tickedBots; // names of the ticked bots, in any order
    // The game found that plays the folder (GameStart.h): its own command
    // starts it, in its home. None: the executable beside the folder
    // (GameExecutable.h).
    std::optional<FoundGame> game;
    // The engine's zone the folder's packs need ("+set com_zoneMegs N",
    // which the engine reads only from its command line); none: its default.
    std::optional<int> zoneMegs;
};

enum class LaunchStatus {
    NoMapChosen,        // nothing done
    RefusedMapName,     // the map name could end or chain a game command; nothing written
    RefusedBotName,     // a bot name could; nothing written (`detail` names the bot)
    RefusedFolderName,  // the game folder's name could split the command line; nothing written
    ExecutableNotFound, // no game beside the archive folder; nothing written
    ConfigNotWritten,   // `detail`: the reason; the old configuration is untouched
    StartFailed,        // configuration written; `detail`: the reason
    Started,            // configuration written, game started
    Prepared,           // dry run: configuration written, nothing started
};

struct LaunchOutcome {
    LaunchStatus status = LaunchStatus::NoMapChosen;
    std::string configPath;             // set from ExecutableNotFound on
    std::string program;                // set from ConfigNotWritten on
    std::vector<std::string> arguments; // likewise: "+exec", "Korvelin.cfg"
    std::string workingFolder;          // likewise: the folder above the archive folder, or the game's home
    std::string detail;
};

// Checks the names, finds the game's executable (the found game's command,
// else one beside the folder), writes the launch configuration and starts
// the game through `starter` in the game's home, or in the folder above the
// archive folder. Stops at the first step that fails, and writes nothing
// before the names are accepted and the executable is found.
LaunchOutcome launchGame(const LaunchRequest& request, const LaunchEnvironment& environment,
                         ProcessStarter& starter);

// The same without the start: writes the configuration and tells what would
// be started (status Prepared).
LaunchOutcome prepareLaunch(const LaunchRequest& request, const LaunchEnvironment& environment);

} // namespace korvelin
