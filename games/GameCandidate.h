#pragma once
// A game found before its home is chosen: the finders of each kind of
// install fill these, and findGames picks the homes that exist.

#include "games/FoundGame.h"

#include <filesystem>
#include <vector>

namespace korvelin {

struct GameCandidate {
    // Everything but the home, its mods and homeExists.
    FoundGame game;
    // The homes this build may use, the one it uses first: each that exists
    // is listed; when none does, the first is, marked missing.
    std::vector<std::filesystem::path> homes;
};

} // namespace korvelin
