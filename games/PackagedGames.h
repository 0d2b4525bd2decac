#pragma once
// The games of Debian's packages. They all run Debian's ioquake3 engine
// ("/usr/lib/ioquake3"), so which home they use follows its version.
// - ioquake3: the engine "/usr/lib/ioquake3/ioquake3" (started by
//   "/usr/games/quake3" when that is installed), installed where Quake
//   III's packs are: "/usr/lib/quake3/base" or "/usr/share/games/quake3",
//   whichever holds packs in "baseq3", else the engine's own folder.
// - openarena: "/usr/games/openarena" starts the engine with fs_basepath
//   "/usr/lib/openarena" (its packs linked from
//   "/usr/share/games/openarena") and com_homepath ".openarena".
// - openarena-server: "/usr/games/openarena-server", fs_basepath
//   "/usr/lib/openarena-server", run as the user whose home is
//   "/var/games/openarena-server" with com_homepath "<instance>.oa"
//   ("server.oa" for the default instance).
// - quake3-server: "/usr/games/quake3-server", installed where Quake III's
//   packs are (as above; none when no such folder holds packs), run as the
//   user whose home is "/var/games/quake3-server".

#include "games/GameCandidate.h"
#include "games/GameEnvironment.h"

#include <vector>

namespace korvelin {

std::vector<GameCandidate> packagedGames(const GameEnvironment& environment);

} // namespace korvelin
