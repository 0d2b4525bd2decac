#pragma once
// The keys by which names meet, each folding what the game folds there and
// nothing more. Raw names are the bytes the archive or the script holds.

#include <string>
#include <string_view>

namespace korvelin {

// How the game finds an entry of a pack: letters in lower case, "\\" and ":"
// as "/" (files.c FS_FilenameCompare, which its file lookups use). Two entries
// with the same key are one file to the game.
std::string entryLookupKey(std::string_view entryName);

// How a map name (raw) meets a block's "map" value and another pack's map
// file of the same name: ASCII upper case, as Q_stricmp compares; nothing is
// trimmed, since the game trims nothing (" q3dm1" names no map "q3dm1").
std::string mapMatchKey(std::string_view rawName);

// A map name the player typed on the command line (UTF-8) against the pack's
// map names: spaces at both ends dropped, for they are no part of a name a
// shell user means, then ASCII upper case. Empty for spaces only, which
// matches nothing.
std::string typedMapNameKey(std::string_view utf8Name);

} // namespace korvelin
