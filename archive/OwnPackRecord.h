#pragma once
// What Korvelin's own pack remembers of the folder it was made for, in its
// entry "korvelin/own-pack.txt" (which also marks a pack as Korvelin's own):
// the game's checksum of every other pack it was made from, so that a pack
// added, changed or removed since is seen, and the player's choices that
// live only in it: the maps whose block is the player's edit, the maps
// hidden, the maps left out because the game could hold no more, and the
// maps the player wants in the menus first (kept across builds).
//
// A text of lines; names are raw bytes, with "%", control bytes and DEL
// written as "%XX". A line Korvelin does not know is passed over, so that
// a later version may add some.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

inline constexpr std::string_view kOwnPackRecordEntry = "korvelin/own-pack.txt";
inline constexpr std::string_view kOwnPackFileName = "~korvelin.pk3";

// Whether a pack's file name is the own pack's, letters compared without
// case: a folder may hold "~korvelin.pk3" and "~KORVELIN.PK3" side by side,
// and the game reads both.
bool isOwnPackFileName(std::string_view fileName);

struct OwnPackRecord {
    struct Pack {
        std::string fileName;
        std::int32_t checksum = 0;
        friend bool operator==(const Pack&, const Pack&) = default;
    };
    std::string base;                      // the game's install folder it was made with; empty: none
    std::vector<Pack> packs;               // in the order written
    std::vector<std::string> editedMaps;   // raw map names
    std::vector<std::string> hiddenMaps;
    std::vector<std::string> leftOutMaps;
    std::vector<std::string> firstMaps;    // the player's favourites, in their order
};

std::string ownPackRecordText(const OwnPackRecord& record);
// Whether the text's first line is the one Korvelin writes: the entry's
// name alone marks nothing, since any pack may carry an entry of that name.
bool isOwnPackRecordText(std::string_view text);
// None when the text is not such a record (its first line says so).
std::optional<OwnPackRecord> parseOwnPackRecord(std::string_view text);

// The maps the own pack leaves out of the menus because the game can hold
// no more, as its record names them: what `own-pack` tells after a build
// and what the doctor reports, one list for both. The game's own maps that
// the pack lists from their ".arena" files count among them: the home
// folder's packs are searched before the install's, so past the ceiling
// they are cut like any other. Each once, in the order they were cut.
std::vector<std::string> mapsLeftOut(const OwnPackRecord& record);

} // namespace korvelin
