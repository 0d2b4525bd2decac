/*
 * Tells a folder's game first by its name or the base folder's name, then by looking into the
 * game's first pack. A "pak<n>-<what>.pk3" name means OpenArena; otherwise "pak0.pk3" is opened
 * and searched for Team Arena's menu file, then for Quake III's first map. Also gives each game
 * its list sizes, and checks whether two folders nest.
 */
#include "archive/GameOfFolder.h"

#include "archive/GameSearchOrder.h"
#include "archive/PackScripts.h"
#include "archive/zip/ZipArchive.h"
#include "files/Text.h"

#include <iterator>
#include <string>

#include <dirent.h>

namespace korvelin {

namespace {

GameKind gameNamed(const std::filesystem::path& folder)
{
    const std::string name = asciiLowerCopy(folderOwnName(folder));
    if (name == "baseq3")
        return GameKind::Baseq3;
    if (name == "missionpack")
        return GameKind::Missionpack;
    if (name == "baseoa")
        return GameKind::Baseoa;
    return GameKind::Unknown;
}

// The name of the game's first pack in `folder`: "pak0.pk3" in any case,
// or OpenArena's "pak<n>-<what>.pk3" (then `openArena`); empty when none.
std::string gamePackName(const std::filesystem::path& folder, bool& openArena)
{
    // Cleared first, so a folder that cannot be listed or has no game pack reports no OpenArena.
    openArena = false;
    // Read with readdir: a collector's folder holds thousands of names,
    // passed over by their first letters, none made into a path.
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr)
        return {};
    std::string pak0;
    while (const dirent* item = ::readdir(listing)) {
        const std::string_view fileName(item->d_name);
        if (!startsWithNoCase(fileName, "pak"))
            continue;
        const std::string name = asciiLowerCopy(fileName);
        if (!isGameOwnPack(name))
            continue;
        // Only names isGameOwnPack accepts get here: one longer than "pak0.pk3" is taken as
        // OpenArena's kind and ends the search. An exact "pak0.pk3" is kept, but the listing goes
        // on, since an OpenArena pack may still follow.
        if (name.size() > 8) {
            openArena = true;
            // Kept in its case on disk, since the pack is opened by this name.
            pak0 = fileName;
            break;
        }
        if (name == "pak0.pk3")
            pak0 = fileName;
    }
    ::closedir(listing);
    return pak0;
}

GameKind gameOfPacks(const std::filesystem::path& folder)
{
    bool openArena = false;
    const std::string pak0Name = gamePackName(folder, openArena);
    if (openArena)
        return GameKind::Baseoa; // "pak<n>-<what>.pk3"
    if (pak0Name.empty())
        return GameKind::Unknown;
    ZipArchive pak0;
    if (!pak0.open(folder / pak0Name))
        return GameKind::Unknown;
    // The menu file is looked for before the map, so a pak0 holding both counts as Team Arena.
    if (pak0.find("ui/main.menu") != nullptr)
        return GameKind::Missionpack;
    if (pak0.find("maps/q3dm1.bsp") != nullptr)
        return GameKind::Baseq3;
    return GameKind::Unknown;
}

} // namespace

std::string_view gameKindName(GameKind game)
{
    switch (game) {
    case GameKind::Baseq3: return "baseq3";
    case GameKind::Missionpack: return "missionpack";
    case GameKind::Baseoa: return "baseoa";
    case GameKind::Unknown: break;
    }
    return {};
}

GameListLimits listLimitsOf(GameKind game)
{
    GameListLimits limits;
    // Only OpenArena's menu list is known to be larger; every other game keeps the strictest
    // defaults.
    if (game == GameKind::Baseoa) {
        limits.menuArenas = 20 * 1024; // OpenArena q3_ui/ui_gameinfo.c UI_LoadArenas
        limits.strictest = false;
    }
    return limits;
}

GameKind gameOfFolder(const std::filesystem::path& folder, const std::optional<std::filesystem::path>& base)
{
    // Names are tried first, folder before base, so a folder named "baseq3" is Quake III whatever
    // its packs hold; packs are opened only when neither name is known.
    for (const GameKind named : {gameNamed(folder), base ? gameNamed(*base) : GameKind::Unknown}) {
        if (named != GameKind::Unknown)
            return named;
    }
    // Packs too are tried in the folder first, then in the base folder.
    if (const GameKind byPacks = gameOfPacks(folder); byPacks != GameKind::Unknown)
        return byPacks;
    return base ? gameOfPacks(*base) : GameKind::Unknown;
}

bool baseOverlapsFolder(const std::filesystem::path& folder, const std::filesystem::path& base)
{
    std::error_code error;
    const std::filesystem::path a = std::filesystem::weakly_canonical(std::filesystem::absolute(folder, error), error);
    const std::filesystem::path b = std::filesystem::weakly_canonical(std::filesystem::absolute(base, error), error);
    const auto within = [](const std::filesystem::path& inner, const std::filesystem::path& outer) {
        // Components are compared in step while walking `outer`; `inner` equal to `outer` also
        // returns true.
        auto i = inner.begin();
        for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
            // "/games/" ends in an empty component, so it still holds "/games/baseq3".
            if (o->empty() && std::next(o) == outer.end())
                return true; // a trailing "/"
            if (i == inner.end() || *i != *o)
                return false;
        }
        return true;
    };
    // Either direction counts, so `base` above, below or equal to `folder` all overlap.
    return within(a, b) || within(b, a);
}

} // namespace korvelin
