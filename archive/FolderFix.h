#pragma once
// Mending a game folder: what `korvelin-cli fix` and the doctor window's Fix
// change, planned over the whole folder (FolderDoctor.h) and written one
// pack at a time, each pack in one commit as Save writes one. The plan:
// - every arenas file of the player's packs goes: the blocks naming maps
//   that need them move into ".arena" scripts, and a file that also names
//   other maps is kept whole as "korvelin/arenas.txt", where the game does
//   not look; the game's own list of maps is read again;
// - of several blocks naming one map only one stays: the game's own when
//   there is one, else the first the game reads; a block in a script the
//   game ignores never wins over one it reads;
// - a script the game ignores as too large is split into as few files
//   under the limit as its size needs, the first keeping its name; a block
//   too large for any script the game reads stays where it is, reported;
// - each map the menus would still lack gets a block: the one the player's
//   packs already hold for it where the game does not read it (an arenas
//   file, or a copy an earlier fix kept), else a new one whose long name is
//   the map's own (the name stored in the map file, else its file name). A
//   pack's new blocks go into its one script when that stays under the
//   limit, else into as few new scripts as the limit allows, each named
//   after its first map and unique across the folder (a name another pack
//   lists first would hide it);
// - a map whose name the game cannot put in a block gets none;
// - a new script whose name would push a script out of the game's or the
//   menus' list of names, where it stood before, is not written: that part
//   is reported instead.
// The game's own packs, the install folder's packs and the maps Korvelin
// hides are never changed. What stays reported only (the game's name lists,
// map files in two packs, bots, level shots) is not touched. A change that
// would leave an entry's bytes as they are is no change.
//
// The packs are written so that a fix stopped between two of them loses no
// map's block the game reads: a pack taking a block out of another pack's
// arenas file is written before that pack.

#include "files/FileOutcome.h"
#include "archive/FolderDoctor.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

struct EntryChange {
    std::string entry;                // raw bytes
    std::optional<std::string> bytes; // none: the entry goes
};

struct PackFix {
    std::size_t pack = 0; // index into the reading's packs
    std::vector<EntryChange> changes;
    // Packs (indices into the reading's packs) that take blocks out of this
    // pack's arenas file and come before it in the plan: while one of them
    // is not written, writing this pack takes those blocks out of the game's
    // sight (the copy it keeps lets a later fix bring them back).
    std::vector<std::size_t> givesTo;
};

// A part of the mend the plan leaves out, and why.
enum class FixRefusalKind {
    BlockTooLarge,     // a block that alone reaches the game's script limit
    ListWouldOverflow, // new script names would push others out of the game's lists
};

struct FixRefusal {
    std::size_t pack = 0;
    FixRefusalKind kind = FixRefusalKind::BlockTooLarge;
    std::string entry;             // the script concerned (raw); empty for new scripts
    std::vector<std::string> maps; // raw names of the maps left without a block the game reads
};

struct FolderFixPlan {
    // Packs to change, in the order they are to be written: the archive
    // list's order of names, but a pack given a block out of another pack's
    // arenas file before that pack.
    std::vector<PackFix> packs;
    // Packs that needed a change but whose scripts could not be read again.
    std::vector<std::pair<std::size_t, FileOutcome>> unreadable;
    // What fix cannot mend or leaves undone, in the order of the packs.
    std::vector<FixRefusal> refused;
};

// The plan for a folder as read.
FolderFixPlan planFolderFix(const FolderReading& reading);

struct PackFixOutcome {
    std::size_t pack = 0;
    FileOutcome outcome; // a failure leaves the pack as it was
};

// Writes each pack's changes in one commit, in the plan's order; a pack that
// cannot be written (read-only, changed on disk since it was read) is
// reported and the others go on. `progress` is called before each pack;
// `observe` (tests) is told of every commit's CommitPoints.
std::vector<PackFixOutcome> applyFolderFix(const FolderReading& reading, const FolderFixPlan& plan,
                                           const DoctorProgress& progress = {},
                                           const CommitObserver& observe = {});

} // namespace korvelin
