// The order the game searches a folder's packs in, and how it compares
// their names.

#include "archive/zip/ZipFixtures.h"

#include "archive/GameSearchOrder.h"

#include <gtest/gtest.h>

using namespace korvelin;
using namespace korvelin::test;

TEST(GameSearchOrder, ComparesNamesAsTheGameSortsPacks)
{
    // FS_PathCmp: letters folded to upper case, so "_" (0x5F) sorts after "X".
    EXPECT_GT(comparePackNames("zz_x.pk3", "zzx.pk3"), 0);
    EXPECT_EQ(comparePackNames("ABC.pk3", "abc.PK3"), 0);
    EXPECT_LT(comparePackNames("a.pk3", "a0.pk3"), 0);
    EXPECT_EQ(comparePackNames("a\\b", "a/b"), 0);
    // Bytes of 0x80 and above are negative chars: they sort first.
    EXPECT_LT(comparePackNames("\xE9.pk3", "a.pk3"), 0);
}

TEST(GameSearchOrder, HomePacksComeFirstTheLastNameFirst)
{
    ScratchFolder scratch;
    fs::create_directories(scratch / "home");
    fs::create_directories(scratch / "base");
    for (const char* name : {"b.pk3", "A.PK3", "c.txt"})
        writeBytes(scratch / "home" / name, "x");
    writeBytes(scratch / "base" / "pak0.pk3", "x");
    fs::create_directories(scratch / "home" / "dir.pk3");
    const SearchOrder order = gameSearchOrder(scratch / "home", scratch / "base");
    ASSERT_TRUE(order.outcome.ok());
    std::vector<std::string> names;
    for (const SearchPack& pack : order.packs)
        names.push_back(pack.fileName);
    EXPECT_EQ(names, (std::vector<std::string>{"b.pk3", "A.PK3", "pak0.pk3"}));
    EXPECT_TRUE(order.packs.back().inBase);
    EXPECT_FALSE(gameSearchOrder(scratch / "missing", std::nullopt).outcome.ok());
}
