#pragma once
// Game folders for the doctor's and fix's tests: a map's files and its
// block, lists of entries joined into one pack, the game's install folder,
// a player's folder beside it, and the doctor's findings as sortable lines.

#include "EngineFixtures.h"

#include "archive/FolderDoctor.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <string>
#include <vector>

namespace korvelin::test {

struct Pack {
    std::string name;
    std::vector<FixtureEntry> entries;
};

// A map's file, its bot navigation and its level shot; `bsp` is the map
// file's bytes.
inline std::vector<FixtureEntry> mapFiles(const std::string& map, const std::string& bsp = "IBSP")
{
    return {{"maps/" + map + ".bsp", bsp}, {"maps/" + map + ".aas", "AAS"},
            {"levelshots/" + map + ".tga", "TGA"}};
}

// A block for `map` with a long name (its own by default) and a bot the game
// defines.
inline std::string arena(const std::string& map, const std::string& longName = "")
{
    return block(map, longName.empty() ? map + " long" : longName, "sarge");
}

inline std::vector<FixtureEntry> joined(std::vector<std::vector<FixtureEntry>> parts)
{
    std::vector<FixtureEntry> all;
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The game's own pack: its maps q3dm1 and q3dm2 listed in its arenas file,
// and the bots `botsFile` defines.
inline Pack gamePack(const std::string& botsFile = "{\nname Sarge\n}\n")
{
    return {"pak0.pk3", joined({mapFiles("q3dm1"), mapFiles("q3dm2"),
                                {{"scripts/arenas.txt", arena("q3dm1") + arena("q3dm2")},
                                 {"scripts/bots.txt", botsFile}}})};
}

// A player's folder ("home") and the game's install folder ("base") side by
// side in a scratch folder, each holding the packs given.
struct GameFolders {
    ScratchFolder scratch;
    fs::path home = scratch / "home";
    fs::path base = scratch / "base";

    GameFolders(const std::vector<Pack>& basePacks, const std::vector<Pack>& homePacks)
    {
        fs::create_directories(home);
        fs::create_directories(base);
        for (const Pack& pack : basePacks)
            buildZip(base / pack.name, pack.entries);
        for (const Pack& pack : homePacks)
            buildZip(home / pack.name, pack.entries);
    }
};

// A table case's name as the test runner prints it: its words joined by "_".
inline std::string caseName(std::string_view words)
{
    std::string name;
    for (const char c : words)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

inline std::vector<std::string> sorted(std::vector<std::string> items)
{
    std::sort(items.begin(), items.end());
    return items;
}

// "kind archive map" for each problem, " (fix)" after those fix mends when
// `markFixable`; sorted.
inline std::vector<std::string> describe(const std::vector<FolderProblem>& problems, bool markFixable = false)
{
    std::vector<std::string> out;
    for (const FolderProblem& p : problems)
        out.push_back(std::string(problemKindName(p.kind)) + " " + p.archive + " " + p.map
                      + (markFixable && p.fix ? " (fix)" : ""));
    return sorted(std::move(out));
}

// The map key of every block the game reads, sorted, a key read twice
// listed twice.
inline std::vector<std::string> readKeys(const FolderReading& reading)
{
    std::vector<std::string> keys;
    for (const auto& [key, place] : reading.blocks)
        keys.push_back(key);
    return sorted(std::move(keys));
}

} // namespace korvelin::test
