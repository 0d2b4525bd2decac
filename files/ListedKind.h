#pragma once
// What a name of a folder listing (readdir) is, as a status read that
// follows links tells it. The listing's own entry type answers at no cost;
// the file system is asked only for a link, or where it gives no types.

#include <dirent.h>

namespace korvelin {

struct ListedKind {
    bool folder = false;      // links followed
    bool regularFile = false; // links followed
    bool link = false;        // a symbolic link, or a name whose kind cannot be told
};

// The kind of `entry`, a name in the folder open as `folder`.
ListedKind listedKind(int folder, const dirent& entry);

} // namespace korvelin
