#pragma once
// Changing the loaded archive in place: Save (Command1) and Set not visible
// (Command11). Each gathers its changes and writes them in one commit, so
// the archive is either wholly as it was or wholly changed; a commit that
// cannot be made (no write permission, a full disk, the archive changed or
// gone since it was loaded) leaves it as it was and says why. After a
// commit the loaded state describes the archive as it now is, so the next
// press acts on the real archive.

#include "archive/ArchiveLoader.h"
#include "archive/FileOutcome.h"
#include "archive/WorkFolder.h"
#include "model/MapTable.h"

#include <cstddef>
#include <string>
#include <vector>

namespace korvelin {

struct SaveOptions {
    // Write nothing at all when a replacement picture cannot be made ready
    // (the command line's "nothing half-written"). Otherwise the pictures
    // that fail are left out and the rest is saved.
    bool stopOnCopyError = false;
};

// A replacement picture that could not be copied: the copy-error message's
// case. Nothing was added or removed for that map's pictures.
struct PictureCopyFailure {
    std::size_t map = 0;
    std::string picture; // MapPicture, UTF-8
    FileOutcome outcome;
};

struct SaveOutcome {
    FileOutcome outcome; // the commit; a failure leaves the archive untouched
    std::vector<PictureCopyFailure> copyFailures;

    bool ok() const { return outcome.ok(); }
};

// Save. Changes, in one commit:
// - every map gets one script with its block from the map table; a map's
//   own script keeps its entry name, whatever its case, and keeps after the
//   map's block the blocks of maps that are not in this archive (an own
//   script that cannot be read holds the map's block alone); a map without
//   one gets "scripts/<map>.arena";
// - the first arenas entry is removed (unless it is a map's own script);
// - every other script entry loses the blocks that name maps of this
//   archive, keeping its other bytes as they were, and goes when no block
//   remains; script entries that cannot be read are left alone;
// - a map whose MapPicture is not the level shot the load gave it gets
//   that picture as "levelshots/<map>.jpg" (a JPG copied byte for byte,
//   another picture converted), copied into the work folder's "levelshots"
//   first, and its other level shots are removed.
// The map table is not changed.
SaveOutcome saveArchive(LoadedArchive& loaded, const MapTable& table, const WorkFolder& workFolder,
                        const SaveOptions& options = {});

struct HideOutcome {
    FileOutcome outcome; // a failure leaves the archive untouched
    bool changed = false; // false: the map was not visible; nothing was written

    bool ok() const { return outcome.ok(); }
};

// Set not visible for map `map`: its own script goes (or, when that script
// also holds blocks of other maps, only the map's blocks are taken out of
// it), and its blocks are taken out of every other script entry, which goes
// when no block remains. One commit.
HideOutcome hideMap(LoadedArchive& loaded, std::size_t map);

} // namespace korvelin
