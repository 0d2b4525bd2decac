/*
 * Gathers every found game. Each finder's candidates pass through a GameList, which drops engines
 * already seen, picks the homes to list and keeps the first game for each home. The table's homes
 * and the Flatpak homes come last and are added only where they exist. Because of this order, a
 * home already claimed by an installed game is never listed again as a bare known home.
 */
#include "games/GameFinder.h"

#include "games/FlatpakGames.h"
#include "games/GameFolders.h"
#include "games/PackagedGames.h"
#include "games/PathGames.h"
#include "games/SteamGames.h"

#include <algorithm>
#include <iterator>

namespace korvelin {

namespace {

// The homes of the games of the table, whether or not an install uses them.
std::vector<GameCandidate> knownHomes(const GameEnvironment& environment)
{
    // Every table home gets the "ioquake3" engine, the OpenArena ones included, and has no
    // executable or command, so these candidates are never skipped as known executables.
    auto home = [](const char* id, const char* baseFolderName, std::filesystem::path folder) {
        GameCandidate candidate;
        candidate.game.id = id;
        candidate.game.engine = "ioquake3";
        candidate.game.baseFolderName = baseFolderName;
        candidate.homes = {std::move(folder)};
        return candidate;
    };
    const std::filesystem::path data = dataHome(environment);
    std::vector<GameCandidate> homes = {
        home("ioquake3", "baseq3", environment.home / ".q3a"),
        home("ioquake3", "baseq3", data / "Quake3"),
        home("openarena", "baseoa", environment.home / ".openarena"),
        home("openarena", "baseoa", data / ".openarena"),
        home("openarena-engine", "baseoa", data / "OpenArena"),
    };
    for (GameCandidate& flatpak : flatpakHomes(environment))
        homes.push_back(std::move(flatpak));
    return homes;
}

class GameList {
public:
    void add(const GameCandidate& candidate, bool onlyExisting)
    {
        if (candidate.game.executable && knownExecutable(*candidate.game.executable))
            return;
        std::vector<std::filesystem::path> homes;
        std::copy_if(candidate.homes.begin(), candidate.homes.end(), std::back_inserter(homes), isFolder);
        // When no home exists, a finder's candidate keeps its first home so the install still
        // appears with homeExists false; the known homes pass onlyExisting and are dropped
        // instead.
        if (homes.empty() && !onlyExisting && !candidate.homes.empty())
            homes.push_back(candidate.homes.front());
        for (const std::filesystem::path& home : homes)
            addWithHome(candidate.game, home);
        // The executable is recorded after its homes are added, so only a later candidate with the
        // same resolved executable is skipped.
        if (candidate.game.executable)
            executables_.push_back(resolvedPath(*candidate.game.executable));
    }

    std::vector<FoundGame> take() { return std::move(games_); }

private:
    bool knownExecutable(const std::filesystem::path& executable) const
    {
        return std::find(executables_.begin(), executables_.end(), resolvedPath(executable)) != executables_.end();
    }

    void addWithHome(const FoundGame& game, const std::filesystem::path& home)
    {
        const std::filesystem::path resolved = resolvedPath(home);
        // Homes compare by resolved path, so a link and its target count as one home and the
        // earlier game keeps it.
        if (std::find(homes_.begin(), homes_.end(), resolved) != homes_.end())
            return;
        homes_.push_back(resolved);
        FoundGame listed = game;
        listed.home = home;
        listed.homeExists = isFolder(home);
        listed.mods = modFoldersOf(home, listed.baseFolderName);
        games_.push_back(std::move(listed));
    }

    std::vector<FoundGame> games_;
    std::vector<std::filesystem::path> homes_;
    std::vector<std::filesystem::path> executables_;
};

} // namespace

std::vector<FoundGame> findGames(const GameEnvironment& environment)
{
    GameList list;
    for (auto find : {packagedGames, flatpakGames, steamGames, pathGames}) {
        for (const GameCandidate& candidate : find(environment))
            list.add(candidate, false);
    }
    for (const GameCandidate& candidate : knownHomes(environment))
        list.add(candidate, true);
    return list.take();
}

} // namespace korvelin
