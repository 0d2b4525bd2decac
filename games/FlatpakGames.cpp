/*
 * Lists the Quake 3 engine Flatpaks of a fixed table. flatpakGames turns each app whose files
 * exist in a system-wide or per-user installation into a candidate started through "flatpak run".
 * flatpakHomes gives every app's candidate homes, installed or not. Both build their candidates
 * through candidateOf, which copies the table's id, engine and base folder name and asks homesOf
 * for the homes.
 */
#include "games/FlatpakGames.h"

#include "games/GameFolders.h"

#include <string>

namespace korvelin {

namespace {

struct FlatpakApp {
    const char* appId;
    const char* id;
    const char* engine;
    const char* installInFiles; // the install folder inside the app's "/app"
    const char* baseFolderName;
};

constexpr FlatpakApp kApps[] = {
    {"org.ioquake3.ioquake3", "ioquake3-flatpak", "ioquake3", "games/quake3", "baseq3"},
    {"io.github.ec_.Quake3e.OpenArena", "openarena-flatpak", "quake3e", "share/openarena", "baseoa"},
};

std::vector<std::filesystem::path> homesOf(const GameEnvironment& environment, const FlatpakApp& app)
{
    const std::filesystem::path data = environment.home / ".var" / "app" / app.appId / "data";
    // Only the ioquake3 app has more than one home; every other app's home is its data folder
    // alone.
    if (std::string_view(app.id) != "ioquake3-flatpak")
        return {data};
    std::vector<std::filesystem::path> homes = {data / "q3a", data / "Quake3"};
    // The data folder itself is offered only when a base folder already sits in it, while the q3a
    // and Quake3 folders are always offered and are later kept only if they exist.
    if (isFolder(data / app.baseFolderName))
        homes.push_back(data);
    return homes;
}

// The app's files ("/app" inside the sandbox), system-wide or the player's.
std::optional<std::filesystem::path> installedFiles(const GameEnvironment& environment, const FlatpakApp& app)
{
    const std::filesystem::path installations[] = {systemPath(environment, "/var/lib/flatpak"),
                                                   dataHome(environment) / "flatpak"};
    // The system-wide installation is checked first, so an app installed in both places reports
    // the system one.
    for (const std::filesystem::path& installation : installations) {
        const std::filesystem::path files = installation / "app" / app.appId / "current" / "active" / "files";
        if (isFolder(files))
            return files;
    }
    return std::nullopt;
}

GameCandidate candidateOf(const GameEnvironment& environment, const FlatpakApp& app)
{
    GameCandidate found;
    found.game.id = app.id;
    found.game.engine = app.engine;
    found.game.baseFolderName = app.baseFolderName;
    found.homes = homesOf(environment, app);
    return found;
}

} // namespace

std::vector<GameCandidate> flatpakGames(const GameEnvironment& environment)
{
    std::vector<GameCandidate> games;
    for (const FlatpakApp& app : kApps) {
        const std::optional<std::filesystem::path> files = installedFiles(environment, app);
        if (!files)
            continue;
        GameCandidate found = candidateOf(environment, app);
        found.game.command = {"flatpak", "run", app.appId};
        found.game.install = *files / app.installInFiles;
        found.game.installFound = true;
        games.push_back(std::move(found));
    }
    return games;
}

std::vector<GameCandidate> flatpakHomes(const GameEnvironment& environment)
{
    std::vector<GameCandidate> homes;
    for (const FlatpakApp& app : kApps)
        homes.push_back(candidateOf(environment, app));
    return homes;
}

} // namespace korvelin
