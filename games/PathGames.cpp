/*
 * Finds engines by name in the absolute folders of a PATH value. For each folder, each name in
 * kNames is tried in turn, and every executable match becomes a candidate. A folder can match
 * several names. Each match is resolved to its real path, so a link in PATH points the install at
 * the folder the link leads to. That real folder decides the base folder name and whether an
 * install is recorded.
 */
#include "games/PathGames.h"

#include "games/GameFolders.h"
#include "games/Ioquake3Home.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <system_error>

namespace korvelin {

namespace {

// Maps one file name to the game id and engine recorded for it. Several names share an id.
struct EngineName {
    const char* name;
    const char* id;
    const char* engine;
};

constexpr EngineName kNames[] = {
    {"ioquake3", "ioquake3", "ioquake3"},
    {"ioquake3.x86_64", "ioquake3", "ioquake3"},
    {"quake3e", "quake3e", "quake3e"},
    {"quake3e.x64", "quake3e", "quake3e"},
    {"quake3e.x86_64", "quake3e", "quake3e"},
    {"openarena.x86_64", "openarena-engine", "ioquake3"},
    {"openarena", "openarena-engine", "ioquake3"},
};

std::vector<std::filesystem::path> absoluteFolders(std::string_view searchPath)
{
    std::vector<std::filesystem::path> folders;
    while (!searchPath.empty()) {
        // When no colon is left, npos is clamped to the size, so the last entry is taken whole.
        const std::size_t colon = std::min(searchPath.find(':'), searchPath.size());
        const std::string_view folder = searchPath.substr(0, colon);
        // Clamping keeps remove_prefix inside the view when the last entry has no colon after it.
        // Example: "/usr/bin::bin:/opt/q3/" gives "/usr/bin" and "/opt/q3/".
        searchPath.remove_prefix(std::min(colon + 1, searchPath.size()));
        // Empty and relative entries name the current folder: no place to
        // take a program from.
        if (!folder.empty() && folder.front() == '/')
            folders.emplace_back(folder);
    }
    return folders;
}

std::string baseFolderOf(const std::filesystem::path& folder, std::string_view id)
{
    if (id == "openarena-engine")
        return "baseoa";
    // For every other id, "baseq3" wins unless only "baseoa" is present. A folder holding both
    // gives "baseq3".
    return isFolder(folder / "baseoa") && !isFolder(folder / "baseq3") ? "baseoa" : "baseq3";
}

std::vector<std::filesystem::path> homesOf(const GameEnvironment& environment, std::string_view id)
{
    if (id == "quake3e")
        return {environment.home / ".q3a"};
    if (id == "openarena-engine")
        return {dataHome(environment) / "OpenArena"};
    return ioquake3Homes(HomeLayout::Unknown, {environment.home, dataHome(environment), configHome(environment)});
}

GameCandidate candidateOf(const GameEnvironment& environment, const EngineName& name,
                          const std::filesystem::path& executable)
{
    GameCandidate found;
    found.game.id = name.id;
    found.game.engine = name.engine;
    found.game.executable = executable;
    found.game.command = {executable.string()};
    const std::filesystem::path folder = executable.parent_path();
    found.game.baseFolderName = baseFolderOf(folder, name.id);
    // Without the base folder beside it, the install stays empty, but installFound is still set.
    if (isFolder(folder / found.game.baseFolderName))
        found.game.install = folder;
    found.game.installFound = true;
    found.homes = homesOf(environment, name.id);
    return found;
}

} // namespace

std::vector<GameCandidate> pathGames(const GameEnvironment& environment)
{
    std::vector<GameCandidate> games;
    for (const std::filesystem::path& folder : absoluteFolders(environment.searchPath)) {
        for (const EngineName& name : kNames) {
            const std::filesystem::path path = folder / name.name;
            if (!isExecutableFile(path))
                continue;
            std::error_code error;
            // If the real path can't be worked out, the path as found in PATH is used instead.
            const std::filesystem::path real = std::filesystem::canonical(path, error);
            games.push_back(candidateOf(environment, name, error ? path : real));
        }
    }
    return games;
}

} // namespace korvelin
