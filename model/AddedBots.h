#pragma once
// The bots the game adds for an arena: its "bots" value parted at spaces
// alone, in order, a name given twice added twice (game/g_bot.c
// G_SpawnBots sends one "addbot" per word).

#include <string_view>
#include <vector>

namespace korvelin {

// The words of `botsValue` as G_SpawnBots parts them; a value that is the
// parser's mark of a missing value ("<NULL>") names no bot.
std::vector<std::string_view> botsTheGameAdds(std::string_view botsValue);

} // namespace korvelin
