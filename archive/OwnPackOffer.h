#pragma once
// When the folder doctor offers Korvelin's own pack (OwnPack.h), and how its
// Fix mends a folder that has one: through the own pack, never by changing
// the map packs, as `korvelin-cli fix` does.

#include "archive/FolderDoctor.h"
#include "archive/FolderFix.h"

#include <filesystem>
#include <vector>

namespace korvelin {

// Whether some map can reach the game's lists of scripts only through the
// own pack: a script already outside them, or the new scripts Fix would
// write pushing others out.
bool listsNeedOwnPack(const std::vector<FolderProblem>& problems, const FolderFixPlan& plan);

// Whether the doctor offers to build the own pack for `folder`: it has none,
// one may be made there (ownPackAllowedIn), and the lists need it.
bool ownPackOffered(const FolderReading& reading, const std::filesystem::path& folder,
                    const std::vector<FolderProblem>& problems);

// Whether Fix brings the folder's own pack up to date instead of changing
// the map packs: the folder has one.
bool fixGoesThroughOwnPack(const FolderReading& reading);

} // namespace korvelin
