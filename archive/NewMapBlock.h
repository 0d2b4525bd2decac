#pragma once
// The block a map is given where a folder has none for it, and a block
// taken over from elsewhere: shared by `fix` and Korvelin's own pack, so
// that both write a map's details one way.

#include "archive/FolderDoctor.h"
#include "model/ArenaScript.h"
#include "model/ArenaScriptWriter.h"
#include "model/BotRoster.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvelin {

// The block's text as it stands, with a line end after it.
std::string blockText(const ArenaFile& file, const ArenaBlock& block);

// A block without a "type" the menus of the game and of ioquake3 list under
// no game type (q3_ui/ui_gameinfo.c GametypeBits of an empty value).
bool lacksType(const ArenaBlock& block);

// The edits that give `block` free for all as its type, where it stands.
std::vector<TextEdit> freeForAllEdits(const ArenaFile& file, const ArenaBlock& block);

// The block's text, given free for all when it has no type.
std::string typedBlockText(const ArenaFile& file, const ArenaBlock& block);

// The long name a new block gets: the map's own (`inMapName`, UTF-8, the
// name stored in the map file), else its file name, as a script can hold
// it (the character rule the window's long names follow).
std::string ownLongName(std::string_view rawMapName, std::string_view inMapName);

// A new block for the map: that long name, free for all, and a bot the
// game defines (Sarge, else the first of `bots`).
std::string newMapBlockText(std::string_view rawMapName, std::string_view inMapName, const BotChoices& bots);

// The in-map names (UTF-8) of a pack's maps, by raw map name; a map whose
// file cannot be read has none.
std::unordered_map<std::string, std::string> inMapNames(const DoctorPack& pack, const std::vector<std::string>& maps);

} // namespace korvelin
