#pragma once
// The Steam libraries of the player, from Steam's own list of them.

#include "games/GameEnvironment.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace korvelin {

// The library folders that a "libraryfolders.vdf" names: the "path" value
// of each entry, and in the older layout the value of each numbered key
// ("1" "/mnt/games/SteamLibrary"). Keyvalues text: quoted or bare tokens,
// braces, "//" comments, backslash escapes in quotes.
std::vector<std::filesystem::path> libraryFoldersIn(std::string_view vdfText);

// Every Steam library of the player, each once (by its resolved path): the
// Steam folders themselves ("~/.steam/steam", "~/.local/share/Steam",
// "$XDG_DATA_HOME/Steam") and the libraries their
// "steamapps/libraryfolders.vdf" lists, in that order.
std::vector<std::filesystem::path> steamLibraries(const GameEnvironment& environment);

} // namespace korvelin
