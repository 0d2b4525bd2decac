#pragma once
// Starting a folder's maps with the game found on this machine that plays
// it (games/GameFinder.h): its own command, its base game and the mod the
// folder is, in place of an executable looked for beside the folder.

#include "games/FoundGame.h"
#include "games/GameEnvironment.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvelin {

// The game whose home or install holds `folder` (games/GameChoice.h), when
// it has a command that starts it; none otherwise.
std::optional<FoundGame> gameStartingFolder(const std::vector<FoundGame>& games,
                                            const std::filesystem::path& folder);
// The same over the games found with `environment`.
std::optional<FoundGame> gameStartingFolder(const std::filesystem::path& folder,
                                            const GameEnvironment& environment);

// The game folder `folder` stands for: its own name when that is not the
// game's base folder ("+set fs_game" then names it), empty for the base
// folder itself.
std::string modOfFolder(const FoundGame& game, const std::filesystem::path& folder);

// What goes on the command line before "+exec": the base game for a bare
// engine that would otherwise start Quake III ("+set com_basegame baseoa"
// for ioquake3, "+set fs_basegame baseoa" for Quake3e; the starters of
// packaged games set their own), then "+set fs_game MOD" for a mod folder.
std::vector<std::string> gameFolderArguments(const FoundGame& game, const std::string& mod);

} // namespace korvelin
