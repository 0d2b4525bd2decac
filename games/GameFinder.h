#pragma once
// Finding the games installed on this machine and the home folder each
// keeps its packs in, from the files present: Debian's packages, Flatpaks,
// Steam's libraries and engines on PATH (see PackagedGames.h,
// FlatpakGames.h, SteamGames.h and PathGames.h for where each looks and
// the engine sources it follows).

#include "games/FoundGame.h"
#include "games/GameEnvironment.h"

#include <vector>

namespace korvelin {

// Every game found, in this order: Debian's packages, Flatpaks, Steam,
// engines on PATH (an engine met twice, by its resolved path, counts once),
// then the homes of these games that exist with no install found
// (installFound false). Each home is listed once, by its resolved path (a
// link "~/.openarena" to "~/.local/share/OpenArena" gives one): the first
// game that names it keeps it. A game whose homes all are missing is listed
// with the first of them (homeExists false).
std::vector<FoundGame> findGames(const GameEnvironment& environment);

} // namespace korvelin
