#pragma once
// How many arenas the game can hold at once, counted as ioquake3's baseq3
// modules count them, the strictest of the modules a folder may run:
// - MAX_ARENAS (1024): the game module and the menus keep no more
//   (game/g_bot.c G_ParseInfos, q3_ui/ui_gameinfo.c UI_ParseInfos: "Max
//   infos exceeded");
// - the game module's memory pool (game/g_mem.c POOLSIZE, 256 KB), which
//   the map's entities fill first (G_SpawnEntitiesFromString), then the
//   bots and the arenas (G_InitBots); past it G_Alloc stops the game;
// - the menus' pool (q3_ui/ui_gameinfo.c POOLSIZE, 128 KB): the arenas,
//   then the bots.
// Each arena costs its info string plus 10 bytes ("\\num\\" and four
// digits, and the end), rounded up to 32 (G_Alloc, UI_Alloc).

#include "model/ArenaScript.h"

#include <cstddef>

namespace korvelin {

inline constexpr std::size_t kMaxGameArenas = 1024;
inline constexpr std::size_t kGameMemoryPool = 256 * 1024;
inline constexpr std::size_t kMenuMemoryPool = 128 * 1024;
// Left to the map's entities in the game module's pool: a large map's
// spawn strings take tens of kilobytes.
inline constexpr std::size_t kGamePoolForTheMap = 96 * 1024;
// Left over in the menus' pool, for what a module may allocate besides.
inline constexpr std::size_t kMenuPoolMargin = 8 * 1024;
// What one bot is counted at: its info string (name, model, skill file,
// colours …) with the allocation's rounding, as the game's own bots run.
inline constexpr std::size_t kBotCost = 256;

// What one block costs in either pool.
std::size_t arenaCost(const ArenaBlock& block);

// The arenas and bots taken so far, and whether one more arena fits.
class GameMemoryCeiling {
public:
    explicit GameMemoryCeiling(std::size_t bots);
    // Counts the arena in when it fits every limit; false (and nothing
    // counted) when it does not.
    bool take(const ArenaBlock& block);
    // Whether one more arena of `cost` bytes would fit.
    bool roomFor(std::size_t cost) const;
    std::size_t arenas() const { return m_arenas; }

private:
    std::size_t m_arenas = 0;
    std::size_t m_arenaBytes = 0;
    std::size_t m_botBytes = 0;
};

} // namespace korvelin
