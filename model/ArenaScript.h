#pragma once
// Arena scripts and arenas files: the text through which the game puts maps
// into its menus. A file holds blocks "{" ... "}", one per map, each with
// lines of a key and a value ("map", "longname", "bots", "fraglimit",
// "type", and others the game or a mod knows). Files are ISO 8859-1 bytes;
// what the reader stores in the map table is UTF-8.

#include "model/MapTable.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

struct ArenaBlock {
    std::size_t begin = 0; // position of '{' in the file
    std::size_t end = 0;   // just past '}', or the file's size when the block is never closed
    // The content between the braces split into lines (text on the same line
    // as a brace counts); views into the file's bytes, comments included.
    std::vector<std::string_view> lines;
    // The value of the block's last "map" line, unquoted and trimmed, UTF-8;
    // absent when the block has no "map" line.
    std::optional<std::string> mapName;
};

struct ArenaFile {
    std::string_view bytes; // the whole file, as parsed
    std::vector<ArenaBlock> blocks;

    // True when at least one block has a "map" line.
    bool namesAnyMap() const;
    // The first block whose map name equals `mapName` without regard to case
    // (spaces at both ends of either do not count); nullptr when none does.
    const ArenaBlock* blockFor(std::string_view mapName) const;
};

// Splits a file into its blocks. Braces count only outside double quotes (a
// quoted text ends at the closing quote or at the line's end) and outside
// "//" and "/* */" comments, which start where a word could start, as in the
// game's own parser. Views point into `bytes`, which must outlive the result.
ArenaFile parseArenaFile(std::string_view bytes);

// The file without the given blocks (indices into file.blocks). A block that
// stands on lines of its own takes those whole lines, line ends included, with
// it; everything else of the file stays byte for byte, but for one space
// where a removed block stood between two words, which must not run together.
std::string withoutBlocks(const ArenaFile& file, const std::vector<std::size_t>& blockIndices);

// The script reader: applies a sequence of lines (ISO 8859-1 bytes, such as
// one block's lines) to one map's row. The keywords "longname", "bots",
// "fraglimit", "type" and "map" are recognised at a line's start without
// regard to case, and each takes the rest of its line:
// - longname: the last one wins; quotes and tabs become spaces;
// - bots: they add up; roster names (any case) set their slot, other names
//   are kept in keptBots as written;
// - fraglimit: the value after the keyword and one separator character, as
//   text; the last one wins, and when any line is read but none is a
//   "fraglimit" line the frag limit becomes empty;
// - type: the last one wins; the five keywords set their slots, other words
//   are kept in keptTypes;
// - map: ignored (blocks are matched to maps before reading).
// Comments are skipped; any other non-empty line but "{" and "}" is kept
// whole, less its comments, in otherLines. An empty sequence changes nothing.
void PokazSzczegoly(MapRow& row, const std::vector<std::string_view>& lines);

// What to do with a file that has no "map" line at all.
enum class UnnamedFile {
    Skip,      // it holds nothing for any map
    ReadWhole, // it counts whole for the map it is read for (a map's own script)
};

// Reads one map's details out of a file: the lines of the block that names
// the map or, with UnnamedFile::ReadWhole and a file that names no map, every
// block's lines (the file's lines when it has no block). Returns true when
// the file held the map's details, even when they were empty.
bool readMapDetails(MapRow& row, const ArenaFile& file, std::string_view mapName,
                    UnnamedFile unnamed);
bool readMapDetails(MapRow& row, std::string_view fileBytes, std::string_view mapName,
                    UnnamedFile unnamed);

} // namespace korvelin
