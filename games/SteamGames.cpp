#include "games/SteamGames.h"

#include "games/GameFolders.h"
#include "games/SteamLibraries.h"

#include <string>
#include <system_error>

namespace korvelin {

std::vector<GameCandidate> steamGames(const GameEnvironment& environment)
{
    std::vector<GameCandidate> games;
    for (const std::filesystem::path& library : steamLibraries(environment)) {
        const std::filesystem::path install = library / "steamapps" / "common" / "Quake 3 Arena";
        if (!isFolder(install))
            continue;
        GameCandidate found;
        found.game.id = "steam-quake3";
        // id's engine, whose order of loose files and packs ioquake3 keeps.
        found.game.engine = "ioquake3";
        const std::filesystem::path executable = install / "quake3.exe";
        std::error_code error;
        if (std::filesystem::is_regular_file(executable, error))
            found.game.executable = executable;
        // "-applaunch" passes the arguments after it to the game, as the
        // launch's "+exec" needs; a "steam://" address would drop them.
        found.game.command = {"steam", "-applaunch", kSteamQuake3AppId};
        found.game.install = install;
        found.game.baseFolderName = "baseq3";
        found.game.installFound = true;
        found.homes = {install};
        games.push_back(std::move(found));
    }
    return games;
}

} // namespace korvelin
