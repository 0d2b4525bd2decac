#pragma once
// Reading a map row back in tests: which slots are set, and with what text.

#include "model/MapTable.h"

#include <string>
#include <vector>

namespace korvelin::test {

// The texts of the non-empty bot slots 0..31, in slot order.
inline std::vector<std::string> chosenBots(const MapRow& row)
{
    std::vector<std::string> texts;
    for (std::size_t k = 0; k < kBotRoster.size(); ++k) {
        if (!row.bots[k].empty())
            texts.push_back(row.bots[k]);
    }
    return texts;
}

// The texts of the non-empty type slots 0..4, in slot order.
inline std::vector<std::string> chosenTypes(const MapRow& row)
{
    std::vector<std::string> texts;
    for (std::size_t k = 0; k < kGameTypes.size(); ++k) {
        if (!row.types[k].empty())
            texts.push_back(row.types[k]);
    }
    return texts;
}

} // namespace korvelin::test
