#pragma once
// Packs of a game folder for the doctor's and fix's tests: a map's files
// and its block, and lists of entries joined into one pack.

#include "EngineFixtures.h"

#include <string>
#include <vector>

namespace korvelin::test {

// A map's file, its bot navigation and its level shot.
inline std::vector<FixtureEntry> mapFiles(const std::string& map)
{
    return {{"maps/" + map + ".bsp", "IBSP"}, {"maps/" + map + ".aas", "AAS"},
            {"levelshots/" + map + ".tga", "TGA"}};
}

// A block for `map` with a long name of its own and a bot the game defines.
inline std::string arena(const std::string& map)
{
    return block(map, map + " long", "sarge");
}

inline std::vector<FixtureEntry> joined(std::vector<std::vector<FixtureEntry>> parts)
{
    std::vector<FixtureEntry> all;
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace korvelin::test
