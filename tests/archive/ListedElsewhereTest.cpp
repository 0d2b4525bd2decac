// A save gives no block to a map the game already lists from elsewhere in
// the folder, unless the player changed its details.

#include "FolderFixtures.h"

#include "archive/ArchiveSaver.h"
#include "archive/ListedElsewhere.h"
#include "support/ArchivePrinters.h"

#include <gtest/gtest.h>

using namespace korvelin;
using namespace korvelin::test;

namespace {

// The game's own pack and a renamed copy of it without scripts, plus a map
// of the player's own and one the copy hides.
GameFolders folderWithACopy()
{
    Pack copy{"zz-copy.pk3", joined({mapFiles("q3dm1"), mapFiles("q3dm2"), mapFiles("mine"), mapFiles("gone"),
                                     {{"korvelin/hidden/gone.arena", arena("gone")}}})};
    return GameFolders({}, {gamePack(), copy});
}

TEST(ListedElsewhere, MapsTheGameListsFromAnotherPackGetNoBlockUnlessEdited)
{
    const GameFolders folders = folderWithACopy();
    const fs::path copy = folders.home / "zz-copy.pk3";
    WorkFolder work(folders.scratch.path());
    Loaded loaded = loadPack(copy, &work);
    ASSERT_EQ(loaded.archive.status, LoadStatus::Loaded);

    const FolderReading reading = readGameFolder(folders.home, std::nullopt);
    ASSERT_TRUE(reading.outcome.ok());
    ASSERT_TRUE(hasMapsWithoutBlocks(loaded.archive));
    const std::vector<ListedElsewhere> listed = mapsListedElsewhere(loaded.archive, reading);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(loaded.archive.lists.mapNames[listed[0].map], "q3dm1");
    EXPECT_EQ(loaded.archive.lists.mapNames[listed[1].map], "q3dm2");
    EXPECT_EQ(listed[0].where, "pak0.pk3");

    SaveOptions options;
    for (const ListedElsewhere& l : listed)
        options.noNewBlock.push_back(l.map);
    ASSERT_TRUE(saveArchive(loaded.archive, loaded.table, work, options).ok());
    EXPECT_EQ(parseArenaFile(zipData(copy, "scripts/mine.arena")).blocks.size(), 1u);
    EXPECT_EQ(zipData(copy, "scripts/mine.arena").find("q3dm"), std::string::npos);
    EXPECT_EQ(zipData(copy, "korvelin/hidden/gone.arena"), arena("gone"));

    // A map the player edited and chose to save all the same gets its block
    // (the window and the command line say first that the menus list it twice).
    Loaded again = loadPack(copy, &work);
    const std::size_t q3dm1 = indexOf(again.archive, "q3dm1");
    again.table.editLongName(q3dm1, "My Q3DM1");
    std::erase(options.noNewBlock, q3dm1);
    ASSERT_TRUE(saveArchive(again.archive, again.table, work, options).ok());
    const Loaded after = loadPack(copy);
    EXPECT_EQ(after.table.row(indexOf(after.archive, "q3dm1")).longName, "My Q3DM1");
    EXPECT_FALSE(after.archive.maps[indexOf(after.archive, "q3dm2")].source.has_value());
}

} // namespace
