#pragma once
// Which entries of one pack the game reads as arena scripts, and in what
// order (ioquake3 qcommon/files.c and game/g_bot.c G_LoadArenas):
// - first "scripts/arenas.txt": names compare without case, "\" counting as
//   "/" (FS_FilenameCompare); of several such entries the game opens the
//   last in the directory, the first in its hash chain;
// - then the ".arena" entries listed under "scripts": directly in it or one
//   folder below (FS_ListFilteredFiles lets a name be at most two levels
//   deeper than "scripts", counted by "/" alone), in directory order, each
//   name once without regard to case; the name is then opened like the
//   arenas file. The list matches "scripts" as a prefix of the name, so
//   "scripts_old/x.arena" is listed too, as "old/x.arena", and then opened
//   as "scripts/old/x.arena": it takes room in the list and is not found.
// Korvelin keeps the blocks of hidden maps in "korvelin/hidden/<map>.arena",
// outside "scripts", so that the game neither lists nor reads them.

#include "archive/zip/ZipArchive.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

struct PackScript {
    std::string name;        // the entry's name, raw bytes
    std::uint64_t index = 0; // the entry the game opens for it
};

struct PackScriptList {
    std::optional<PackScript> arenasFile;
    std::vector<PackScript> arenas; // in the order the game reads them
    // Every name the pack puts into the game's list of ".arena" files, in
    // order, each once (no case): what follows "scripts/", raw bytes.
    std::vector<std::string> listed;
    std::vector<PackScript> hidden; // Korvelin's kept blocks of hidden maps
};

PackScriptList packScriptsOf(const std::vector<ZipEntry>& entries);

// The name the game's list of "scripts" files ending in `extension` (no
// case) gets for the entry, none when it lists the entry not at all
// (FS_ListFilteredFiles: the name starts with "scripts" in any case, its
// last "/" stands at or after that word, at most two "/" in all, and the
// list takes what follows the byte after "scripts"). The game opens
// "scripts/" and that name.
std::optional<std::string> listedScriptName(std::string_view entryName, std::string_view extension);

inline constexpr std::string_view kArenasFileName = "scripts/arenas.txt";
inline constexpr std::string_view kScriptsFolder = "scripts/";
inline constexpr std::string_view kHiddenFolder = "korvelin/hidden/";


// "korvelin/hidden/<map>.arena" for a map name (UTF-8); raw bytes.
std::string hiddenEntryName(std::string_view mapName);
// The map name (raw bytes) a hidden entry keeps; empty when the entry is no
// hidden entry.
std::string mapOfHiddenEntry(std::string_view entryName);

// A pack named like the game's own ("pak0.pk3" to "pak8.pk3", or "pak" and
// a digit followed by "-" and anything, ".pk3"; any case). Writing one
// changes its checksum, which pure servers check.
bool isGameOwnPack(std::string_view fileName);

} // namespace korvelin
