#pragma once
// The games installed as Flatpaks, system-wide ("/var/lib/flatpak") or for
// the player ("$XDG_DATA_HOME/flatpak"). A Flatpak keeps its data in
// "~/.var/app/<id>/data", its XDG_DATA_HOME inside the sandbox.
// - ioquake3-flatpak (org.ioquake3.ioquake3): installed in
//   "/app/games/quake3". Its home is "<data>/q3a" in Flathub's current
//   build (ioquake3 since 2024-01-21 takes "$XDG_DATA_HOME/q3a" in a
//   Flatpak), "<data>/Quake3" in a build after ioquake3's XDG change (a
//   Flatpak always takes the XDG home there, code/sys/sys_unix.c
//   Sys_LegacyHomePath), and "<data>" itself before 2024: each that exists
//   is listed, since the build cannot be told.
// - openarena-flatpak (io.github.ec_.Quake3e.OpenArena): Quake3e installed
//   in "/app/share/openarena", started by its script with
//   "+set fs_homepath ${XDG_DATA_HOME}", so its home is "<data>".

#include "games/GameCandidate.h"
#include "games/GameEnvironment.h"

#include <vector>

namespace korvelin {

std::vector<GameCandidate> flatpakGames(const GameEnvironment& environment);

// The homes a Flatpak of these games uses or used, whether installed or not.
std::vector<GameCandidate> flatpakHomes(const GameEnvironment& environment);

} // namespace korvelin
