#pragma once
// Choosing among the games found: the game a folder belongs to, and the
// folder the window opens on.

#include "games/FoundGame.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace korvelin {

// The game whose home holds `folder` (the home itself, its base folder or a
// mod folder in it), else the one whose install holds it; links resolved on
// both sides, and of nested folders the innermost wins. None when no game
// does.
std::optional<FoundGame> gameHoldingFolder(const std::vector<FoundGame>& games,
                                           const std::filesystem::path& folder);

// The base folder ("<home>/baseq3") of the home whose base folder holds
// packs; when several do, the one whose packs changed last (see
// newestPackChange), the first listed on a tie. None when no base folder
// holds a pack.
std::optional<std::filesystem::path> preferredGameFolder(const std::vector<FoundGame>& games);

// The folder of `game` where the player's packs go: the base folder of its
// home when that exists, else the home when it does; none when neither.
std::optional<std::filesystem::path> playersFolderOf(const FoundGame& game);

// The players' folder (above) of the first game of `id` that has one.
std::optional<std::filesystem::path> playersFolderOfGame(const std::vector<FoundGame>& games, std::string_view id);

} // namespace korvelin
