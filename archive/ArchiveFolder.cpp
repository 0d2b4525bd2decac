#include "archive/ArchiveFolder.h"

#include "archive/zip/ZipLeftovers.h"
#include "files/Text.h"

#include <algorithm>
#include <system_error>

namespace korvelin {

std::vector<std::string> archiveListNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    // What killed saves left goes whenever the folder is read.
    (void)removeDeadCommitLeftovers(folder);
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error)
        return names;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            break;
        const std::u8string utf8 = it->path().filename().u8string();
        std::string name(utf8.begin(), utf8.end());
        if (name.empty() || name.front() == '.' || !endsWithNoCase(name, ".pk3")
            || equalsNoCase(name, "PAK0.PK3"))
            continue;
        // A link to an archive lists like the archive; a folder named *.pk3 does not.
        std::error_code kind;
        if (!it->is_regular_file(kind))
            continue;
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return compareNoCase(a, b) < 0; });
    return names;
}

} // namespace korvelin
