#pragma once
// The engine's zone: the one block of memory ioquake3 sizes at start-up
// (common.c Com_InitZoneMemory, "com_zoneMegs", read only from the command
// line) and takes every pack's file table from (files.c FS_LoadZipFile).
// When the packs the game opens do not fit, the game stops at start-up with
// "Z_Malloc: failed on allocation of ... bytes from the main zone"; a
// setting below the default is ignored ("cv->integer < DEF_COMZONEMEGS").
// Quake3e adds memory to its zone when it runs out (common.c NewBlock,
// USE_MULTI_SEGMENT), so no folder is too large for it.
//
// Costs are those of the 64-bit x86 builds (MAX_OSPATH is PATH_MAX there,
// 4096, which makes each pack's pack_t 16 KiB); what the engine itself
// takes was measured with OpenArena 0.8.8's dedicated server on Debian's
// ioquake3 1.36 (EngineZone.cpp).

#include "archive/FolderDoctor.h"
#include "archive/GameSearchOrder.h"
#include "archive/zip/ZipArchive.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace korvelin {

// What a build of the engine does with its zone.
struct EngineZone {
    bool grows = false;   // it takes more memory when full
    int defaultMegs = 0;  // its size in MiB unless the command line sets more
};

// DEF_COMZONEMEGS: 24 in ioquake3 from 2006 until November 2025, 1.36
// among them (Debian's build of it runs OpenArena 0.8.8 through
// /usr/games/openarena), 48 since.
inline constexpr EngineZone kIoquake3Zone{false, 24};
inline constexpr EngineZone kCurrentIoquake3Zone{false, 48};
inline constexpr EngineZone kQuake3eZone{true, 0};

// The zone a folder is judged by when only its search order's engine is
// known: Quake3e's grows; ioquake3's is the smaller default, since which
// build runs the folder cannot be told from it.
EngineZone engineZone(GameEngine engine);

// What the engine's table of a pack keeps of its entries' names
// (DoctorPack::entryNameBytes): each name as unzGetCurrentFileInfo gives it
// into MAX_ZPATH bytes, and its end.
std::size_t engineNameBytes(const std::vector<ZipEntry>& entries);

// The zone bytes one pack holds while the game runs: its zip handle, its
// pack_t with the hash table, its file table with the names, its search
// path entry.
std::size_t packZoneBytes(std::size_t entries, std::size_t nameBytes);

// The zone bytes the game needs with every source of `reading` open (the
// folder's and the install folder's, Korvelin's own packs included), and
// what the engine and a game started from the menus take besides.
std::size_t zoneBytesNeeded(const FolderReading& reading);

// The com_zoneMegs to start the game with ("+set com_zoneMegs N"): none
// when the zone grows or its default holds what the reading needs.
std::optional<int> zoneMegsNeeded(const FolderReading& reading, const EngineZone& zone);
std::optional<int> zoneMegsNeeded(const FolderReading& reading, GameEngine engine);

// The same for starting the game on `folder` (read with `base`, the game's
// install folder as --base names it): none also when the folder cannot be
// read, which leaves the game to start as ever.
std::optional<int> zoneMegsToStart(const std::filesystem::path& folder,
                                   const std::optional<std::filesystem::path>& base, GameEngine engine);

} // namespace korvelin
