#include "launch/GameStart.h"

#include "games/GameChoice.h"
#include "games/GameFinder.h"
#include "games/GameFolders.h"
#include "files/Text.h"

namespace korvelin {

std::optional<FoundGame> gameStartingFolder(const std::vector<FoundGame>& games,
                                            const std::filesystem::path& folder)
{
    std::optional<FoundGame> game = gameHoldingFolder(games, folder);
    if (!game || game->command.empty())
        return std::nullopt;
    return game;
}

std::optional<FoundGame> gameStartingFolder(const std::filesystem::path& folder,
                                            const GameEnvironment& environment)
{
    return gameStartingFolder(findGames(environment), folder);
}

std::string modOfFolder(const FoundGame& game, const std::filesystem::path& folder)
{
    const std::filesystem::path resolved = resolvedPath(folder);
    const std::string name = resolved.filename().string();
    // The home itself holds no packs the game reads: it stands for the base.
    if (resolved == resolvedPath(game.home) || equalsNoCase(name, game.baseFolderName))
        return {};
    return name;
}

std::vector<std::string> gameFolderArguments(const FoundGame& game, const std::string& mod)
{
    std::vector<std::string> arguments;
    // The engines start "baseq3" unless told (ioquake3's com_basegame,
    // Quake3e's fs_basegame in their files.c); the packaged starters and
    // OpenArena's own engine already name theirs.
    const bool bareEngine = game.id == "ioquake3" || game.id == "quake3e";
    if (bareEngine && !equalsNoCase(game.baseFolderName, "baseq3")) {
        arguments.insert(arguments.end(), {"+set", game.engine == "quake3e" ? "fs_basegame" : "com_basegame",
                                           game.baseFolderName});
    }
    if (!mod.empty())
        arguments.insert(arguments.end(), {"+set", "fs_game", mod});
    return arguments;
}

} // namespace korvelin
