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

#include "archive/FileOutcome.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

// FS_PathCmp: negative, zero or positive as `a` sorts before, with or after `b`.
int comparePackNames(std::string_view a, std::string_view b);

struct SearchPack {
    std::filesystem::path path;
    std::string fileName; // as the file system gives it (UTF-8 on Linux)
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
    // Read for what it tells about the folder, never reported or changed.
    bool context() const { return inBase || gameOwn; }
};

struct SearchOrder {
    FileOutcome outcome; // a failure when `folder` cannot be listed
    std::vector<SearchPack> packs; // the first is searched first
};

// The packs of `folder` and then of `base` (when given) in the game's search
// order: ordinary files whose name ends in ".pk3" in any case (Sys_ListFiles
// compares the extension without case). A base folder that cannot be
// listed adds nothing.
SearchOrder gameSearchOrder(const std::filesystem::path& folder,
                            const std::optional<std::filesystem::path>& base);

} // namespace korvelin
