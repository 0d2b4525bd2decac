#pragma once
// A pack's arena scripts read and parsed in the game's order, and where each
// map stands in them: the block whose details the game uses, whether the
// menus list the map, and what Korvelin keeps of a hidden map.

#include "archive/EntrySource.h"
#include "files/FileOutcome.h"
#include "archive/PackScripts.h"
#include "archive/zip/ZipArchive.h"
#include "model/ArenaScript.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvelin {

enum class ScriptKind {
    ArenasFile, // scripts/arenas.txt: read first, but replaced by any other pack's of higher priority
    Arena,      // a listed .arena entry
    Hidden,     // Korvelin's kept block of a hidden map; the game never reads it
};

struct ReadScript {
    PackScript script;
    ScriptKind kind = ScriptKind::Arena;
    FileOutcome readOutcome;                 // success, or why it could not be read
    std::unique_ptr<const std::string> bytes; // null when not read
    ArenaFile file;                           // views into *bytes
    bool tooLarge = false;                    // the game ignores it whole
    // Blocks the game keeps from it: all, or fewer once the game's count of
    // arenas over the pack is full.
    std::size_t countedBlocks = 0;

    bool readable() const { return bytes != nullptr; }
};

struct BlockPlace {
    std::size_t script = 0; // index into PackScriptSet::scripts
    std::size_t block = 0;  // index into that script's blocks
};

struct MapPlacement {
    // The block whose details the game uses (the first naming the map in the
    // game's order), or for a hidden map the kept block; none: defaults.
    std::optional<BlockPlace> details;
    bool visible = false;      // a block in a listed .arena entry names it
    std::optional<BlockPlace> firstInArena; // the first of those blocks
    bool inArenasFile = false; // a block in the pack's arenas file names it
    bool hidden = false;       // no block names it, but Korvelin keeps one
    std::size_t blocksNaming = 0; // blocks the game reads that name it
};

class PackScriptSet {
public:
    // Reads every script entry of the pack. Entries that cannot be read are
    // kept with their problem.
    static PackScriptSet read(const ZipArchive& zip);
    // The same over any source of entries (a folder read like a pack).
    static PackScriptSet read(const EntrySource& source);
    // The set of scripts read before (in the order read() gives them, their
    // bytes parsed again) with the names the pack lists: the game's count
    // of arenas is taken anew.
    static PackScriptSet fromScripts(std::vector<ReadScript> scripts, std::vector<std::string> listedNames);

    std::vector<ReadScript> scripts; // arenas file, listed .arena entries, hidden entries
    // Every name the pack puts into the game's list of ".arena" files, found
    // or not (PackScriptList::listed).
    std::vector<std::string> listedNames;

    MapPlacement place(std::string_view rawMapName) const;
    const ArenaBlock& block(const BlockPlace& place) const
    {
        return scripts.at(place.script).file.blocks.at(place.block);
    }
    // The index of the arenas file in `scripts`; none when the pack has none.
    std::optional<std::size_t> arenasFile() const;

private:
    // Every block the game keeps (and every kept block of a hidden map) by
    // its map name in ASCII upper case, in the game's order: a map is
    // placed without going over every block again.
    std::unordered_map<std::string, std::vector<BlockPlace>> m_blocksByMap;
};

} // namespace korvelin
