#include "archive/ArchiveFolder.h"

#include "archive/zip/ZipLeftovers.h"
#include "files/Text.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace korvelin {

namespace {

// An ordinary file, or a link to one; a folder named *.pk3 is not.
bool isFileOrLinkToOne(DIR* listing, const dirent& entry)
{
    if (entry.d_type == DT_REG)
        return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    struct stat status {};
    return fstatat(dirfd(listing), entry.d_name, &status, 0) == 0 && S_ISREG(status.st_mode);
}

} // namespace

std::vector<std::string> archiveListNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    // One listing gives the archives and what killed saves left, which goes
    // whenever the folder is read: a folder of thousands of packs is
    // listed once.
    std::vector<std::string> leftovers;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.c_str()), closedir);
    if (!listing)
        return names;
    while (const dirent* entry = readdir(listing.get())) {
        const std::string_view name = entry->d_name;
        if (name.starts_with('.')) {
            if (name != "." && name != "..")
                leftovers.emplace_back(name);
            continue;
        }
        if (!endsWithNoCase(name, ".pk3") || equalsNoCase(name, "PAK0.PK3") || !isFileOrLinkToOne(listing.get(), *entry))
            continue;
        names.emplace_back(name);
    }
    (void)removeDeadCommitLeftovers(folder, std::move(leftovers));
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return compareNoCase(a, b) < 0; });
    return names;
}

} // namespace korvelin
