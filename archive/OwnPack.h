#pragma once
// Korvelin's own pack: one pack in the player's folder that the game
// searches before every other, holding only scripts, level shots and its
// record, so that every map of the folder reaches the menus and no map
// pack is changed (a changed pack no longer matches a pure server's copy).
//
// What the game does that it rests on (ioquake3 and Quake3e
// qcommon/files.c):
// - A folder's packs are searched in reverse order of their names compared
//   with letters folded to upper case (FS_PathCmp, GameSearchOrder.h): a
//   name starting with "~" (0x7E) sorts after the names players use, so
//   the pack is searched first, and its files win over theirs.
// - FS_ListFilteredFiles lists the ".arena" names pack by pack in search
//   order, each pack in the order of its directory, each name once without
//   case; the game module keeps the names that fit 1024 bytes
//   (G_LoadArenas). The own pack's few short script names come first in its
//   directory, so they are always in the list.
// - Every name is then opened from the first pack holding it: an entry of
//   the same name in the own pack, without blocks, hides the other's, so no
//   block is read twice. The game's own packs do this themselves (OpenArena's
//   pak6-patch088 holds a 31-byte "scripts/085p.arena").
// - On a pure server the client reads no file of a pack the server lacks
//   (FS_PakIsPure), so the own pack is simply not read there; reading
//   scripts and level shots does not mark a pack of the base game folder
//   referenced, so the server never asks for it. A pack of a mod folder is
//   always referenced (FS_ReferencedPakNames), so the own pack is built in
//   the base game folder only.
//
// The pack holds, in its directory's order: the scripts with a block for
// every map the game would list and the player has not hidden (the block the
// game reads today, else one it holds where the game does not read it,
// else a new one), as few files as the game's size limit allows, up to the
// game's memory ceiling (GameMemoryCeiling.h), the player's favourites
// first (in their order), then the rest in the order the game reads them; a copy of the game's own
// arenas and bots files when a player's pack replaces them, with that
// pack's bots in a ".bot" file; an empty entry for every other ".arena"
// name the game would list; the level shots set in it; its record
// (OwnPackRecord.h).

#include "archive/FolderDoctor.h"
#include "archive/OwnPackLock.h"
#include "archive/OwnPackRecord.h"
#include "archive/OwnPackRemoval.h"
#include "archive/zip/ZipWholeArchive.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

// Whether Korvelin may build its own pack in `folder`: the game's base
// folder (baseq3, baseoa), whose packs a pure server does not all ask for.
bool ownPackAllowedIn(const std::filesystem::path& folder);

struct OwnPackPlan {
    std::vector<WholeArchiveEntry> entries; // in the directory's order
    OwnPackRecord record;
    std::size_t maps = 0;                   // maps given a block
    std::vector<std::string> leftOut;       // raw map names past the ceiling
    // The player's favourites (record.firstMaps) that name no map of the
    // folder: kept in the record, for a pack that comes back.
    std::vector<std::string> firstUnknown;
    // The own pack written: the first of the reading's own packs, else a new
    // "~korvelin.pk3"; the others go.
    std::filesystem::path path;
    bool exists = false;
    // What it holds now, when that is exactly `entries`: nothing to write.
    bool unchanged = false;
    std::vector<std::filesystem::path> merged; // further own packs that go
};

// What the player changes through the own pack: a map's block (the
// player's edit, kept over what other packs hold), a map hidden (its
// edited block kept in "korvelin/hidden/<map>.arena" of the own pack) or
// brought back (a map hidden in its own pack too), a level shot.
struct OwnPackChanges {
    std::vector<std::pair<std::string, std::string>> blocks; // raw map, block text
    std::vector<std::string> hide;   // raw map names
    std::vector<std::string> unhide; // raw map names
    std::vector<WholeArchiveEntry> levelShots; // "levelshots/<map>.<ext>", in place of any of that name
    // The maps (raw) that go into the menus before every other, in this
    // order, in place of the list the record holds; none: that list kept.
    std::optional<std::vector<std::string>> first;

    bool empty() const
    {
        return blocks.empty() && hide.empty() && unhide.empty() && levelShots.empty() && !first;
    }
};

// The pack for `folder` as read with its own packs set aside
// (FolderReadOptions::setOwnPacksAside), with `changes` made. A failure
// when an own pack to keep cannot be read.
Result<OwnPackPlan> planOwnPack(const FolderReading& reading, const std::filesystem::path& folder,
                                const OwnPackChanges& changes = {},
                                const std::optional<std::filesystem::path>& base = std::nullopt);

// `folder` read with its own packs set aside, with `base`, else the install
// of the game whose home holds the folder (InstallOfFolder.h), else the
// install folder its own pack was made with (so that a command given none
// plans the pack as the last one did); `base` is set to the folder used.
FolderReading readForOwnPack(const std::filesystem::path& folder, std::optional<std::filesystem::path>& base,
                             GameEngine engine = GameEngine::Ioquake3, const DoctorProgress& progress = {});

// Writes the plan in one step (see ZipWholeArchive.h), then removes the own
// packs it merged. Nothing when it is unchanged. Under the own pack's lock
// (OwnPackLock.h) it first checks that every pack the plan was made from is
// still the file read: a failure of reason
// engine_reason::kFolderChangedWhilePlanned when one changed, so that the
// caller reads and plans again (saveIntoOwnPack does).
FileOutcome writeOwnPack(const FolderReading& reading, const OwnPackPlan& plan, const OwnPackObserver& observe = {});

// How often a build is read and planned again while the folder's packs
// change under it.
inline constexpr int kOwnPackPlanTries = 3;
// Whether a write failed because a pack changed after the reading.
bool folderChangedWhilePlanned(const FileOutcome& outcome);

// Whether the game reads the folder with an own pack (a reading that did
// not set them aside).
bool hasOwnPack(const FolderReading& reading);

// The block whose details the game uses for a map: the first it reads
// naming it; null when none does.
const ArenaBlock* blockTheGameReads(const FolderReading& reading, std::string_view rawMap);
// Where that block stands; null when no block names the map.
const ReadBlock* placeTheGameReads(const FolderReading& reading, std::string_view rawMap);
// The pack holding that block; null when none does.
const DoctorPack* packTheGameReadsFrom(const FolderReading& reading, std::string_view rawMap);

// Whether `folder` holds a pack named as an own pack is (isOwnPackFileName):
// only then need a command read the whole folder to find one.
bool mayHoldOwnPack(const std::filesystem::path& folder);

// The block the own pack `own` gives a map in a script the game reads;
// null when it gives none (hidden, left out, or not the own pack's).
const ArenaBlock* ownPackBlockOf(const DoctorPack& own, std::string_view rawMap);

// The same over `reading`, `folder` read with its own packs set aside
// (readForOwnPack), `base` the install folder it was read with.
Result<OwnPackPlan> saveIntoOwnPack(const FolderReading& reading, const std::filesystem::path& folder,
                                    const std::optional<std::filesystem::path>& base, const OwnPackChanges& changes);

// Reads `folder` (with `base`) with its own packs set aside, and writes its
// own pack with `changes` made: a save, a hide or a new level shot in a
// folder that has one. Read and planned again (a few times) while a pack
// changes meanwhile. The plan written, or why nothing was.
Result<OwnPackPlan> saveIntoOwnPack(const std::filesystem::path& folder, std::optional<std::filesystem::path> base,
                                    const OwnPackChanges& changes, GameEngine engine = GameEngine::Ioquake3);


} // namespace korvelin
