#pragma once
// Changing the loaded archive in place: Save and Set not visible. Each
// gathers its changes and writes them in one commit, so the archive is
// either wholly as it was or wholly changed; a commit that cannot be made (no
// write permission, a full disk, the archive changed or gone since it was
// loaded) leaves it as it was and says why. After a commit the loaded state
// describes the archive as it now is, so the next press acts on the real
// archive.

#include "archive/ArchiveLoader.h"
#include "files/FileOutcome.h"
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
    // Hidden maps to bring back even when their details were not changed.
    std::vector<std::size_t> unhide;
    // Maps without a block in the pack that get no new block: the game
    // already lists them from elsewhere in the folder (ListedElsewhere.h),
    // and a block here would list them twice. The caller leaves out those
    // the player edited and chose to save all the same.
    std::vector<std::size_t> noNewBlock;
};

// A replacement picture that could not be copied: the copy-error message's
// case. Nothing was added or removed for that map's pictures.
struct PictureCopyFailure {
    std::size_t map = 0;
    std::string picture; // the picture chosen for the map, UTF-8
    FileOutcome outcome;
};

struct SaveOutcome {
    FileOutcome outcome; // the commit; a failure leaves the archive untouched
    std::vector<PictureCopyFailure> copyFailures;

    bool ok() const { return outcome.ok(); }
};

// Save. Changes, in one commit:
// - each block the game uses for a map stays in the entry where it stands
//   and gets only the values the map table changed (see ArenaScriptWriter.h);
// - maps without a block get a new block each (but those of
//   `options.noNewBlock`), all in one ".arena" entry:
//   the pack's own when it has exactly one the game reads in full and it
//   stays under the game's size limit, else new "scripts/<map>.arena"
//   entries, as few as the limit allows;
// - the blocks of the pack's arenas file that name its maps move into new
//   scripts (named after their first map), and the arenas file goes (kept
//   whole as "korvelin/arenas.txt" when it also names other maps), so the
//   game's own list of maps comes back;
// - a hidden map stays hidden with its kept block, unless its details were
//   changed or `options.unhide` names it: then its kept block, edited, moves
//   back like a new one;
// - a map whose picture in the table is not the level shot the load gave it gets
//   that picture as "levelshots/<map>.jpg" (a JPG copied byte for byte,
//   another picture converted), copied into the work folder's "levelshots"
//   first, and its other level shots are removed.
// The game's own packs (isGameOwnPack) are never written. The map table is
// not changed.
SaveOutcome saveArchive(LoadedArchive& loaded, const MapTable& table, const WorkFolder& workFolder,
                        const SaveOptions& options = {});

struct HideOutcome {
    FileOutcome outcome; // a failure leaves the archive untouched
    bool changed = false; // false: the map was not visible; nothing was written

    bool ok() const { return outcome.ok(); }
};

// Set not visible for map `map`: every block naming it goes from the
// pack's ".arena" entries and its arenas file (an entry goes when no block
// remains), and the block whose details the game used is kept as
// "korvelin/hidden/<map>.arena", where the game does not look. One commit.
// Nothing is written when no block names the map.
HideOutcome hideMap(LoadedArchive& loaded, std::size_t map);

} // namespace korvelin
