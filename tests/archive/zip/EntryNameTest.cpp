#include "archive/zip/EntryName.h"

#include <gtest/gtest.h>

#include <string>

using namespace korvelin;

TEST(EntryName, SplitsAtTheLastSeparatorOfEitherKind)
{
    struct Case {
        std::string name, folder, fileName;
    };
    const Case cases[] = {
        {"maps/q3dm1.bsp", "maps/", "q3dm1.bsp"},
        {"Maps\\Q3DM1.BSP", "Maps\\", "Q3DM1.BSP"},
        {"textures/base/wall.tga", "textures/base/", "wall.tga"},
        {"textures\\base/wall.tga", "textures\\base/", "wall.tga"},
        {"maps/", "maps/", ""},                 // a folder entry
        {"readme.txt", "", "readme.txt"},       // at the top
        {"maps/.bsp", "maps/", ".bsp"},
        {std::string("maps/caf\xE9.bsp"), "maps/", std::string("caf\xE9.bsp")},
    };
    for (const Case& c : cases) {
        const EntryNameParts parts = splitEntryName(c.name);
        EXPECT_EQ(parts.folder, c.folder) << c.name;
        EXPECT_EQ(parts.fileName, c.fileName) << c.name;
    }
}

TEST(EntryName, SeparatorsAreAlikeButCaseCounts)
{
    EXPECT_TRUE(sameEntryPath("scripts/a.arena", "scripts\\a.arena"));
    EXPECT_TRUE(sameEntryPath("a\\b/c", "a/b\\c"));
    EXPECT_FALSE(sameEntryPath("scripts/a.arena", "Scripts/a.arena"));
    EXPECT_FALSE(sameEntryPath("scripts/a.arena", "scripts/a.arena2"));
    EXPECT_EQ(entryPathKey("a\\b\\c"), "a/b/c");
}

TEST(EntryName, OnlyPlainFilesInTheThreeFoldersMayBeUnpacked)
{
    struct Case {
        std::string folder, fileName;
        bool safe;
    };
    const Case cases[] = {
        {"maps/", "q3dm1.bsp", true},
        {"MAPS/", "Q3DM1.BSP", true},
        {"Scripts\\", "a.arena", true},
        {"levelshots/", "dm7.jpg", true},
        {"LevelShots/", std::string("caf\xE9.tga"), true},
        {"maps/", "a..b.bsp", true},
        // other folders, deeper folders, the top
        {"textures/", "wall.tga", false},
        {"maps/sub/", "x.bsp", false},
        {"x/maps/", "x.bsp", false},
        {"", "maps", false},
        {"/maps/", "x.bsp", false},
        {"../maps/", "x.bsp", false},
        {"C:\\maps\\", "x.bsp", false},
        // names that are no plain file name
        {"maps/", "", false},
        {"maps/", ".", false},
        {"maps/", "..", false},
        {"maps/", "...", false},
        {"maps/", ". .", false},
        {"maps/", "C:x.bsp", false},
        {"maps/", "x.bsp:stream", false},
        {"maps/", "a\\b.bsp", false},
        {"maps/", "a/b.bsp", false},
        {"maps/", "a\nb.bsp", false},
        {"maps/", "a\tb.bsp", false},
        {"maps/", std::string("a\x7F.bsp"), false},
        {"maps/", std::string("a\x01.bsp"), false},
        {"maps/", std::string("a\0b.bsp", 7), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSafeEntryToUnpack(c.folder, c.fileName), c.safe)
            << "'" << c.folder << "' + '" << c.fileName << "'";
}
