#pragma once
// Which game a folder belongs to, and the sizes of the name lists its
// modules fill with FS_GetFileList("scripts", ...): a list stops at the
// first name for which used + length + 1 + 1 < size fails, and the scripts
// past it are never read.
// - The game module lists ".arena" and ".bot" files into 1024 bytes
//   everywhere (game/g_bot.c G_LoadArenas, G_LoadBots).
// - The menus list ".arena" files into 1024 bytes in id's 1.32 modules,
//   4096 in ioquake3's q3_ui and Team Arena ui (ui_gameinfo.c
//   UI_LoadArenas), 8192 in baseq3a's q3_ui and 20480 in OpenArena's, and
//   ".bot" files into 1024 (2048 in baseq3a's).
// OpenArena ships its own modules, so its sizes are known; Quake III and
// Team Arena run whichever modules the player installed (id's, those of
// ioquake3 or of baseq3a), so their lists are judged by the strictest.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace korvelin {

enum class GameKind {
    Unknown,
    Baseq3,      // Quake III Arena
    Missionpack, // Team Arena
    Baseoa,      // OpenArena
};

// "baseq3", "missionpack", "baseoa"; empty for Unknown.
std::string_view gameKindName(GameKind game);

struct GameListLimits {
    std::size_t gameArenas = 1024; // the game module's list of ".arena" files
    std::size_t menuArenas = 1024; // the menus'
    std::size_t gameBots = 1024;   // the game module's list of ".bot" files
    std::size_t menuBots = 1024;   // the menus'
    // The running modules cannot be known: the sizes are the strictest.
    bool strictest = true;
};

GameListLimits listLimitsOf(GameKind game);

// The game of `folder`: by its name or that of `base` (the install folder),
// else by the game's own packs in either: OpenArena's named "pak<n>-*.pk3",
// Team Arena's "pak0.pk3" holding its menu files ("ui/main.menu"), Quake
// III's "pak0.pk3" holding its first map.
GameKind gameOfFolder(const std::filesystem::path& folder,
                      const std::optional<std::filesystem::path>& base = std::nullopt);

// Whether `base`, given as the game's install folder, is `folder` itself, a
// folder above it or one inside it (links resolved): the game would then
// search packs twice, and Korvelin would take the player's packs for the
// install's or write a pack where it reads the install.
bool baseOverlapsFolder(const std::filesystem::path& folder, const std::filesystem::path& base);

} // namespace korvelin
