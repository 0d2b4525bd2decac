#pragma once
// The script writer: one map's arena script block from its table row.

#include "model/MapTable.h"

#include <string>
#include <string_view>

namespace korvelin {

// The ISO 8859-1 bytes of one block, every line ended by CR LF:
//   {
//   map "<map name>"
//   longname "<long name>"
//   bots "<roster bots in roster order, then kept bots>"
//   fraglimit <frag limit>
//   type "<keywords of the chosen types, then kept type words>"
//   <other lines, as read>
//   }
// A map with nothing kept gives exactly the first six lines and "}". Inside
// a quoted value a double quote, backslash, semicolon, CR or LF is written as
// a space: the game would end the value there or drop the whole key. The
// unquoted frag limit loses its quotes and braces, and the "/" of a "//" or
// "/*" that starts a word, which would open a comment over the lines after
// it. An other line keeps its bytes, but a closing brace outside quotes is
// put between quotes so that it cannot end the block.
std::string writeArenaBlock(std::string_view mapName, const MapRow& row);

// The archive entry of a map's own script: "scripts/", the map name less the
// spaces at both ends, ".arena"; ISO 8859-1 bytes.
std::string arenaScriptEntryName(std::string_view mapName);

} // namespace korvelin
