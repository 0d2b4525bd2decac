/*
 * Tests archiveListNames, which lists the .pk3 archives of one folder for loading. It sorts names
 * without regard to case and leaves out the game's own PAK0 archive, whatever its case. A path
 * that is empty, missing or a plain file gives an empty list rather than an error.
 */
#include "archive/ArchiveFolder.h"

#include "archive/zip/ZipFixtures.h"

#include <gtest/gtest.h>

using namespace korvelin;
using namespace korvelin::test;

// Each name here tests one rule. Both cases of PAK0.PK3 are dropped, and so are a dot-led name, a
// bare "pk3", suffixes with more after them, a folder and a link to a missing file. A link to a
// real file is kept.
TEST(ArchiveFolder, ListsThePk3FilesSortedWithoutRegardToCaseLeavingPak0Out)
{
    ScratchFolder scratch;
    for (const char* name : {"PAK0.PK3", "pak0.pk3", "MYPAK0.PK3", "zeta.pk3", "Alpha.PK3",
                             "beta.Pk3", "map-a.pk3", "map_b.pk3", ".hidden.pk3", "notes.txt",
                             "pk3", "almost.pk3.bak", "pak0.pk3x"})
        writeBytes(scratch / name, "x");
    fs::create_directory(scratch / "folder.pk3");
    fs::create_symlink(scratch / "zeta.pk3", scratch / "linked.pk3");
    fs::create_symlink(scratch / "gone.pk3", scratch / "dangling.pk3");
    const std::string latin1 = "caf\xE9.pk3"; // a name the file system holds as bytes
    writeBytes(scratch.path() / latin1, "x");

    // Names are sorted as if lowercased. So MYPAK0.PK3 falls between map_b and zeta, and map-a
    // precedes map_b because '-' sorts before '_'.
    EXPECT_EQ(archiveListNames(scratch.path()),
              (std::vector<std::string>{"Alpha.PK3", "beta.Pk3", latin1, "linked.pk3", "map-a.pk3",
                                        "map_b.pk3", "MYPAK0.PK3", "zeta.pk3"}));
}

TEST(ArchiveFolder, AnEmptyOrUnreadableFolderGivesAnEmptyList)
{
    ScratchFolder scratch;
    EXPECT_TRUE(archiveListNames(scratch.path()).empty());
    writeBytes(scratch / "PAK0.PK3", "x");
    // A folder holding only PAK0.PK3 lists nothing once that archive is dropped.
    EXPECT_TRUE(archiveListNames(scratch.path()).empty());
    EXPECT_TRUE(archiveListNames(scratch / "missing").empty());
    EXPECT_TRUE(archiveListNames(scratch / "PAK0.PK3").empty()); // a file, not a folder
}
