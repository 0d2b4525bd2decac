/*
 * Chooses among found games: which game owns a folder, where a game's player packs go, and which
 * base folder to open on. gameHoldingFolder runs deepestHolder over homes and then over installs;
 * the other functions check each game's home and base folder name against the file system.
 */
#include "games/GameChoice.h"

#include "games/GameFolders.h"

#include <iterator>

namespace korvelin {

namespace {

// The game whose folder (as `folderOf` names it) holds `folder`; of two
// nested ones, the inner, so that a home inside another's names its own game.
template <typename FolderOf>
std::optional<FoundGame> deepestHolder(const std::vector<FoundGame>& games, const std::filesystem::path& folder,
                                       FolderOf folderOf)
{
    const FoundGame* holder = nullptr;
    std::ptrdiff_t holderDepth = -1;
    for (const FoundGame& game : games) {
        const std::optional<std::filesystem::path> outer = folderOf(game);
        if (!outer || !folderHolds(*outer, folder))
            continue;
        const std::filesystem::path resolved = resolvedPath(*outer);
        // Depth is the number of path elements of the resolved outer folder, so "/home/a/.q3a" (4)
        // beats "/home/a" (3); because the test is strictly greater, a tie keeps the first game
        // listed.
        const std::ptrdiff_t depth = std::distance(resolved.begin(), resolved.end());
        if (depth > holderDepth) {
            holder = &game;
            holderDepth = depth;
        }
    }
    return holder != nullptr ? std::optional<FoundGame>(*holder) : std::nullopt;
}

} // namespace

std::optional<FoundGame> gameHoldingFolder(const std::vector<FoundGame>& games,
                                           const std::filesystem::path& folder)
{
    // A home match wins even over a deeper install match; installs are only looked at when no home
    // holds the folder.
    if (auto byHome = deepestHolder(games, folder, [](const FoundGame& game) { return std::optional(game.home); }))
        return byHome;
    return deepestHolder(games, folder, [](const FoundGame& game) { return game.install; });
}

std::optional<std::filesystem::path> playersFolderOf(const FoundGame& game)
{
    if (isFolder(game.home / game.baseFolderName))
        return game.home / game.baseFolderName;
    if (isFolder(game.home))
        return game.home;
    return std::nullopt;
}

std::optional<std::filesystem::path> playersFolderOfGame(const std::vector<FoundGame>& games, std::string_view id)
{
    for (const FoundGame& game : games) {
        if (game.id != id)
            continue;
        // A game of this id with no existing folder is passed over, so a later game with the same
        // id can still answer.
        if (std::optional<std::filesystem::path> folder = playersFolderOf(game))
            return folder;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> preferredGameFolder(const std::vector<FoundGame>& games)
{
    std::optional<std::filesystem::path> preferred;
    std::optional<std::filesystem::file_time_type> preferredChange;
    for (const FoundGame& game : games) {
        const std::filesystem::path base = game.home / game.baseFolderName;
        if (!holdsPacks(base))
            continue;
        const std::optional<std::filesystem::file_time_type> changed = newestPackChange(base);
        // The first base folder holding packs is taken even without a time; a later one replaces
        // it only when its own time is known and is newer, or when the current choice has no time.
        if (!preferred || (changed && (!preferredChange || *changed > *preferredChange))) {
            preferred = base;
            preferredChange = changed;
        }
    }
    return preferred;
}

} // namespace korvelin
