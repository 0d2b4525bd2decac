/*
 * Finds the program that plays a folder of archives, looking first in the folder above it. The
 * folder above is worked out by resolvedPath, which follows the links the system would follow.
 * Next it tries a fixed list of names there, or just "quake3.exe" under Windows naming. Only for
 * the player's own "~/.q3a/baseq3" does the search go on into the absolute folders of PATH.
 * LaunchEnvironment carries the home folder and PATH as values, so the whole search depends only
 * on its inputs and the file system.
 */
#include "launch/GameExecutable.h"

#include "files/CleanPath.h"
#include "files/UserFolders.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace korvelin {

namespace {

// A path made absolute and resolved as the system resolves it, ".." after a
// symbolic link included; cleaned by its text alone when it does not exist.
std::string resolvedPath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(path, error);
    if (!error)
        return canonical.string();
    // An empty path stands for the current folder. If even making it absolute fails, the path text
    // is cleaned as given.
    const std::filesystem::path absolute =
        std::filesystem::absolute(path.empty() ? std::string(".") : path, error);
    return cleanPath(error ? path : absolute.string());
}

std::string folderAbove(const std::string& archiveFolder)
{
    // Appending "/.." lets canonical apply ".." after following links. For example, if
    // "/home/p/q3/baseq3" links to "/data/baseq3", the result is "/data", not "/home/p/q3".
    return resolvedPath((archiveFolder.empty() ? std::string(".") : archiveFolder) + "/..");
}

// `name` in `folder`, joined by one "/" ("/usr/bin/" and "/usr/bin" alike).
std::string inFolder(std::string folder, std::string_view name)
{
    // "/usr/bin/" and "/usr/bin" both give "/usr/bin/name". "/" stays "/" and gives "/name". An
    // empty folder gives the bare name.
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + std::string(name);
}

bool isOrdinaryFile(const std::string& path)
{
    // stat follows links, so a link to an ordinary file counts as one.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isExecutableFile(const std::string& path)
{
    return isOrdinaryFile(path) && access(path.c_str(), X_OK) == 0;
}

bool isPlayersOwnGameFolder(const std::string& archiveFolder, const std::string& homeFolder)
{
    if (homeFolder.empty())
        return false;
    // Both sides are resolved, so a link or a different spelling of the same folder still matches.
    return resolvedPath(archiveFolder) == resolvedPath(homeFolder + "/.q3a/baseq3");
}

} // namespace

LaunchEnvironment LaunchEnvironment::ofThisProcess()
{
    LaunchEnvironment environment;
    environment.homeFolder = korvelin::homeFolder().string();
    // An unset PATH becomes empty, which yields no folders to search.
    const char* searchPath = std::getenv("PATH");
    environment.searchPath = searchPath != nullptr ? searchPath : "";
    return environment;
}

std::string gameFolderOf(const std::string& archiveFolder)
{
    return folderAbove(archiveFolder);
}

std::optional<std::string> findGameExecutable(const std::string& archiveFolder,
                                              const LaunchEnvironment& environment)
{
    const std::string above = folderAbove(archiveFolder);

    // Under Windows naming only the ordinary-file test applies, with no execute-permission check
    // and no PATH search.
    if (environment.windowsNames) {
        const std::string path = inFolder(above, "quake3.exe");
        if (isOrdinaryFile(path))
            return path;
        return std::nullopt;
    }

    // The first match wins, so "ioquake3" is preferred over the "quake3" names.
    static const char* const besideNames[] = {"ioquake3", "ioquake3.x86_64", "quake3",
                                              "quake3.x86_64", "quake3.x86"};
    for (const char* name : besideNames) {
        const std::string path = inFolder(above, name);
        if (isExecutableFile(path))
            return path;
    }

    if (!isPlayersOwnGameFolder(archiveFolder, environment.homeFolder))
        return std::nullopt;

    // Empty and relative entries of PATH are skipped: they name the current
    // folder, which is no place to take a program from.
    std::vector<std::string> folders;
    std::string_view rest = environment.searchPath;
    while (!rest.empty()) {
        const std::size_t colon = std::min(rest.find(':'), rest.size());
        const std::string_view folder = rest.substr(0, colon);
        rest.remove_prefix(std::min(colon + 1, rest.size()));
        if (!folder.empty() && folder.front() == '/')
            folders.emplace_back(folder);
    }
    static const char* const pathNames[] = {"ioquake3", "quake3"};
    // The name is the outer loop, so "ioquake3" anywhere in PATH beats "quake3" earlier in it. For
    // example, PATH "/a:/b" with "/a/quake3" and "/b/ioquake3" gives "/b/ioquake3".
    for (const char* name : pathNames) {
        for (const std::string& folder : folders) {
            const std::string path = inFolder(folder, name);
            if (isExecutableFile(path))
                return path;
        }
    }
    return std::nullopt;
}

} // namespace korvelin
