/*
 * Answers file-system questions for game finding, each asked with error codes so that a missing or
 * unreadable path gives false, empty or none instead of throwing. The pack checks rest on isPack,
 * and resolvedPath underlies folderHolds and the callers' comparisons of homes and executables.
 */
#include "games/GameFolders.h"

#include "files/Text.h"

#include <algorithm>
#include <system_error>

#include <unistd.h>

namespace korvelin {

namespace {

bool isPack(const std::filesystem::directory_entry& entry)
{
    std::error_code error;
    // The entry's kind check follows links, so a link to a regular ".pk3" file counts; a folder
    // named "x.pk3" does not.
    return endsWithNoCase(entry.path().filename().native(), ".pk3") && entry.is_regular_file(error);
}

} // namespace

bool holdsPacks(const std::filesystem::path& folder)
{
    std::error_code error;
    // An unreadable folder, or an error partway through, stops the loop, and the answer is false
    // for whatever was not read.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (isPack(*it))
            return true;
    }
    return false;
}

std::vector<std::string> modFoldersOf(const std::filesystem::path& home, std::string_view baseFolderName)
{
    std::vector<std::string> mods;
    std::error_code error;
    for (std::filesystem::directory_iterator it(home, error), end; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        const std::string name = it->path().filename().native();
        if (name != baseFolderName && it->is_directory(kindError) && holdsPacks(it->path()))
            mods.push_back(name);
    }
    std::sort(mods.begin(), mods.end());
    return mods;
}

std::optional<std::filesystem::file_time_type> newestPackChange(const std::filesystem::path& folder)
{
    std::error_code error;
    // The folder's own time is the floor, so a folder with no packs still gives a time; a pack
    // whose time cannot be read is skipped.
    std::filesystem::file_time_type newest = std::filesystem::last_write_time(folder, error);
    if (error)
        return std::nullopt;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code timeError;
        if (!isPack(*it))
            continue;
        const auto changed = std::filesystem::last_write_time(it->path(), timeError);
        if (!timeError)
            newest = std::max(newest, changed);
    }
    return newest;
}

std::filesystem::path resolvedPath(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    // On failure the path is only tidied and not made absolute, so a relative input stays
    // relative.
    if (error)
        return path.lexically_normal();
    // "a/b/" and "a/b" alike.
    if (!resolved.has_filename() && resolved.has_parent_path() && resolved != resolved.root_path())
        resolved = resolved.parent_path();
    return resolved;
}

bool folderHolds(const std::filesystem::path& outer, const std::filesystem::path& inner)
{
    const std::filesystem::path outerResolved = resolvedPath(outer);
    const std::filesystem::path innerResolved = resolvedPath(inner);
    auto o = outerResolved.begin();
    auto i = innerResolved.begin();
    // Components compare whole, so "/games/q3" does not hold "/games/q3a"; an inner path that runs
    // out first is shorter and so is not held.
    for (; o != outerResolved.end(); ++o, ++i) {
        if (i == innerResolved.end() || *o != *i)
            return false;
    }
    return true;
}

bool isFolder(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

bool isExecutableFile(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

} // namespace korvelin
