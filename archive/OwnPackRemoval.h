#pragma once
// Removing Korvelin's own pack, in steps a kill may stop between at any
// point: after the next command that reads the folder, the folder holds no
// own pack and Korvelin keeps no trace of one (OwnPackTrace.h), as the
// player asked.
// 1. Under the own pack's lock (OwnPackLock.h) and each pack's commit lock,
//    every own pack is checked to be the file read: a save into it that
//    landed since is never removed.
// 2. The other own packs go; the folder still has the first.
// 3. The first is renamed to ".~korvelin.pk3.korvelin-removed": from here
//    the game no longer reads it, and the name says the removal is under way.
// 4. The trace is forgotten, then the renamed file removed.
// A reading of the folder that finds that name (a removal killed after step
// 3) forgets the trace and removes it (finishOwnPackRemoval).

#include "archive/FolderDoctor.h"
#include "archive/OwnPackLock.h"
#include "files/FileOutcome.h"

#include <filesystem>

namespace korvelin {

// The own packs of a folder read with them set aside, each removed when it
// is still the file read.
FileOutcome removeOwnPacks(const FolderReading& reading, const OwnPackObserver& observe = {});

// Ends a removal of `folder`'s own pack that was killed after step 3.
void finishOwnPackRemoval(const std::filesystem::path& folder);

} // namespace korvelin
