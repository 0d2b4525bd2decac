/*
 * Answers from the listing's type for a folder or a regular file; any other entry, or an unknown
 * type, costs two status reads: one of the name itself, then one through links.
 */
#include "files/ListedKind.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace korvelin {

ListedKind listedKind(int folder, const dirent& entry)
{
    ListedKind kind;
    if (entry.d_type == DT_DIR || entry.d_type == DT_REG) {
        kind.folder = entry.d_type == DT_DIR;
        kind.regularFile = entry.d_type == DT_REG;
        return kind;
    }
    struct stat own {};
    // A name whose own status cannot be read counts as a link.
    kind.link = entry.d_type == DT_LNK || fstatat(folder, entry.d_name, &own, AT_SYMLINK_NOFOLLOW) != 0
        || S_ISLNK(own.st_mode);
    struct stat target {};
    if (fstatat(folder, entry.d_name, &target, 0) == 0) {
        kind.folder = S_ISDIR(target.st_mode);
        kind.regularFile = S_ISREG(target.st_mode);
    }
    return kind;
}

} // namespace korvelin
