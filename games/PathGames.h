#pragma once
// Engines the player built or unpacked, found by name in the folders of
// PATH (absolute ones only). A binary release keeps the game's folders
// beside the engine, so its install is the engine's real folder when that
// holds the base folder (Quake3e takes fs_basepath from /proc/self/exe,
// code/unix/unix_shared.c Sys_DefaultBasePath), none otherwise.
// - ioquake3 ("ioquake3", "ioquake3.x86_64"): its build cannot be told, so
//   every home either layout gives that exists is listed.
// - quake3e ("quake3e", "quake3e.x64", "quake3e.x86_64"): "$HOME/.q3a"
//   (code/unix/unix_shared.c Sys_DefaultHomePath).
// - openarena-engine ("openarena.x86_64", "openarena"): OpenArena's own
//   engine, whose home is "$XDG_DATA_HOME/OpenArena" (code/sys/sys_unix.c
//   CreateXDGPathAndMisc moves "~/.openarena" there and may leave a link).
// The base folder is "baseoa" when the install holds it and no "baseq3".

#include "games/GameCandidate.h"
#include "games/GameEnvironment.h"

#include <vector>

namespace korvelin {

std::vector<GameCandidate> pathGames(const GameEnvironment& environment);

} // namespace korvelin
