#include "archive/ArchiveFolder.h"

#include "archive/zip/ZipLeftovers.h"
#include "files/ListedKind.h"
#include "files/Text.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include <dirent.h>

namespace korvelin {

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
        // A link to an archive lists like the archive; a folder named *.pk3 does not.
        if (!endsWithNoCase(name, ".pk3") || equalsNoCase(name, "PAK0.PK3")
            || !listedKind(dirfd(listing.get()), *entry).regularFile)
            continue;
        names.emplace_back(name);
    }
    (void)removeDeadCommitLeftovers(folder, std::move(leftovers));
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return compareNoCase(a, b) < 0; });
    return names;
}

} // namespace korvelin
