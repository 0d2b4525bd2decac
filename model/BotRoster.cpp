/*
 * Finds bot names and game-type keywords in the fixed tables by case-insensitive comparison, and
 * builds the list of bots a player picks from. ofGame keeps each non-empty name in its first
 * spelling, uses the roster when nothing is left, and marks its list as the game's.
 */
#include "model/BotRoster.h"

#include "files/Text.h"

namespace korvelin {

std::optional<int> rosterIndex(std::string_view name)
{
    for (std::size_t k = 0; k < kBotRoster.size(); ++k) {
        if (equalsNoCase(name, kBotRoster[k]))
            return static_cast<int>(k);
    }
    return std::nullopt;
}

BotChoices BotChoices::roster()
{
    BotChoices choices;
    // Not from the game, with fallback index 0: Anarki.
    choices.m_names.assign(kBotRoster.begin(), kBotRoster.end());
    return choices;
}

BotChoices BotChoices::ofGame(const std::vector<std::string>& names)
{
    BotChoices choices;
    for (const std::string& name : names) {
        // The game picks a bot by the first definition of its name
        // (g_bot.c G_GetBotInfoByName, Q_stricmp).
        if (!name.empty() && !choices.defines(name))
            choices.m_names.push_back(name);
    }
    if (choices.m_names.empty())
        return roster();
    choices.m_fromGame = true;
    // Names {"", "sarge", "Keel", "SARGE"} keep "sarge" and "Keel"; indexOf ignores case, so the
    // fallback is index 0.
    choices.m_fallback = choices.indexOf("Sarge").value_or(0);
    return choices;
}

std::optional<std::size_t> BotChoices::indexOf(std::string_view name) const
{
    for (std::size_t k = 0; k < m_names.size(); ++k) {
        if (equalsNoCase(name, m_names[k]))
            return k;
    }
    return std::nullopt;
}

std::optional<int> gameTypeIndexOfKeyword(std::string_view word)
{
    for (std::size_t k = 0; k < kGameTypes.size(); ++k) {
        if (equalsNoCase(word, kGameTypes[k].keyword))
            return static_cast<int>(k);
    }
    return std::nullopt;
}

} // namespace korvelin
