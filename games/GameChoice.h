#pragma once
// Choosing among the games found: the game a folder belongs to, and the
// folder the window opens on.

#include "games/FoundGame.h"

#include <filesystem>
#include <optional>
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

} // namespace korvelin
