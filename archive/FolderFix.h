#pragma once
// Mending a game folder: what `korvelin-cli fix` and the doctor window's Fix
// change, planned over the whole folder (FolderDoctor.h) and written one
// pack at a time, each pack in one commit as Save writes one. The plan:
// - every arenas file of the player's packs goes: the blocks naming maps
//   that need them move into ".arena" scripts, and a file that also names
//   other maps is kept whole as "korvelin/arenas.txt", where the game does
//   not look; the game's own list of maps is read again;
// - of several blocks naming one map only one stays: the game's own when
//   there is one, else the first the game reads;
// - a script the game ignores as too large is split into as few files
//   under the limit as its size needs, the first keeping its name;
// - each map the menus would still lack gets a block: the one the player's
//   packs already hold for it where the game does not read it, else a new
//   one with the default details. A pack's new blocks go into its one
//   script when that stays under the limit, else into as few new scripts as
//   the limit allows, each named after its first map and unique across the
//   folder (a name another pack lists first would hide it).
// The game's own packs, the install folder's packs and the maps Korvelin
// hides are never changed. What stays reported only (the game's name lists,
// map files in two packs, bots, level shots) is not touched.

#include "archive/FileOutcome.h"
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
};

struct FolderFixPlan {
    // Packs to change, in the archive list's order of names.
    std::vector<PackFix> packs;
    // Packs that needed a change but whose scripts could not be read again.
    std::vector<std::pair<std::size_t, FileOutcome>> unreadable;
};

// The plan for a folder as read. `defaultLongName` is the long name a new
// block gets (the no-name text in the chosen language).
FolderFixPlan planFolderFix(const FolderReading& reading, std::string_view defaultLongName);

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
