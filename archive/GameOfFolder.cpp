#include "archive/GameOfFolder.h"

#include "archive/GameSearchOrder.h"
#include "archive/PackScripts.h"
#include "archive/zip/ZipArchive.h"
#include "files/Text.h"

#include <string>
#include <system_error>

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

GameKind gameOfPacks(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error)
        return GameKind::Unknown;
    std::optional<std::filesystem::path> pak0Path;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        const std::string name = asciiLowerCopy(it->path().filename().string());
        if (!isGameOwnPack(name))
            continue;
        if (name.size() > 8)
            return GameKind::Baseoa; // "pak<n>-<what>.pk3"
        if (name == "pak0.pk3")
            pak0Path = it->path();
    }
    if (!pak0Path)
        return GameKind::Unknown;
    ZipArchive pak0;
    if (!pak0.open(*pak0Path))
        return GameKind::Unknown;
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
    if (game == GameKind::Baseoa) {
        limits.menuArenas = 20 * 1024; // OpenArena q3_ui/ui_gameinfo.c UI_LoadArenas
        limits.strictest = false;
    }
    return limits;
}

GameKind gameOfFolder(const std::filesystem::path& folder, const std::optional<std::filesystem::path>& base)
{
    for (const GameKind named : {gameNamed(folder), base ? gameNamed(*base) : GameKind::Unknown}) {
        if (named != GameKind::Unknown)
            return named;
    }
    if (const GameKind byPacks = gameOfPacks(folder); byPacks != GameKind::Unknown)
        return byPacks;
    return base ? gameOfPacks(*base) : GameKind::Unknown;
}

} // namespace korvelin
