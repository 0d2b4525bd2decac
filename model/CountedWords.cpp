/*
 * Joins a count and the word form it takes, by English or Polish rules.
 */
#include "model/CountedWords.h"

namespace korvelin {

std::string countedEnglish(std::size_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string countedPolish(std::size_t count, std::string_view one, std::string_view few,
                          std::string_view many)
{
    const std::size_t lastTwo = count % 100;
    const std::size_t last = count % 10;
    std::string_view word = many;
    // Only exactly 1 takes the one-form: 22 gives few, 12 and 112 give many, and 21 and 101 give
    // many too.
    if (count == 1)
        word = one;
    else if (last >= 2 && last <= 4 && !(lastTwo >= 12 && lastTwo <= 14))
        word = few;
    return std::to_string(count) + " " + std::string(word);
}

} // namespace korvelin
