#pragma once
// Sorting an archive's entries by kind: its maps, its arena scripts, its
// arenas files and its level shots. Only entries directly inside "maps",
// "scripts" and "levelshots" count; the folder is compared in upper case,
// "\" counting as "/".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

// The lists of entries that matter in one archive. Entry paths are raw
// bytes, exactly as the archive holds them (show them through
// utf8FromLatin1); map names are UTF-8.
struct EntryLists {
    // Map entries and their map names, in one order (by map name without
    // regard to case, then by entry path), so item i of both is the same map.
    std::vector<std::string> mapEntries;
    std::vector<std::string> mapNames;
    std::vector<std::string> scriptEntries;     // "…arena", sorted without regard to case
    std::vector<std::string> arenasFileEntries; // "arena…", in the archive's order
    std::vector<std::string> levelShotEntries;  // sorted without regard to case

    // Position of each list item in the archive's directory, parallel to the
    // entry lists above (so a duplicated name is still told apart).
    std::vector<std::uint64_t> mapIndices;
    std::vector<std::uint64_t> scriptIndices;
    std::vector<std::uint64_t> arenasIndices;
    std::vector<std::uint64_t> levelShotIndices;
};

// A map's name from its entry's file name: the file name less its last four
// characters (".bsp"); empty when the file name is shorter than that.
std::string mapNameOfFileName(std::string_view fileName);

// The name a level shot pairs by: its file name less its last four
// characters (".jpg", ".tga"); empty when the file name is shorter.
std::string bareNameOfFileName(std::string_view fileName);

class EntryClassifier {
public:
    // One entry as the zip reader reports it: `folder` as the archive spells
    // it ("maps/", "Maps\", "" at the top, "maps/sub/" deeper), `fileName`
    // the rest (empty for a folder entry), `index` its position in
    // the archive. Four independent tests, so one entry can land in two lists:
    //   MAPS/ and a name ending in BSP        -> a map (mapEntries, mapNames)
    //   SCRIPTS/ and a name ending in ARENA   -> a script (scriptEntries)
    //   SCRIPTS/ and a name beginning ARENA   -> an arenas file (arenasFileEntries)
    //   LEVELSHOTS/ and any name              -> a level shot (levelShotEntries)
    // A map whose name is empty or only spaces ("maps/.bsp") is no map: the
    // game cannot start it and its script would have no name.
    void addEntry(std::string_view fileName, std::string_view folder, std::uint64_t index);

    // The lists in their orders.
    EntryLists lists() const;

private:
    struct Item {
        std::string path;
        std::uint64_t index;
    };
    struct MapItem {
        std::string path;
        std::string name;
        std::uint64_t index;
    };
    std::vector<MapItem> m_maps;
    std::vector<Item> m_scripts;
    std::vector<Item> m_arenas;
    std::vector<Item> m_levelShots;
};

} // namespace korvelin
