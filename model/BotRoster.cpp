#include "model/BotRoster.h"

#include "model/Text.h"

namespace korvelin {

std::optional<int> rosterIndex(std::string_view name)
{
    for (std::size_t k = 0; k < kBotRoster.size(); ++k) {
        if (equalsNoCase(name, kBotRoster[k]))
            return static_cast<int>(k);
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
