#pragma once
// The game's install folder for a game folder when none is given: the
// install of the game whose home holds the folder (games/GameChoice.h), as
// `--base` names it, its base folder ("/usr/lib/openarena/baseoa"). The
// game's own packs, arenas and bots then come from the game the player
// plays, so that every command sees the folder as that game does.

#include "archive/GameSearchOrder.h"
#include "games/FoundGame.h"
#include "games/GameEnvironment.h"

#include <filesystem>
#include <optional>
#include <string>

namespace korvelin {

struct FolderInstall {
    std::filesystem::path base; // the install's base folder
    std::string gameId;         // FoundGame::id
};

// None when no game found holds `folder`, its install was not found, or
// its base folder is the folder itself, above or inside it.
std::optional<FolderInstall> installOfFolder(const std::filesystem::path& folder,
                                             const GameEnvironment& environment = GameEnvironment::fromProcess());
// Its base folder alone, as the readings take it.
std::optional<std::filesystem::path> installBaseOfFolder(const std::filesystem::path& folder);

// The engine whose search order and memory `game` has; ioquake3's when no
// game is known (the executable beside the folder).
GameEngine engineOfGame(const std::optional<FoundGame>& game);

// The base folder a player means by naming `picked` as a game's install:
// the folder itself when it holds packs, else its "baseq3" or "baseoa"
// when that does (a player may pick the install above its base folder);
// none when neither holds a pack.
std::optional<std::filesystem::path> installBaseNamed(const std::filesystem::path& picked);

} // namespace korvelin
