#pragma once
// Switching a pack out of the game and back: the player decides which packs
// the game reads at all, without deleting any.
//
// A pack switched off goes to "<game folder>/../korvelin-off/<game folder's
// name>/" (e.g. ~/.openarena/korvelin-off/baseoa/), a folder the engine
// never searches: ioquake3's FS_Startup (code/qcommon/files.c) calls
// FS_AddGameDirectory only for the base game, fs_basegame and fs_game under
// fs_basepath and fs_homepath, and FS_AddGameDirectory lists the ".pk3"
// files (and "*.pk3dir" folders) of that one folder, not of the folders
// beside it or below. The folder lies beside the game folder, not inside
// it: the game folder's loose files are searched too.
//
// A move is one rename on the same file system, so the pack keeps its
// bytes, its time and its inode: nothing is copied, deleted or
// overwritten. It holds the folder's own-pack lock (OwnPackLock.h), so that
// a build checking its packs sees the folder before or after the move, and
// the pack's commit lock, so that a pack being saved is not moved under the
// save.

#include "files/FileOutcome.h"

#include <filesystem>
#include <vector>

namespace korvelin {

inline constexpr const char* kSwitchedOffFolderName = "korvelin-off";

// Where the packs of `gameFolder` go when switched off.
std::filesystem::path switchedOffFolder(const std::filesystem::path& gameFolder);

enum class PackSwitchRefusal {
    None,
    NotAPack,        // no ".pk3" file (a folder, a link, another name)
    Missing,         // no such pack (switched off: none in the folder of packs switched off)
    GameOwnPack,     // pak0..pak8 (isGameOwnPack): the game needs them
    OwnPack,         // Korvelin's own pack: `own-pack --remove` takes it away
    NameTaken,       // a pack of the same name at the destination
    OtherFileSystem, // the two folders are on different file systems: a move would be a copy
    Failed,          // the system refused (why: `outcome`)
};

struct PackSwitch {
    PackSwitchRefusal refusal = PackSwitchRefusal::None;
    std::filesystem::path from;
    std::filesystem::path to;
    FileOutcome outcome = FileOutcome::success(); // Failed: the system's reason
    bool moved() const { return refusal == PackSwitchRefusal::None; }
};

// Moves `pack`, a ".pk3" file in a game folder, into switchedOffFolder of
// that folder (made when missing).
PackSwitch switchPackOff(const std::filesystem::path& pack);

// Moves a pack switched off back into its game folder. `pack` is its path
// in the folder of packs switched off, or the path it had in the game
// folder.
PackSwitch switchPackOn(const std::filesystem::path& pack);

// The ".pk3" files switched off of `gameFolder`, sorted by name.
std::vector<std::filesystem::path> packsSwitchedOff(const std::filesystem::path& gameFolder);

} // namespace korvelin
