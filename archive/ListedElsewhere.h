#pragma once
// Maps of a loaded pack that the game already lists from elsewhere in its
// folder: a block for them in another pack (the game's own arenas file, a
// renamed copy of a map pack), a loose script or a ".pk3dir" folder. A new
// block in the pack would list such a map a second time in the menus.

#include "archive/ArchiveLoader.h"
#include "archive/FolderDoctor.h"

#include <cstddef>
#include <string>
#include <vector>

namespace korvelin {

struct ListedElsewhere {
    std::size_t map = 0; // index into the pack's maps
    std::string where;   // the pack (or folder) whose block the game reads
};

// The maps of `loaded` that have no block in the pack itself and whose block
// the game reads from another source of `reading` (the pack's folder read as
// the game reads it), in the pack's order of maps.
std::vector<ListedElsewhere> mapsListedElsewhere(const LoadedArchive& loaded, const FolderReading& reading);

// Whether some map of `loaded` has no block of its own, so that saving may
// give it one (and a reading of the folder is worth making).
bool hasMapsWithoutBlocks(const LoadedArchive& loaded);

} // namespace korvelin
