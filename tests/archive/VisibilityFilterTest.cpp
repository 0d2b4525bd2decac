/*
 * Checks the filter that keeps or drops map archives by whether arena scripts name their maps. A
 * table of archive kinds drives it. Each kind is loaded alone under both choices, then all are
 * written into one folder to check which archives a walk keeps, in what order, and with which long
 * name. Further tests time a folder of 500 archives, walk a given list of names and report those
 * that cannot be read, and check that cached results give the same answers while a change that
 * keeps size and time is still seen.
 */
#include "archive/VisibilityFilter.h"

#include "CacheFixtures.h"
#include "EngineFixtures.h"
#include "support/ArchivePrinters.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace korvelin;
using namespace korvelin::test;

namespace {

struct Kind {
    std::string name;
    std::vector<FixtureEntry> entries; // empty: not a zip archive at all
    bool keptByVisible;
    bool keptByNotVisible;
};

// The order matters: the folder test names the files p0 to p7 by index, so its expected lists (p3
// and p5 visible; p2, p4, p6 and p7 hidden) follow from the rows as listed here.
std::vector<Kind> kinds()
{
    return {
        {"no maps", {{"textures/a.tga", "x"}, {"scripts/a.arena", block("a", "A")}}, false, false},
        {"not a zip", {}, false, false},
        {"two maps, one script", {{"maps/a.bsp", "x"}, {"maps/b.bsp", "x"},
                                   {"scripts/a.arena", block("a", "A")}}, false, true},
        {"two maps, two scripts", {{"maps/a.bsp", "x"}, {"maps/b.bsp", "x"},
                                    {"scripts/a.arena", block("a", "A")},
                                    {"scripts/b.arena", block("b", "B")}}, true, false},
        {"only an arenas file", {{"maps/a.bsp", "x"},
                                  {"scripts/arenas.txt", block("a", "A")}}, false, true},
        {"one shared script for both maps", {{"maps/a.bsp", "x"}, {"maps/b.bsp", "x"},
                                              {"scripts/pack.arena", block("a", "A") + block("b", "B")}},
         true, false},
        // As many scripts as maps, but one names another map: by name, a is hidden.
        {"scripts naming other maps", {{"maps/a.bsp", "x"}, {"maps/b.bsp", "x"},
                                        {"scripts/b.arena", block("b", "B")},
                                        {"scripts/x.arena", block("x", "X")}}, false, true},
        {"own script naming no map", {{"maps/a.bsp", "x"},
                                       {"scripts/a.arena", "longname \"A\"\r\n"}}, false, true},
    };
}

// An empty entry list stands for a file that is not a zip, so plain bytes are written instead of
// an archive.
void writeKind(const fs::path& file, const Kind& kind)
{
    if (kind.entries.empty())
        writeBytes(file, "no zip here");
    else
        buildZip(file, kind.entries);
}

} // namespace

TEST(VisibilityFilter, KeepsOrDropsEachKindOfArchive)
{
    ScratchFolder scratch;
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        // The same path is reused, so each kind overwrites the previous one before it is loaded.
        const auto file = scratch / "pack.pk3";
        writeKind(file, kind);
        const Loaded loaded = loadPack(file, nullptr, /*filterPass=*/true);
        EXPECT_EQ(filterKeeps(loaded.archive, VisibilityChoice::Visible), kind.keptByVisible);
        EXPECT_EQ(filterKeeps(loaded.archive, VisibilityChoice::NotVisible), kind.keptByNotVisible);
    }
}

TEST(VisibilityFilter, WalksAFolderInListOrderWithTheFirstLongName)
{
    ScratchFolder scratch;
    const auto all = kinds();
    for (std::size_t k = 0; k < all.size(); ++k)
        writeKind(scratch / ("p" + std::to_string(k) + ".pk3"), all[k]);
    // By its contents this archive would pass the Visible choice, yet it is in neither expected
    // list, so the walk leaves a file of this name out.
    buildZip(scratch / "PAK0.PK3", {{"maps/q3dm1.bsp", "x"}, {"scripts/q3dm1.arena", block("q3dm1", "Q")}});
    // The upper-case extension is still walked. Its first long name comes from scripts/y.arena,
    // the script listed first, even though maps/z.bsp is the first map.
    buildZip(scratch / "a.PK3", {{"maps/z.bsp", "x"}, {"maps/y.bsp", "x"},
                                 {"scripts/y.arena", block("y", "Why Not")},
                                 {"scripts/z.arena", block("z", "Zed")}});

    std::vector<std::string> visible;
    for (const KeptArchive& kept : filterFolder(scratch.path(), VisibilityChoice::Visible, kNoName))
        visible.push_back(kept.name + "\t" + kept.firstLongName);
    // The expected order puts a.PK3 first, and each name is paired with the long name of its first
    // script.
    EXPECT_EQ(visible, (std::vector<std::string>{"a.PK3\tWhy Not", "p3.pk3\tA", "p5.pk3\tA"}));

    std::vector<std::string> hidden;
    for (const KeptArchive& kept : filterFolder(scratch.path(), VisibilityChoice::NotVisible, kNoName))
        hidden.push_back(kept.name);
    EXPECT_EQ(hidden, (std::vector<std::string>{"p2.pk3", "p4.pk3", "p6.pk3", "p7.pk3"}));
}

TEST(VisibilityFilter, FiveHundredSmallArchivesFilterQuickly)
{
    ScratchFolder scratch;
    for (int i = 0; i < 500; ++i) {
        const std::string map = "m" + std::to_string(i);
        std::vector<FixtureEntry> entries = {{"maps/" + map + ".bsp", noiseBytes(2000, i)},
                                             {"levelshots/" + map + ".jpg", noiseBytes(3000, i)}};
        // Only even indices get a script naming their map, so exactly 250 of the 500 archives pass
        // Visible.
        if (i % 2 == 0)
            entries.push_back({"scripts/" + map + ".arena", block(map, "Map " + map)});
        buildZip(scratch / (map + ".pk3"), entries);
    }
    // Only the filtering is timed, not the building of the archives above.
    const auto start = std::chrono::steady_clock::now();
    const auto kept = filterFolder(scratch.path(), VisibilityChoice::Visible, kNoName);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(kept.size(), 250u);
    // Well under a second in a release build; the bound leaves room for sanitizers.
    EXPECT_LT(took, std::chrono::seconds(3))
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

TEST(VisibilityFilter, WalksTheNamesGivenInTheirOrderAndTellsWhichCannotBeRead)
{
    // The window walks the list it shows: names out of the folder's order,
    // one that is gone since, and an archive of the folder it does not show.
    ScratchFolder scratch;
    buildZip(scratch / "a.pk3", {{"maps/a.bsp", "x"}, {"scripts/a.arena", block("a", "Alpha")}});
    buildZip(scratch / "b.pk3", {{"maps/b.bsp", "x"}, {"scripts/b.arena", block("b", "Bravo")}});
    buildZip(scratch / "c.pk3", {{"maps/c.bsp", "x"}, {"scripts/c.arena", block("c", "Charlie")}});
    buildZip(scratch / "d.pk3", {{"maps/d.bsp", "x"}});

    // Counts each archive the walk announces; all four given names are announced, the missing one
    // included.
    int archivesAnnounced = 0;
    const FilterWalk walk =
        filterArchivesWithUnread(scratch.path(), {"b.pk3", "gone.pk3", "d.pk3", "a.pk3"}, VisibilityChoice::Visible,
                                 kNoName, [&archivesAnnounced] { ++archivesAnnounced; });

    std::vector<std::string> kept;
    for (const KeptArchive& archive : walk.kept)
        kept.push_back(archive.name + "\t" + archive.firstLongName);
    // d.pk3 has no script and is dropped. c.pk3 is never walked because it is not in the list. The
    // kept archives follow the given order, b before a.
    EXPECT_EQ(kept, (std::vector<std::string>{"b.pk3\tBravo", "a.pk3\tAlpha"}));
    ASSERT_EQ(walk.unread.size(), 1u);
    EXPECT_EQ(walk.unread[0].name, "gone.pk3");
    // A file that is gone is listed as unread, but its problem tests false.
    EXPECT_FALSE(walk.unread[0].problem);
    EXPECT_EQ(archivesAnnounced, 4);
}

// The filter takes what an unchanged archive held from the cache: the same
// archives are kept, each with its long name, whichever choice is made;
// a change that puts the size and modification time back is seen; a
// damaged cache changes no answer.
TEST(VisibilityFilter, TakesUnchangedArchivesFromTheCacheAndSeesEveryChange)
{
    ScratchFolder scratch;
    const fs::path folder = scratch / "packs";
    fs::create_directories(folder);
    CacheHome cacheHome(scratch / "cache");
    std::vector<fs::path> files;
    for (const Kind& kind : kinds()) {
        files.push_back(folder / (kind.name + ".pk3"));
        writeKind(files.back(), kind);
    }
    buildZip(folder / "shown.pk3", {{"maps/mapa.bsp", "x"}, {"scripts/mapa.arena", block("mapa", "Long A")}});
    files.push_back(folder / "shown.pk3");
    waitUntilSettled(files);

    // Runs both choices and puts every kept and unread archive on one list, with "--" between the
    // choices, so an archive that moves from one choice to the other changes the result.
    const auto walks = [&] {
        std::vector<std::string> out;
        for (const VisibilityChoice choice : {VisibilityChoice::Visible, VisibilityChoice::NotVisible}) {
            // "no name" is the long name given to a kept archive that has none; shown.pk3 gets it
            // after its map is renamed.
            const FilterWalk walk = filterFolderWithUnread(folder, choice, "no name");
            for (const KeptArchive& kept : walk.kept)
                out.push_back(kept.name + " " + kept.firstLongName);
            for (const UnreadArchive& unread : walk.unread)
                out.push_back("unread " + unread.name);
            out.emplace_back("--");
        }
        return out;
    };
    const std::vector<std::string> first = walks();
    // The second walk matches the first, so whatever it takes from the cache gives the same
    // answers.
    EXPECT_EQ(walks(), first);
    EXPECT_NE(std::find(first.begin(), first.end(), "shown.pk3 Long A"), first.end());
    const fs::path cacheFile = fs::directory_iterator(scratch / "cache" / "korvelin")->path();
    // Cutting the cache file to its first 40 bytes damages it; the walk that follows must still
    // answer as before.
    writeBytes(cacheFile, readBytes(cacheFile).substr(0, 40));
    EXPECT_EQ(walks(), first);

    // The map renamed in place: the script now names no map of the pack.
    rewriteInPlaceKeepingSizeAndTime(folder / "shown.pk3", "maps/mapa.bsp", "maps/mapb.bsp");
    const std::vector<std::string> after = walks();
    EXPECT_EQ(std::find(after.begin(), after.end(), "shown.pk3 Long A"), after.end());
    // After the rename, shown.pk3 is still kept under one choice, now with the fallback name,
    // because its script names a map the pack no longer holds.
    EXPECT_NE(std::find(after.begin(), after.end(), "shown.pk3 no name"), after.end());
}
