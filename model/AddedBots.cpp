/*
 * Splits a bots value at spaces alone, keeping repeats and dropping any word equal to
 * kMissingValue.
 */
#include "model/AddedBots.h"

#include "model/ArenaScript.h"

namespace korvelin {

std::vector<std::string_view> botsTheGameAdds(std::string_view botsValue)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < botsValue.size()) {
        while (at < botsValue.size() && botsValue[at] == ' ')
            ++at;
        const std::size_t begin = at;
        while (at < botsValue.size() && botsValue[at] != ' ')
            ++at;
        // The length test drops the empty run after trailing spaces: "a  b a " gives "a", "b",
        // "a".
        if (at > begin && botsValue.substr(begin, at - begin) != kMissingValue)
            words.push_back(botsValue.substr(begin, at - begin));
    }
    return words;
}

} // namespace korvelin
