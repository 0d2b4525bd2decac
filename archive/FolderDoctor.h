#pragma once
// The folder doctor: a game folder read as the game reads it, and what in it
// breaks the game's menus. The game reads its packs together
// (GameSearchOrder.h): one "scripts/arenas.txt" and one "scripts/bots.txt",
// those of the first pack holding them; the ".arena" and ".bot" files of
// every pack, listed in search order, each name once; each map file from the
// first pack holding it. The game's own packs and the packs of the install
// folder are read for that picture but never reported; maps Korvelin has
// hidden are the player's choice and never count as missing from the menus.

#include "files/FileOutcome.h"
#include "archive/GameOfFolder.h"
#include "archive/GameSearchOrder.h"
#include "archive/PackScriptSet.h"
#include "archive/zip/ZipArchive.h"
#include "archive/zip/ZipLeftovers.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

// The name lists the game fills with FS_GetFileList("scripts", ".arena"):
// the game module's (game/g_bot.c G_LoadArenas), which the game start uses
// for an arena's bots and limits, and the menus' (q3_ui/ui_gameinfo.c
// UI_LoadArenas), sized by the game's modules (GameOfFolder.h).
// MAX_BOTS_TEXT: a bots file this size or larger is ignored whole.
inline constexpr std::size_t kMaxBotsFileBytes = 8192;

enum class ProblemKind {
    NotInMenus,
    ArenasFileReplacesGameList,
    ArenasFileOverridden,
    MapListedTwice,
    MapInTwoPacks,
    ScriptIgnoredTooLarge,
    ScriptStopsEarly,
    ScriptListFull,
    BotsFileReplacesGameBots,
    NoBotNavigation,
    UnknownBot,
    NoLevelShot,
    LevelShotUnreadable,
    LevelShotFlawed, // shown, but its data ends early
    BadMapName,
    PackBeingWritten,
    // The game cannot open the pack (damaged, cut short, not a zip) and
    // passes it by: none of its maps reach the menus.
    PackUnreadable,
    SaveLeftover,
    NoType,
    OwnPackOutOfDate,  // a pack added, changed or removed since Korvelin's own pack was made
    ReadBeforeOwnPack, // scripts the game reads before Korvelin's own pack
    OwnPackTwice,      // a second own pack
    OwnPackLeftOut,    // a map past the game's ceiling, left out of the own pack
    OwnPackGone,       // the own pack Korvelin wrote is no longer there
    StrayOwnPackRecord, // a player's pack carries an own pack's record
    OwnPackGameListWrong, // its copy of the game's list of maps lacks maps of the game's
    ZoneTooSmall, // the engine's default zone cannot hold the file tables of the packs it opens
};

// The kind's stable name ("not-in-menus", ...).
std::string_view problemKindName(ProblemKind kind);
// Whether `korvelin-cli fix` mends problems of the kind.
bool fixMends(ProblemKind kind);

struct FolderProblem {
    ProblemKind kind = ProblemKind::NotInMenus;
    std::string archive; // the pack's file name
    std::string map;     // UTF-8; empty when the problem is the pack's or a script's
    std::string entry;   // the entry concerned, UTF-8; may be empty
    // What the kind's words need: the other pack (the arenas or bots file
    // that wins, the map file's other copy) or the bot's name.
    std::string other;
    std::size_t used = 0;      // script-list-full: bytes the names need
    std::size_t capacity = 0;  //   and the list's size; too large: the file's size;
                               //   zone-too-small: the megabytes needed and the default
    bool menusLose = false;    // script-list-full: the menus lose it too, not only the game start
    bool otherIsGameOwn = false; // map-in-two-packs: the other copy is the game's own
    bool wins = false;           // map-in-two-packs: the game takes this pack's copy
    bool fix = false;          // `fix` mends it
    FileProblem packProblem = FileProblem::None; // pack-unreadable: why, with `other` its reason
};

// One pack as the doctor read it. Of its entries it keeps only what is
// looked up across the folder: a folder holds thousands of packs of dozens
// of entries each (textures, sounds, the maps themselves), which matter only
// while their own pack is read.
struct DoctorPack {
    SearchPack place;
    FileOutcome outcome; // why it could not be read (the game skips it too)
    FileFingerprint fingerprint;
    std::size_t entryCount = 0; // entries in its directory, folders included
    // What the engine's table of the pack keeps of those names: each name's
    // length, cut at 255 bytes, and its end (EngineZone.h).
    std::size_t entryNameBytes = 0;
    // The lookup keys (entryLookupKey) of the entries other packs' maps and
    // `fix` ask for, sorted, each once: navigation files ("maps/*.aas") and
    // level shots ("levelshots/*") for the maps of any pack, ".arena"
    // entries under "scripts/" and Korvelin's kept arenas files
    // ("korvelin/arenas*") for the names `fix` gives new entries. No folders.
    std::vector<std::string> lookupNames;
    PackScriptSet scripts;
    std::vector<std::uint64_t> scriptSizes; // the declared size of each of scripts.scripts
    std::vector<std::string> maps;        // raw names of its "maps/<map>.bsp" entries
    std::vector<std::string> hiddenMaps;  // raw names Korvelin keeps hidden
    std::optional<std::string> botsFile;  // the name of the scripts/bots.txt entry the game opens
    // Maps (raw) whose JPG level shot the game would not show, and why.
    std::vector<std::pair<std::string, std::string>> badJpegs;
    // Another program holds it open for writing (a download): no commit
    // touches it (see OpenWriters).
    bool beingWritten = false;
    // Maps (raw) whose JPG level shot the game shows with a flaw, and which.
    std::vector<std::pair<std::string, std::string>> flawedJpegs;
    // The number the game knows the pack by (PackChecksum.h); 0 for a folder.
    std::int32_t gameChecksum = 0;
    // The bytes of its "korvelin/own-pack.txt" (OwnPackRecord.h).
    std::optional<std::string> ownPackRecord;

    bool readable() const { return outcome.ok(); }
    // Korvelin's own pack (OwnPack.h): a pack of the player's folder named
    // as the own pack is, holding no map, whose record Korvelin wrote. Any
    // other pack is a player's, whatever entries it holds: Korvelin never
    // rewrites it as its own pack nor removes it.
    bool isOwnPack() const;
    // A player's pack carrying an own pack's record (a copy, or a pack
    // built from a folder that had one).
    bool carriesStrayOwnPackRecord() const;
    bool carriesOwnPackRecordInPlayersFolder() const;
    // Whether the pack holds an entry of that lookup key among lookupNames.
    bool holds(std::string_view lookupKey) const;
};

// Whether an entry's lookup key is one DoctorPack::lookupNames keeps.
bool lookedUpAcrossFolder(std::string_view lookupKey);

// The bots one pack defines, as the game would take them from it.
struct PackBots {
    std::optional<std::vector<std::string>> botsFile; // names in its scripts/bots.txt
    std::vector<std::pair<std::string, std::vector<std::string>>> listed; // listed .bot name, bots
};

// A script the game lists and reads, in the order it reads them.
struct ListedScript {
    std::size_t pack = 0;   // index into FolderReading::packs
    std::size_t script = 0; // index into that pack's scripts.scripts
    std::string listedName; // its name in the game's list (without "scripts/")
    bool inGameList = true; // within the game module's list
    bool inMenuList = true; // within the menus' list
};

// A block the game reads, and where.
struct ReadBlock {
    std::size_t pack = 0;
    std::size_t script = 0;
    std::size_t block = 0;
};

struct FolderReading {
    FileOutcome outcome; // failure: the folder could not be listed
    std::filesystem::path folder; // the folder read (not the install folder)
    GameEngine engine = GameEngine::Ioquake3; // whose search order it was read in
    GameKind game = GameKind::Unknown;
    GameListLimits limits; // the name lists' sizes the reading judged by
    std::vector<DoctorPack> packs; // in search order
    std::optional<std::size_t> arenasFile; // the pack whose arenas file the game reads
    std::optional<std::size_t> botsFile;   // the pack whose bots file the game reads
    std::vector<ListedScript> listed;      // the ".arena" files, in the game's order
    std::size_t listBytes = 0;             // what all their names need in a list,
                                           // names the game then finds nowhere included
    // Every block the game reads (the list's limits aside), keyed by the
    // map it names in upper case, in the order read.
    std::vector<std::pair<std::string, ReadBlock>> blocks;
    // Names (upper case) of the bots the game defines; empty when no bots
    // file was seen at all, so that bots cannot be judged.
    std::vector<std::string> bots;
    // What saves that died left in the folder and could not be removed.
    std::vector<CommitLeftover> leftovers;
    // The same names as written (raw bytes), in the order the game reads them.
    std::vector<std::string> botNames;
    std::size_t fromCache = 0; // packs taken from the cache, not read
    // Korvelin's own packs (OwnPack.h), when the reading set them aside:
    // the folder then reads as the game would read it without them.
    std::vector<DoctorPack> ownPacks;
};

// Called before each pack is read: how many are done, of how many.
using DoctorProgress = std::function<void(std::size_t done, std::size_t total)>;

struct FolderReadOptions {
    GameEngine engine = GameEngine::Ioquake3; // where loose files stand
    // The name lists' sizes; by default those of the folder's game.
    std::optional<GameListLimits> limits;
    // Korvelin's own packs go into FolderReading::ownPacks, not `packs`.
    bool setOwnPacksAside = false;
    // Whether each pack is asked if another program holds it open for
    // writing (DoctorPack::beingWritten; a pack so held is read afresh, not
    // taken from the cache). Without it every pack reads as not being
    // written: only for a reading that writes nothing and reports nothing
    // of writers (the filter's). What each pack holds is the same either
    // way: a record counts only for the very file it was made from.
    bool askWriters = true;
};

// Reads `folder` (and `base`, the game's install folder) as the game does.
// Packs unchanged since an earlier reading are taken from the user's cache
// (DoctorPackReading.h). When `stop` is asked for, the reading ends early
// with a failure.
FolderReading readGameFolder(const std::filesystem::path& folder,
                             const std::optional<std::filesystem::path>& base,
                             const DoctorProgress& progress = {},
                             const FolderReadOptions& options = {}, std::stop_token stop = {});

// What is wrong, grouped by pack in search order, then in a stable order
// within the pack (by kind, then map, then entry).
std::vector<FolderProblem> diagnoseFolder(const FolderReading& reading);

// A map name (raw) the game cannot start, name in a block or take from the
// menus' unquoted command: blanks (bytes the tokenizer skips, 0x80 and above
// included), ";", '"' and "\\", or a path longer than the game's paths.
bool badMapName(std::string_view rawName);

} // namespace korvelin
