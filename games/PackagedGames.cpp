/*
 * Finds the ioquake3-family games installed from Debian packages by probing fixed system paths,
 * each mapped through the environment by systemPath. packagedGames runs four detectors in a fixed
 * order and keeps the result of each one that applies. Every detector builds its result through
 * candidate(), so each result has engine "ioquake3". Its home list comes from ioquake3Homes, given
 * the layout that the installed ioquake3 or ioquake3-server package version implies. The client
 * games use the player's own folders, and the servers use the folders of a service user.
 */
#include "games/PackagedGames.h"

#include "files/Text.h"
#include "games/DebianPackages.h"
#include "games/GameFolders.h"
#include "games/Ioquake3Home.h"

#include <algorithm>
#include <system_error>

namespace korvelin {

namespace {

// An uninstalled package (no version) gives HomeLayout::Unknown rather than a guessed layout.
HomeLayout layoutOfPackage(const GameEnvironment& environment, std::string_view package)
{
    const std::optional<std::string> version = installedPackageVersion(environment, package);
    return version ? homeLayoutOfVersion(*version) : HomeLayout::Unknown;
}

// The player's home, then the data and configuration homes that dataHome and configHome work out
// from the environment.
UserHomeFolders playerFolders(const GameEnvironment& environment)
{
    return {environment.home, dataHome(environment), configHome(environment)};
}

// A service user's folders: no XDG variables are set for it.
UserHomeFolders serviceUserFolders(const std::filesystem::path& home)
{
    return {home, home / ".local" / "share", home / ".config"};
}

// The first of `candidates` that is an executable file.
std::optional<std::filesystem::path> firstExecutable(const GameEnvironment& environment,
                                                     std::initializer_list<std::string_view> candidates)
{
    // Candidates are tried in the given order, so an earlier starter wins over a later bare
    // engine.
    for (std::string_view candidate : candidates) {
        const std::filesystem::path path = systemPath(environment, candidate);
        if (isExecutableFile(path))
            return path;
    }
    return std::nullopt;
}

// The command holds only the executable's own path, and stays empty when no executable was found.
// gameStartingFolder in GameStart.cpp skips games with an empty command. installFound is set true
// even when `install` is empty.
GameCandidate candidate(std::string id, std::optional<std::filesystem::path> executable,
                        std::optional<std::filesystem::path> install, std::string baseFolderName,
                        std::vector<std::filesystem::path> homes)
{
    GameCandidate found;
    found.game.id = std::move(id);
    found.game.engine = "ioquake3";
    found.game.executable = std::move(executable);
    if (found.game.executable)
        found.game.command = {found.game.executable->string()};
    found.game.install = std::move(install);
    found.game.baseFolderName = std::move(baseFolderName);
    found.game.installFound = true;
    found.homes = std::move(homes);
    return found;
}

// The folder of Quake III's own packs: the starters' fs_basepath
// "/usr/lib/quake3/base" (where Debian's engine links its modules), or the
// data folder "/usr/share/games/quake3", whichever holds packs in "baseq3".
std::optional<std::filesystem::path> quake3DataFolder(const GameEnvironment& environment)
{
    // The order decides ties: when both folders hold packs, "/usr/lib/quake3/base" is chosen.
    for (std::string_view folder : {"/usr/lib/quake3/base", "/usr/share/games/quake3"}) {
        const std::filesystem::path path = systemPath(environment, folder);
        if (holdsPacks(path / "baseq3"))
            return path;
    }
    return std::nullopt;
}

std::optional<GameCandidate> debianIoquake3(const GameEnvironment& environment)
{
    // The ioquake3 game exists only if the engine itself is executable. A missing
    // "/usr/games/quake3" only changes which file is run.
    const std::filesystem::path engine = systemPath(environment, "/usr/lib/ioquake3/ioquake3");
    if (!isExecutableFile(engine))
        return std::nullopt;
    // Without Quake III's data the engine's own folder is its fs_basepath.
    return candidate("ioquake3", firstExecutable(environment, {"/usr/games/quake3", "/usr/lib/ioquake3/ioquake3"}),
                     quake3DataFolder(environment).value_or(engine.parent_path()), "baseq3",
                     ioquake3Homes(layoutOfPackage(environment, "ioquake3"), playerFolders(environment)));
}

std::optional<GameCandidate> debianOpenArena(const GameEnvironment& environment)
{
    // Gated on the install folder alone: without "/usr/games/openarena" the candidate has no
    // executable and an empty command.
    const std::filesystem::path install = systemPath(environment, "/usr/lib/openarena");
    if (!isFolder(install))
        return std::nullopt;
    return candidate("openarena", firstExecutable(environment, {"/usr/games/openarena"}), install, "baseoa",
                     ioquake3Homes(layoutOfPackage(environment, "ioquake3"), playerFolders(environment),
                                   ".openarena"));
}

// Every "<instance>.oa" folder beside the default instance's home, the
// default first; the default alone when there is none.
std::vector<std::filesystem::path> serverInstances(const std::vector<std::filesystem::path>& defaultHomes)
{
    // Each default home is followed by its sorted siblings. For example, home ".../server.oa"
    // beside "ctf.oa" and "a.oa" gives [server.oa, a.oa, ctf.oa]. Files, and names without the
    // ".oa" suffix in any case, are left out.
    std::vector<std::filesystem::path> homes;
    for (const std::filesystem::path& home : defaultHomes) {
        std::vector<std::filesystem::path> others;
        std::error_code error;
        const std::filesystem::path folder = home.parent_path();
        // The error_code overloads make a missing or unreadable parent folder end the scan
        // quietly, leaving just the default home.
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            if (it->path() != home && endsWithNoCase(it->path().filename().native(), ".oa") && isFolder(it->path()))
                others.push_back(it->path());
        }
        // Sorting makes the order independent of the order the directory lists its entries in.
        std::sort(others.begin(), others.end());
        homes.push_back(home);
        homes.insert(homes.end(), others.begin(), others.end());
    }
    return homes;
}

std::optional<GameCandidate> debianOpenArenaServer(const GameEnvironment& environment)
{
    const std::filesystem::path install = systemPath(environment, "/usr/lib/openarena-server");
    if (!isFolder(install))
        return std::nullopt;
    // The layout follows the ioquake3-server package, since the server runs that engine, not the
    // client's.
    const UserHomeFolders user = serviceUserFolders(systemPath(environment, "/var/games/openarena-server"));
    return candidate(
        "openarena-server", firstExecutable(environment, {"/usr/games/openarena-server"}), install, "baseoa",
        serverInstances(ioquake3Homes(layoutOfPackage(environment, "ioquake3-server"), user, "server.oa")));
}

std::optional<GameCandidate> debianQuake3Server(const GameEnvironment& environment)
{
    // Gated on the server starter. Its install stays empty when no Quake III data folder holds
    // packs.
    std::optional<std::filesystem::path> executable = firstExecutable(environment, {"/usr/games/quake3-server"});
    if (!executable)
        return std::nullopt;
    const UserHomeFolders user = serviceUserFolders(systemPath(environment, "/var/games/quake3-server"));
    return candidate("quake3-server", std::move(executable), quake3DataFolder(environment), "baseq3",
                     ioquake3Homes(layoutOfPackage(environment, "ioquake3-server"), user));
}

} // namespace

std::vector<GameCandidate> packagedGames(const GameEnvironment& environment)
{
    std::vector<GameCandidate> games;
    // The order of this list is the order of the returned games.
    for (auto find : {debianIoquake3, debianOpenArena, debianOpenArenaServer, debianQuake3Server}) {
        if (std::optional<GameCandidate> found = find(environment))
            games.push_back(std::move(*found));
    }
    return games;
}

} // namespace korvelin
