#pragma once
// The order in which the game looks for a file among the packs of its
// folders (ioquake3 qcommon/files.c): FS_AddGameDirectory sorts a folder's
// ".pk3" files with paksort, which is FS_PathCmp (letters folded to upper
// case, "\" and ":" counting as "/", bytes compared as signed chars), and
// puts each pack in front of the search path in turn, so the pack sorting
// last is searched first. The home folder is added after the install
// folder, so every pack of the home folder comes before any of the
// install folder. A file that several packs hold is taken from the first
// in that order.
//
// A folder is searched as a source of its own too, for its loose files:
// ioquake3 puts it in front of its packs once they are added, so its loose
// files win over them; Quake3e (and id's 1.32) add it before the packs, so
// they are searched after every pack of that folder. Folders named
// "*.pk3dir" (ioquake3 >= 1.36, Quake3e) stand among the packs, merged with
// them by the same comparison: FS_AddGameDirectory takes the ".pk3" file
// first only when it sorts strictly before the folder. Neither is read on a
// pure server; Korvelin reads a folder as a local game does.

#include "files/FileOutcome.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

// Which engine's search order: where a folder's loose files stand.
enum class GameEngine {
    Ioquake3, // loose files before the folder's packs
    Quake3e,  // loose files after them
};

// "ioquake3" or "quake3e" (any case); none for another word.
std::optional<GameEngine> gameEngineNamed(std::string_view name);

enum class SourceKind {
    Pack,        // a ".pk3" file
    PackFolder,  // a "*.pk3dir" folder, read like a pack
    LooseFiles,  // the game folder's own files outside any pack
};

// The folder's own name, also when given as "baseq3/" or ".".
std::string folderOwnName(const std::filesystem::path& folder);

// FS_PathCmp: negative, zero or positive as `a` sorts before, with or after `b`.
int comparePackNames(std::string_view a, std::string_view b);

struct SearchPack {
    std::filesystem::path path;
    std::string fileName; // as the file system gives it (UTF-8 on Linux); the
                          // folder's name and "/" for loose files
    SourceKind kind = SourceKind::Pack;
    // The file itself, symbolic links followed: a pack is judged by the
    // file it is, never by a link's name (a link "zz-mine.pk3" to the
    // install's "pak0.pk3" is the game's own pack).
    std::filesystem::path realPath;
    bool inBase = false;  // in the game's install folder
    // One of the game's own packs (isGameOwnPack of its name or its real
    // file's name), or a link to a file of the install folder.
    bool gameOwn = false;
    // Its real file lies outside the folder it is listed in: never written
    // by a fix of that folder.
    bool outsideFolder = false;
    bool isPack() const { return kind == SourceKind::Pack; }
    // Read for what it tells about the folder, never changed and reported
    // only where it hides what the player's packs hold: Korvelin writes
    // packs alone, never loose files or folders.
    bool context() const { return inBase || gameOwn || !isPack(); }
};

struct SearchOrder {
    FileOutcome outcome; // a failure when `folder` cannot be listed
    std::vector<SearchPack> packs; // the first is searched first
};

// The sources of `folder` and then of `base` (when given) in the game's
// search order: ordinary files whose name ends in ".pk3" in any case
// (Sys_ListFiles compares the extension without case), folders ending in
// ".pk3dir", and the folder's loose files when it has any of the folders
// the game reads them from. A base folder that cannot be listed adds nothing.
SearchOrder gameSearchOrder(const std::filesystem::path& folder,
                            const std::optional<std::filesystem::path>& base,
                            GameEngine engine = GameEngine::Ioquake3);

} // namespace korvelin
