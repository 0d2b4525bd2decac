#pragma once
// The game's bot roster and game types, in the order of the window's lists.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The bots a player picks from, in the order of the window's list, and the
// bot a new block gets and the toggle falls back to. Without the game's own
// bots: the roster above and Anarki. With them: the game's bots in the order
// it reads them, each name once, and Sarge where the game defines him, else
// the first bot it reads.
class BotChoices {
public:
    static BotChoices roster();
    // `names` as the game reads them (repeats and empty names allowed); the
    // roster when no name is left.
    static BotChoices ofGame(const std::vector<std::string>& names);

    bool fromGame() const { return m_fromGame; }
    const std::vector<std::string>& names() const { return m_names; }
    std::size_t fallbackIndex() const { return m_fallback; }
    const std::string& fallback() const { return m_names.at(m_fallback); }
    // The list index of `name`, compared without regard to case.
    std::optional<std::size_t> indexOf(std::string_view name) const;
    bool defines(std::string_view name) const { return indexOf(name).has_value(); }

private:
    std::vector<std::string> m_names;
    std::size_t m_fallback = 0;
    bool m_fromGame = false;
};

// Roster index of a bot name, compared without regard to case.
std::optional<int> rosterIndex(std::string_view name);
// Game-type index of a script keyword ("ffa" ...), compared without regard to case.
std::optional<int> gameTypeIndexOfKeyword(std::string_view word);

} // namespace korvelin
