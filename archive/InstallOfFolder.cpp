/*
 * Finds the install base of a game folder through the games found in the environment, rejecting a
 * base that is not a folder or nests with the folder. Also picks the engine of a found game, and
 * the base folder a player means by a picked install.
 */
#include "archive/InstallOfFolder.h"

#include "archive/GameOfFolder.h"
#include "games/GameChoice.h"
#include "games/GameFinder.h"
#include "games/GameFolders.h"

namespace korvelin {

std::optional<FolderInstall> installOfFolder(const std::filesystem::path& folder, const GameEnvironment& environment)
{
    const std::optional<FoundGame> game = gameHoldingFolder(findGames(environment), folder);
    if (!game || !game->install)
        return std::nullopt;
    const std::filesystem::path base = *game->install / game->baseFolderName;
    if (!isFolder(base) || baseOverlapsFolder(folder, base))
        return std::nullopt;
    return FolderInstall{base, game->id};
}

std::optional<std::filesystem::path> installBaseOfFolder(const std::filesystem::path& folder)
{
    // Looks with the process's own environment.
    const std::optional<FolderInstall> found = installOfFolder(folder);
    return found ? std::optional<std::filesystem::path>(found->base) : std::nullopt;
}

GameEngine engineOfGame(const std::optional<FoundGame>& game)
{
    // Any engine text but "quake3e" gives ioquake3's order.
    return game && game->engine == "quake3e" ? GameEngine::Quake3e : GameEngine::Ioquake3;
}

std::optional<std::filesystem::path> installBaseNamed(const std::filesystem::path& picked)
{
    if (holdsPacks(picked))
        return picked;
    // Reached only when the picked folder holds no pack; "baseq3" is tried before "baseoa", and
    // the first holding packs wins.
    for (const char* base : {"baseq3", "baseoa"}) {
        if (holdsPacks(picked / base))
            return picked / base;
    }
    return std::nullopt;
}

} // namespace korvelin
