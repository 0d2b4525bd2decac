#pragma once

#include <string>
#include <string_view>

namespace korvelin {

// The frag-limit number rule: drops every space, tab and line feed, reads an
// optional sign, digits with at most one '.', and an optional exponent (E or D
// in either case) from the start, and returns the number as decimal text
// ("25", "-5", "2.5", "0"). Independent of the C locale. A number that is not
// finite or does not fit a double gives "0".
std::string fragLimitNumber(std::string_view text);

// Whether the game can read `number` (a text of fragLimitNumber) as the
// number it is: the game reads an arena's frag limit with atoi (g_bot.c
// G_InitBots), so its whole part must fit a 32-bit int.
bool fragLimitFitsGame(std::string_view number);

} // namespace korvelin
