#pragma once
// Loading an archive: its entries sorted into the hidden lists, each map's
// menu details read into the map table, its level shot paired by name and
// unpacked into the work folder, and what makes the game show each map.
//
// A map's details come from the block the game uses for it: the first block
// naming the map in the game's order of the pack's scripts (its arenas file,
// then its listed ".arena" entries; see PackScripts.h); for a map Korvelin
// has hidden, from the block it keeps; else the map gets the defaults. A map
// counts as visible when a block naming it stands in a listed ".arena"
// entry the game reads: an arenas file counts only while it is the one the
// game reads, which depends on the other packs of the folder. The archive
// counts as visible when it holds at least one map and every map counts as
// visible.
//
// Nothing reads a whole archive into memory: scripts are read one at a time
// (up to kScriptEntryLimit bytes each), level shots are unpacked through the
// zip component's safe unpack, maps are streamed for their in-map names.

#include "archive/EntryClassification.h"
#include "files/FileOutcome.h"
#include "archive/WorkFolder.h"
#include "archive/zip/ZipArchive.h"
#include "model/MapTable.h"
#include "archive/LevelShotLimit.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvelin {

enum class LoadStatus {
    Loaded,     // at least one map
    NoMaps,     // a readable archive without any map entry
    Unreadable, // not a readable zip archive at all; `problem` tells why
};

struct LoadOptions {
    // The filter's reduced load: reads only the scripts,
    // unpacks nothing, pairs no picture, reads no in-map name.
    bool filterPass = false;
    // Read each map entry's in-map name (inMapNames and each row's bspName).
    bool inMapNames = false;
    // The long name a map without details gets (the no-name text, UTF-8).
    std::string defaultLongName;
};

struct LoadedMap {
    std::string entry;     // its map entry, raw
    std::string name;      // its map name, UTF-8
    // The entry whose block gave the details, raw; none when the map got the
    // defaults. The block starts at byte sourceOffset, on line sourceLine.
    std::optional<std::string> source;
    std::size_t sourceOffset = 0;
    std::size_t sourceLine = 0;
    std::size_t blocksNaming = 0; // blocks the game reads that name the map
    bool visible = false;
    bool inArenasFile = false; // a block in the pack's arenas file names it
    bool hidden = false;       // Korvelin has hidden it and keeps its block
    // The details as the archive holds them (or the defaults): a save
    // rewrites only what the map table changed from these.
    MapRow asRead;
    // The level shot it pairs with, raw; empty when none (or in the filter pass).
    std::string pictureEntry;
    // The map's level shot as the load set it in the table: "levelshots/<file name>" (UTF-8),
    // relative to the work folder, where the level shot was unpacked; empty
    // when there is none or it could not be unpacked.
    std::string picture;
};

// An entry passed over while loading (too large, damaged, encrypted, a
// level shot that could not be unpacked) and why.
struct LoadNotice {
    std::string entry; // raw
    FileOutcome outcome;
};

struct LoadedArchive {
    std::filesystem::path path;
    LoadStatus status = LoadStatus::Unreadable;
    FileOutcome problem; // why the archive is Unreadable
    FileFingerprint fingerprint;

    EntryLists lists;
    std::vector<std::string> inMapNames; // in-map names (UTF-8) by map index, when read
    std::vector<LoadedMap> maps;    // by map index

    bool visible = false; // every map shows in the game's menus
    bool hasArenasFile = false; // the archive holds the game's arenas file, scripts/arenas.txt
    std::string defaultLongName; // what maps without details were given (UTF-8)

    // Script entries the game passes over: too large (read whole or not at
    // all), or stopping early where text it cannot read begins.
    struct ScriptReport {
        std::string entry; // raw
        bool tooLarge = false;
        std::optional<std::size_t> stopsAt; // byte offset
    };
    std::vector<ScriptReport> scriptReports;

    std::vector<LoadNotice> notices;

    // The archive's file name (UTF-8), for messages.
    std::string fileName() const;
    // The game's arenas file, scripts/arenas.txt, raw; empty when none.
    std::string arenasEntry() const;
    std::string arenasFile; // raw; empty when none
};

// Loads the archive at `archive` into `table` (resized to the number of
// maps; every row emptied first). Outside the filter pass the work folder is
// emptied and the paired level shots are unpacked into its "levelshots";
// `workFolder` may be null, and then nothing is unpacked.
LoadedArchive loadArchive(const std::filesystem::path& archive, const LoadOptions& options,
                          MapTable& table, const WorkFolder* workFolder);

// Reads the in-map names of the loaded archive (inMapNames and each row's
// bspName) without loading it again. Fails, changing nothing, when the
// archive cannot be read or changed on disk since it was loaded.
FileOutcome readInMapNames(LoadedArchive& loaded, MapTable& table);

// Opens the loaded archive again for reading; refused, as ChangedOnDisk,
// when it changed or went since it was loaded.
FileOutcome reopenAsLoaded(ZipArchive& zip, const LoadedArchive& loaded);

// Lists the archive again after it was changed and fills `loaded` from it:
// lists, maps (their pictures, sources and details as now written),
// visibility, fingerprint. The map table, the work folder and inMapNames are
// left as they are.
FileOutcome describeAgain(LoadedArchive& loaded);

} // namespace korvelin
