#pragma once
// What the doctor says of the sources Korvelin reads but never writes: a
// game folder's loose files and its "*.pk3dir" folders. Their scripts count
// for every map they name (such a map is in the menus, and fix gives it no
// block of its own); what they break is reported where it hides the
// player's packs, for the player to move by hand.

#include "archive/FolderDoctor.h"

#include <vector>

namespace korvelin {

// Adds the problems of those sources: an arenas file among them that the
// game reads instead of the game's own list of maps.
void addUnwrittenSourceProblems(const FolderReading& reading, std::vector<FolderProblem>& problems);

} // namespace korvelin
