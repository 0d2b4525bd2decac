/*
 * Runs entry names through splitEntryName and an EntryClassifier and checks the lists it returns.
 * The tests cover which entries count as maps, scripts, arenas files and level shots whatever
 * their case or separator, which entries are ignored, and that map names and map entries come out
 * in one shared order. Each entry's index is its place in the input, so mapIndices shows where
 * each sorted map came from.
 */
#include "archive/EntryClassification.h"

#include "archive/zip/EntryName.h"

#include <gtest/gtest.h>

using namespace korvelin;

namespace {

using Names = std::vector<std::string>;

// Adds every name with its input position as the index, and reads lists() only after the last one.
EntryLists classify(const Names& entryNames)
{
    EntryClassifier classifier;
    for (std::size_t i = 0; i < entryNames.size(); ++i) {
        const EntryNameParts parts = splitEntryName(entryNames[i]);
        classifier.addEntry(parts.fileName, parts.folder, i);
    }
    return classifier.lists();
}

} // namespace

TEST(EntryClassification, SortsEntriesByKindWhateverTheirCaseOrSeparator)
{
    const EntryLists lists = classify({
        "Maps\\Dm7.BSP",
        "maps/castle.bsp",
        "scripts/Castle.arena",
        "SCRIPTS\\arenas.txt",
        "scripts/arena.arena",      // both a script and an arenas file
        "scripts/arenas2.txt",
        "LEVELSHOTS/DM7.JPG",
        "levelshots/castle.tga",
        "textures/castle/wall.tga",
    });
    // The lists keep each entry's own spelling and separator; only matching and order ignore case,
    // so castle (index 1) sorts before Dm7 (index 0).
    EXPECT_EQ(lists.mapEntries, (Names{"maps/castle.bsp", "Maps\\Dm7.BSP"}));
    EXPECT_EQ(lists.mapNames, (Names{"castle", "Dm7"}));
    EXPECT_EQ(lists.mapIndices, (std::vector<std::uint64_t>{1, 0}));
    EXPECT_EQ(lists.scriptEntries, (Names{"scripts/arena.arena", "scripts/Castle.arena"}));
    // "scripts/arena.arena" appears both here and in the script list, since its name fits both
    // kinds.
    EXPECT_EQ(lists.arenasFileEntries, (Names{"SCRIPTS\\arenas.txt", "scripts/arena.arena", "scripts/arenas2.txt"}));
    EXPECT_EQ(lists.levelShotEntries, (Names{"levelshots/castle.tga", "LEVELSHOTS/DM7.JPG"}));
}

// Only entries directly inside maps/, scripts/ or levelshots/ count. Root files, deeper folders, a
// folder above maps/ and bare folder entries give nothing.
TEST(EntryClassification, IgnoresRootDeepAndFolderEntries)
{
    const EntryLists lists = classify({
        "dm7.bsp", "maps/", "maps/sub/dm8.bsp", "x/maps/dm9.bsp", "scripts/old/dm7.arena",
        "levelshots/", "levelshots/sub/dm7.jpg", "arena.arena", "scripts/",
    });
    EXPECT_TRUE(lists.mapEntries.empty());
    EXPECT_TRUE(lists.mapNames.empty());
    EXPECT_TRUE(lists.scriptEntries.empty());
    EXPECT_TRUE(lists.arenasFileEntries.empty());
    EXPECT_TRUE(lists.levelShotEntries.empty());
}

TEST(EntryClassification, NamesShorterThanTheirEndingGiveNoMap)
{
    // A name that is empty or blank before ".bsp" gives no map. Level-shot and script entries are
    // taken even without their usual ending.
    const EntryLists lists = classify({"maps/.bsp", "maps/bsp", "maps/ .bsp", "maps/a.bsp",
                                       "levelshots/ab", "scripts/arena"});
    EXPECT_EQ(lists.mapNames, (Names{"a"}));
    EXPECT_EQ(lists.levelShotEntries, (Names{"levelshots/ab"}));
    EXPECT_EQ(lists.scriptEntries, (Names{"scripts/arena"}));
    EXPECT_EQ(mapNameOfFileName("bsp"), "");
    EXPECT_EQ(bareNameOfFileName(""), "");
    EXPECT_EQ(bareNameOfFileName("dm7.jpg"), "dm7");
}

TEST(EntryClassification, MapNamesAndEntriesShareOneOrder)
{
    // By entry path "maps/a-b.bsp" sorts before "maps/a.bsp" (the ending
    // takes part), by name "a" before "a-b": one ordering, by map name, keeps
    // item i of both lists the same map.
    const EntryLists lists = classify({"maps/a_b.bsp", "maps/A.bsp", "maps/a.bsp", "maps/a-b.bsp",
                                       "maps/a..bsp", std::string("maps/\xE9t\xE9.bsp")});
    // The order is by bytes: "A" comes before "a", then "a-b", "a." and "a_b" follow in the order
    // of "-", "." and "_", and the non-ASCII name comes last.
    EXPECT_EQ(lists.mapNames, (Names{"A", "a", "a-b", "a.", "a_b", "\xC3\xA9t\xC3\xA9"}));
    EXPECT_EQ(lists.mapEntries, (Names{"maps/A.bsp", "maps/a.bsp", "maps/a-b.bsp", "maps/a..bsp",
                                  "maps/a_b.bsp", std::string("maps/\xE9t\xE9.bsp")}));
}
