#pragma once
// The game's bot roster and game types, in the order of the window's lists.

#include <array>
#include <optional>
#include <string_view>

namespace korvelin {

inline constexpr std::array<std::string_view, 32> kBotRoster = {
    "Anarki", "Angel",   "Biker",  "Bitterman", "Bones",  "Cadavre", "Crash",  "Daemia",
    "Doom",   "Gorre",   "Grunt",  "Hossman",   "Hunter", "Keel",    "Klesk",  "Lucy",
    "Major",  "Mynx",    "Orbb",   "Patriot",   "Phobos", "Ranger",  "Razor",  "Sarge",
    "Slash",  "Sorlag",  "Stripe", "TankJr",    "Uriel",  "Visor",   "Wrack",  "Xaero",
};

struct GameType {
    std::string_view caption; // what the list shows, in both languages
    std::string_view keyword; // the game's word for it in an arena script
};

inline constexpr std::array<GameType, 5> kGameTypes = {{
    {"Free for all", "ffa"},
    {"Tourney", "tourney"},
    {"Team", "team"},
    {"Ctf", "ctf"},
    {"Single", "single"},
}};

inline constexpr int kBotSlotCount = 33;  // slot 32 has no roster entry
inline constexpr int kTypeSlotCount = 6;  // slot 5 has no game type

// Roster index of a bot name, compared without regard to case.
std::optional<int> rosterIndex(std::string_view name);
// Game-type index of a script keyword ("ffa" ...), compared without regard to case.
std::optional<int> gameTypeIndexOfKeyword(std::string_view word);

} // namespace korvelin
