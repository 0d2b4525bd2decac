#pragma once
// Arena scripts and arenas files, read as the game reads them (ioquake3
// game/g_bot.c G_ParseInfos, q3_ui/ui_gameinfo.c UI_ParseInfos): a file is
// a run of blocks "{", key/value pairs, "}". The key is any word; its value
// is the next word on the key's own line, or "<NULL>" when the line ends
// first. Text that is not "{" where a block should start ends the file for
// the game, and a file of 8192 bytes or more is ignored whole. Files are
// ISO 8859-1 bytes; what the reader stores in the map table is UTF-8.

#include "model/InfoString.h"
#include "model/MapTable.h"
#include "model/ScriptTokenizer.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

// MAX_ARENAS_TEXT: a script this size or larger is "too large" for the game.
inline constexpr std::size_t kMaxArenaFileBytes = 8192;
// MAX_ARENAS: the game keeps this many blocks over all the scripts it reads.
inline constexpr std::size_t kMaxArenaBlocks = 1024;
// What the game stores for a key whose value is missing.
inline constexpr std::string_view kMissingValue = "<NULL>";

struct ArenaPair {
    ScriptToken key;
    std::optional<ScriptToken> value; // none: the line ended first ("<NULL>")
};

struct ArenaBlock {
    std::size_t begin = 0; // position of its "{"
    std::size_t end = 0;   // just past its "}", or the end of the text when never closed
    bool closed = false;
    std::vector<ArenaPair> pairs; // in the file's order
    InfoString info;              // what the game makes of the pairs

    // The pair whose value the game uses for `key` (no case); nullptr when
    // the block gives the key no value.
    const ArenaPair* effectivePair(std::string_view key) const;
    // That value (raw bytes); empty when there is none. A missing value
    // reads as "<NULL>", as in the game.
    std::string value(std::string_view key) const;
    // The "map" value, raw bytes; none when the block names no map.
    std::optional<std::string> mapName() const;
    bool names(std::string_view rawMapName) const; // the game's test: no case, nothing trimmed
};

struct ArenaFile {
    std::string_view bytes; // the whole file, as given
    std::vector<ArenaBlock> blocks;
    // The game ignores the whole file (8192 bytes or more); blocks are still
    // parsed so that the file can be mended.
    bool tooLarge = false;
    // Where text the game cannot read (anything but "{" where a block should
    // start) ends the file for it; none when it reads to the end.
    std::optional<std::size_t> stopsAt;
    // How the text ends for the game, when it ends inside a block: in an
    // unclosed quote or "/*" comment, which would swallow anything added there.
    bool endsInQuote = false;
    bool endsInComment = false;

    // The first block naming the map; nullptr when none does.
    const ArenaBlock* blockFor(std::string_view rawMapName) const;
};

// Parses a file. Views point into `bytes`, which must outlive the result.
ArenaFile parseArenaFile(std::string_view bytes);

// The file without the given blocks (indices into file.blocks). A block that
// stands on lines of its own takes those whole lines, line ends included, with
// it; everything else of the file stays byte for byte, but for one space
// where a removed block stood between two words, which must not run together.
std::string withoutBlocks(const ArenaFile& file, const std::vector<std::size_t>& blockIndices);

// Fills one map's row from the block that names it: "longname", "fraglimit",
// "bots" (words parted by spaces, as the game adds them: roster names in any
// case set their slot, other names are kept as written) and "type" (words
// parted by blanks: the five keywords in any case set their slot, other words
// are kept). A missing value ("<NULL>") reads as empty. The row's long name,
// frag limit, bots and types are replaced; other cells stay.
void readBlockDetails(MapRow& row, const ArenaBlock& block);

// The line end a file uses: CR LF unless it ends its lines with LF alone.
std::string_view lineEndOf(std::string_view bytes);

} // namespace korvelin
