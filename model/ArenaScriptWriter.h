#pragma once
// The script writer: a new block for a map that has none, and the smallest
// edits that make an existing block say what the map table says. Everything
// of a block the player did not change keeps its bytes: other keys, their
// order, comments, repeated words of unedited values.

#include "model/ArenaScript.h"
#include "model/MapTable.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

// The four values the player edits, as a script spells them (ISO 8859-1,
// without quotes). Inside a value a double quote, backslash, semicolon, CR or
// LF is written as a space: the game would end the value there or refuse the
// key. Bots are the roster's chosen names in roster order, then the kept
// names; types the chosen keywords in slot order, then the kept words.
struct ScriptValues {
    std::string longName;
    std::string fragLimit;
    std::string bots;
    std::string types;
    bool operator==(const ScriptValues&) const = default;
};
ScriptValues scriptValuesOf(const MapRow& row);

// A new block, every line ended by CR LF:
//   {
//   map "<map name>"
//   longname "<long name>"
//   bots "<bots>"
//   fraglimit <frag limit>
//   type "<types>"
//   }
// A key whose value is empty is left out: the game would read it as "<NULL>";
// but the type, without which the menus list the map under no game type,
// is then "ffa".
std::string writeArenaBlock(std::string_view mapName, const MapRow& row);

// One change of a file's bytes: [begin, end) becomes `text`.
struct TextEdit {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string text;
};

// The edits that turn `block` of `file` from what it said when read
// (`asRead`) into what `row` says. Only the values that differ are touched:
// the value the game uses is replaced where it stands; a key the block lacks
// is added on a line of its own before the closing brace; a value emptied
// takes every pair of its key out of the block.
std::vector<TextEdit> blockEdits(const ArenaFile& file, const ArenaBlock& block,
                                 const MapRow& asRead, const MapRow& row);

// `bytes` with the edits made; edits may not overlap.
std::string applyEdits(std::string_view bytes, std::vector<TextEdit> edits);

// The text of one block of `file` with those of `edits` that fall inside it
// made, ended by a line end.
std::string editedBlockText(const ArenaFile& file, const ArenaBlock& block, const std::vector<TextEdit>& edits);

// A script edited where its blocks stand, kept under the game's size limit
// (a script of kMaxArenaFileBytes or more is dropped whole, every map in it
// with it: g_bot.c G_LoadArenasFromFile, ui_gameinfo.c UI_LoadArenasFromFile).
// When the edited text fits, `text` is it and nothing moves. Otherwise the
// blocks the edits touch leave the script: `text` is the script without
// them, its other blocks byte for byte, and `moved` holds each of them,
// edited, in the file's order, for the caller to put in another script the
// game reads.
struct ScriptWithinLimit {
    std::string text;
    std::vector<std::size_t> movedBlocks; // indices into file.blocks
    std::vector<std::string> moved;       // their edited texts
};
ScriptWithinLimit editWithinLimit(const ArenaFile& file, const std::vector<TextEdit>& edits);

// The archive entry of a map's own script: "scripts/", the map name less the
// spaces at both ends, ".arena"; ISO 8859-1 bytes.
std::string arenaScriptEntryName(std::string_view mapName);

} // namespace korvelin
