#pragma once
// Quake III Arena bought on Steam and run through Proton: id's Windows
// engine, installed in "steamapps/common/Quake 3 Arena" of a Steam library.
// On Windows the game keeps its home in its install folder (fs_homepath
// defaults to fs_basepath), so downloads go there too.

#include "games/GameCandidate.h"
#include "games/GameEnvironment.h"

#include <vector>

namespace korvelin {

// Steam's number of Quake III Arena, which "steam -applaunch" starts.
constexpr const char* kSteamQuake3AppId = "2200";

std::vector<GameCandidate> steamGames(const GameEnvironment& environment);

} // namespace korvelin
