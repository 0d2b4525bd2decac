/*
 * Tallies arenas against the arena count limit and both memory pools, with the bots' fixed cost
 * counted in from construction.
 */
#include "archive/GameMemoryCeiling.h"

namespace korvelin {

std::size_t arenaCost(const ArenaBlock& block)
{
    const std::size_t asked = block.info.length() + 10;
    // A 100-byte info string asks 110 bytes, rounded up to 128.
    return (asked + 31) & ~std::size_t(31);
}

GameMemoryCeiling::GameMemoryCeiling(std::size_t bots) : m_botBytes(bots * kBotCost) {}

bool GameMemoryCeiling::roomFor(std::size_t cost) const
{
    const std::size_t bytes = m_arenaBytes + cost + m_botBytes;
    return m_arenas + 1 <= kMaxGameArenas && bytes <= kGameMemoryPool - kGamePoolForTheMap
        && bytes <= kMenuMemoryPool - kMenuPoolMargin;
}

bool GameMemoryCeiling::take(const ArenaBlock& block)
{
    if (!roomFor(arenaCost(block)))
        return false;
    ++m_arenas;
    m_arenaBytes += arenaCost(block);
    return true;
}

} // namespace korvelin
