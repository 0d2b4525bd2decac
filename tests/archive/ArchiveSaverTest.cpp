/*
 * Tests saveArchive and hideMap, which write table edits and hidden maps back into a loaded pk3 in
 * place. A save must leave every entry it does not change byte for byte. It edits existing blocks
 * where they stand and puts new blocks into one script. It moves an arenas file from scripts/ to
 * korvelin/. It refuses the game's own packs, read-only or changed archives, and oversize details.
 * After success it updates the LoadedArchive to match the archive written. hideMap writes at once,
 * keeping each block it removes under korvelin/hidden/, and a later save with unhide restores
 * those blocks.
 */
#include "archive/ArchiveSaver.h"

#include "EngineFixtures.h"
#include "archive/PackScripts.h"
#include "model/ArenaScriptWriter.h"
#include "support/ArchivePrinters.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace korvelin;
using namespace korvelin::test;

namespace {

using Names = std::vector<std::string>;

// Compares whole entry names exactly, so case and separators both count.
bool hasEntry(const fs::path& file, const std::string& name)
{
    const Names names = zipNames(file);
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Each test gets a fresh scratch folder, a work folder inside it and a pack path. work is
// initialised from scratch, so scratch must stay declared first.
class ArchiveSaverTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
    WorkFolder work{scratch.path()};
    fs::path pack = scratch / "pack.pk3";
};

} // namespace

TEST_F(ArchiveSaverTest, SaveWritesNewBlocksIntoOneScriptAndLeavesEveryOtherEntryAsItWas)
{
    // Entries of noise bytes on both sides of the maps let expectUntouched check raw entry data,
    // not just names, across the rewrite.
    buildZip(pack, {{"textures/first.tga", noiseBytes(3000, 1)},
                    {"maps/b.bsp", noiseBytes(4000, 2)},
                    {"maps/a.bsp", noiseBytes(4000, 3), true},
                    {"levelshots/a.jpg", makePicture("JPG")},
                    {"sound/last.wav", noiseBytes(2000, 4), true}});
    // rawEntries snapshots each entry's raw bytes. expectUntouched later compares against this
    // snapshot, with its last argument naming the entries allowed to change.
    const auto before = rawEntries(pack);
    Loaded loaded = loadPack(pack, &work);
    ASSERT_EQ(loaded.archive.status, LoadStatus::Loaded);
    EXPECT_FALSE(loaded.archive.visible);
    // The surrounding spaces are trimmed on save, as the expected "Alpha Arena" shows.
    loaded.table.editLongName(0, "  Alpha Arena  ");
    // Row 1 is b, and slot 23 is the Sarge slot.
    loaded.table.toggleBot(1, 23, true);

    const SaveOutcome saved = saveArchive(loaded.archive, loaded.table, work);
    ASSERT_TRUE(saved.ok()) << saved.outcome.reason();
    EXPECT_TRUE(saved.copyFailures.empty());

    // One script for the pack: the game lists a fixed number of script
    // names, so a script per map would push maps out of its menus.
    EXPECT_EQ(zipNames(pack), (Names{"textures/first.tga", "maps/b.bsp", "maps/a.bsp",
                                     "levelshots/a.jpg", "sound/last.wav", "scripts/a.arena"}));
    // Blocks end lines with CRLF and write keys in the order map, longname, bots, fraglimit, type.
    // b's block is checked against writeArenaBlock, so the test follows that writer. The new
    // script takes the name of a, the first map it holds.
    EXPECT_EQ(zipData(pack, "scripts/a.arena"),
              "{\r\nmap \"a\"\r\nlongname \"Alpha Arena\"\r\nbots \"Anarki\"\r\nfraglimit 20\r\n"
              "type \"ffa\"\r\n}\r\n"
                  + writeArenaBlock("b", loaded.table.row(1)));
    expectUntouched(before, pack, {});

    // The loaded state now describes the archive as it is.
    EXPECT_TRUE(loaded.archive.visible);
    EXPECT_EQ(loaded.archive.maps[1].source, "scripts/a.arena");
    EXPECT_EQ(loaded.archive.maps[0].picture, "levelshots/a.jpg");
    // The fingerprint is refreshed from the written file, so a later save or hide does not see its
    // own write as a change on disk.
    EXPECT_EQ(loaded.archive.fingerprint, *fingerprintOf(pack));

    // Saving again without an edit writes nothing.
    const std::string once = readBytes(pack);
    ASSERT_TRUE(saveArchive(loaded.archive, loaded.table, work).ok());
    EXPECT_EQ(readBytes(pack), once);
}

// Blocks are edited where they stand: only the changed value moves. The
// arenas file goes (its blocks for the pack's maps move into a script of the
// pack, the file itself is kept outside the game's reach), so the game's
// own list of maps comes back.
TEST_F(ArchiveSaverTest, SaveEditsBlocksWhereTheyStandAndMovesTheArenasFile)
{
    const std::string sharedHead = "// shared script of the pack\r\n";
    const std::string sharedTail = "// end\r\n";
    // The arenas file names a (also named in A.Arena), q3dm1 (not in the pack) and d (named
    // nowhere else).
    const std::string arenas = "// all maps\r\n" + block("a", "From Arenas") + block("q3dm1", "Game Map")
        + block("d", "Only In Arenas");
    // The backslash name "scripts\\c.arena" is not listed by the game, so c takes its details from
    // pack.arena. The entry itself is kept unchanged.
    buildZip(pack, {
        {"maps/a.bsp", "x"},
        {"maps/b.bsp", "x"},
        {"maps/c.bsp", "x"},
        {"maps/d.bsp", "x"},
        {"scripts/arenas.txt", arenas},
        {"scripts/A.Arena", block("a", "Old A") + block("dm99", "Foreign In Own") + block("b", "B In A")},
        {"scripts/pack.arena", sharedHead + block("b", "Shared B") + block("q3dm17", "Foreign Shared")
                                   + block("c", "Shared C") + sharedTail},
        {"scripts\\c.arena", "longname \"C whole\"\r\n"},
        {"models/last.md3", noiseBytes(500, 5)},
    });
    const auto before = rawEntries(pack);
    Loaded loaded = loadPack(pack, &work);
    ASSERT_EQ(loaded.archive.status, LoadStatus::Loaded);
    EXPECT_EQ(loaded.table.row(0).longName, "From Arenas"); // the arenas file is read first
    EXPECT_EQ(loaded.table.row(1).longName, "B In A");      // the first script block naming b
    EXPECT_EQ(loaded.table.row(2).longName, "Shared C");    // a backslash name is not listed
    EXPECT_EQ(loaded.table.row(3).longName, "Only In Arenas");
    // Only b's long name is edited, and b's first block lives in A.Arena.
    loaded.table.editLongName(1, "Bee");

    const SaveOutcome saved = saveArchive(loaded.archive, loaded.table, work);
    ASSERT_TRUE(saved.ok()) << saved.outcome.reason();

    // arenas.txt leaves scripts/, and its bytes go unchanged to korvelin/arenas.txt. d, which only
    // the arenas file named, gets a new scripts/d.arena. New entries come after all existing ones.
    EXPECT_EQ(zipNames(pack), (Names{"maps/a.bsp", "maps/b.bsp", "maps/c.bsp", "maps/d.bsp",
                                     "scripts/A.Arena", "scripts/pack.arena", "scripts\\c.arena",
                                     "models/last.md3", "scripts/d.arena", "korvelin/arenas.txt"}));
    // a keeps its .arena block, which now says what the arenas file said.
    EXPECT_EQ(zipData(pack, "scripts/A.Arena"), block("a", "From Arenas") + block("dm99", "Foreign In Own")
                                                    + block("b", "Bee"));
    EXPECT_EQ(zipData(pack, "scripts/d.arena"), block("d", "Only In Arenas"));
    EXPECT_EQ(zipData(pack, "korvelin/arenas.txt"), arenas);
    // pack.arena still holds a block naming b, but it is read after A.Arena, so it stays byte for
    // byte. Only the removed arenas file and the rewritten A.Arena may differ.
    expectUntouched(before, pack, {"scripts/arenas.txt", "scripts/A.Arena"});

    // A reload without the arenas file shows the same four long names as the edited table, so
    // moving the file kept what the game shows.
    Loaded again = loadPack(pack);
    EXPECT_TRUE(again.archive.visible);
    EXPECT_FALSE(again.archive.hasArenasFile);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(again.table.row(i).longName, loaded.table.row(i).longName) << i;
}

TEST_F(ArchiveSaverTest, AnArenasFileKeptBeforeIsNeverOverwritten)
{
    // korvelin/arenas.txt is already taken, so the moved arenas file goes to
    // korvelin/arenas-2.txt, and the earlier copy is kept as it was.
    const std::string keptBefore = "// kept by an earlier save\r\n" + block("q3dm1", "Game Map");
    const std::string arenas = block("a", "From Arenas") + block("q3dm2", "Another Game Map");
    buildZip(pack, {
        {"maps/a.bsp", "x"},
        {"korvelin/arenas.txt", keptBefore},
        {"scripts/arenas.txt", arenas},
    });
    Loaded loaded = loadPack(pack, &work);
    ASSERT_EQ(loaded.archive.status, LoadStatus::Loaded);

    const SaveOutcome saved = saveArchive(loaded.archive, loaded.table, work);
    ASSERT_TRUE(saved.ok()) << saved.outcome.reason();

    EXPECT_EQ(zipData(pack, "korvelin/arenas.txt"), keptBefore);
    EXPECT_EQ(zipData(pack, "korvelin/arenas-2.txt"), arenas);
    EXPECT_EQ(zipData(pack, "scripts/a.arena"), block("a", "From Arenas"));
    EXPECT_FALSE(hasEntry(pack, "scripts/arenas.txt"));
}

TEST_F(ArchiveSaverTest, SaveWithoutEditsChangesNoByte)
{
    // The irregular spacing and repeated bot make this block unlike anything the writer would
    // produce. A save with no edits must still leave it alone.
    buildZip(pack, {{"maps/arena.bsp", "x"}, {"maps/other.bsp", "x"},
                    {"scripts/arena.arena", "// odd spacing\n{ map arena longname \"The Arena\" bots \"sarge sarge\" }\n"
                                            + block("other", "Other")}});
    const std::string before = readBytes(pack);
    Loaded loaded = loadPack(pack, &work);
    ASSERT_TRUE(saveArchive(loaded.archive, loaded.table, work).ok());
    EXPECT_EQ(readBytes(pack), before);
    EXPECT_TRUE(loaded.archive.visible);
}

TEST_F(ArchiveSaverTest, TheGamesOwnPacksAreNeverWritten)
{
    // pak0, PAK8 and pak1-patch count as the game's own whatever their case, while pak9, pak0x and
    // mypak0 do not. Both save and hide refuse the game's own packs with NoPermission and write
    // nothing.
    for (const char* name : {"pak0.pk3", "PAK8.PK3", "pak1-patch.pk3"}) {
        SCOPED_TRACE(name);
        const fs::path own = scratch / name;
        buildZip(own, {{"maps/q3dm1.bsp", "x"}});
        const std::string before = readBytes(own);
        Loaded loaded = loadPack(own, &work);
        const SaveOutcome saved = saveArchive(loaded.archive, loaded.table, work);
        EXPECT_EQ(saved.outcome.problem(), FileProblem::NoPermission);
        EXPECT_EQ(hideMap(loaded.archive, 0).outcome.problem(), FileProblem::NoPermission);
        EXPECT_EQ(readBytes(own), before);
    }
    EXPECT_FALSE(isGameOwnPack("pak9.pk3"));
    EXPECT_FALSE(isGameOwnPack("pak0x.pk3"));
    EXPECT_FALSE(isGameOwnPack("mypak0.pk3"));
}

TEST_F(ArchiveSaverTest, ACommitThatCannotBeMadeLeavesTheArchiveAsItWas)
{
    buildZip(pack, {{"maps/a.bsp", "x"}, {"scripts/a.arena", block("a", "A")},
                    {"scripts/arenas.txt", block("a", "A")}});
    const std::string bytes = readBytes(pack);

    {
        SCOPED_TRACE("read-only archive");
        Loaded loaded = loadPack(pack, &work);
        const LoadedArchive was = loaded.archive;
        // With the pack read-only, the refused save must not touch the loaded state, so its arenas
        // entries and fingerprint are compared with the copy taken before. Write permission comes
        // back before the block ends so the later blocks can write.
        ASSERT_EQ(chmod(pack.c_str(), 0444), 0);
        const SaveOutcome saved = saveArchive(loaded.archive, loaded.table, work);
        EXPECT_EQ(saved.outcome.problem(), FileProblem::NoPermission) << saved.outcome.reason();
        EXPECT_EQ(readBytes(pack), bytes);
        EXPECT_EQ(loaded.archive.lists.arenasFileEntries, was.lists.arenasFileEntries);
        EXPECT_EQ(loaded.archive.fingerprint, was.fingerprint);
        const HideOutcome hidden = hideMap(loaded.archive, 0);
        EXPECT_EQ(hidden.outcome.problem(), FileProblem::NoPermission);
        EXPECT_EQ(readBytes(pack), bytes);
        ASSERT_EQ(chmod(pack.c_str(), 0644), 0);
    }
    {
        SCOPED_TRACE("read-only folder");
        Loaded loaded = loadPack(pack, &work);
        // The folder, not the file, is made read-only. The save still fails with NoPermission, so
        // it needs write access to the pack's folder as well.
        ASSERT_EQ(chmod(scratch.path().c_str(), 0555), 0);
        const SaveOutcome saved = saveArchive(loaded.archive, loaded.table, work);
        // Permissions are restored straight after the call so the scratch folder can still be
        // cleaned up.
        ASSERT_EQ(chmod(scratch.path().c_str(), 0755), 0);
        EXPECT_EQ(saved.outcome.problem(), FileProblem::NoPermission) << saved.outcome.reason();
        EXPECT_EQ(readBytes(pack), bytes);
    }
    {
        SCOPED_TRACE("changed on disk since loaded");
        Loaded loaded = loadPack(pack, &work);
        // Rebuilding the pack after the load changes it on disk. Both save and hide report
        // ChangedOnDisk and leave the new bytes alone.
        buildZip(pack, {{"maps/a.bsp", "changed"}, {"scripts/a.arena", block("a", "A")}});
        const std::string changed = readBytes(pack);
        const SaveOutcome saved = saveArchive(loaded.archive, loaded.table, work);
        EXPECT_EQ(saved.outcome.problem(), FileProblem::ChangedOnDisk);
        EXPECT_EQ(readBytes(pack), changed);
        EXPECT_EQ(hideMap(loaded.archive, 0).outcome.problem(), FileProblem::ChangedOnDisk);
    }
    {
        SCOPED_TRACE("gone since loaded");
        Loaded loaded = loadPack(pack, &work);
        // A pack deleted after loading is also reported as ChangedOnDisk, and the save does not
        // recreate it.
        fs::remove(pack);
        EXPECT_EQ(saveArchive(loaded.archive, loaded.table, work).outcome.problem(),
                  FileProblem::ChangedOnDisk);
        EXPECT_FALSE(fs::exists(pack));
    }
    // After all four refusals, nothing but the work folder is left in the scratch folder.
    EXPECT_EQ(otherFiles(scratch.path(), {work.root().filename().string()}), Names{});
}

TEST_F(ArchiveSaverTest, ReplacementPicturesGoInAsTheMapsOnlyJpg)
{
    // chosen.JPG is already a JPG and must go in byte for byte. The two GIFs must be converted.
    const std::string jpg = makePicture("JPG", 16, 12, qRgb(10, 200, 30));
    const std::string gif = makeGif(20, 10, qRgb(250, 250, 0));
    ASSERT_EQ(decodePicture(gif).pixel(3, 3), qRgb(250, 250, 0));
    writeBytes(scratch / "chosen.JPG", jpg);
    writeBytes(scratch / "chosen.gif", gif);
    writeBytes(scratch / "clear.gif", makeGif(12, 12, qRgb(250, 250, 0), 2, 2));
    buildZip(pack, {{"maps/dm7.bsp", "x"}, {"maps/dm8.bsp", "x"}, {"maps/dm9.bsp", "x"},
                    {"maps/dm10.bsp", "x"}, {"maps/dm11.bsp", "x"},
                    {"levelshots/dm7.tga", "old tga"}, {"LEVELSHOTS/DM7.jpg", "old jpg"},
                    {"levelshots/dm8.jpg", "eight"}, {"levelshots/dm9.tga", "nine"},
                    {"levelshots/dm10.jpg", "ten"}});
    Loaded loaded = loadPack(pack, &work);
    const std::size_t dm7 = indexOf(loaded.archive, "dm7");
    const std::size_t dm8 = indexOf(loaded.archive, "dm8");
    const std::size_t dm9 = indexOf(loaded.archive, "dm9");
    const std::size_t dm10 = indexOf(loaded.archive, "dm10");
    const std::size_t dm11 = indexOf(loaded.archive, "dm11");
    loaded.table.row(dm7).picture = (scratch / "chosen.JPG").string();
    loaded.table.row(dm9).picture = (scratch / "chosen.gif").string();
    // vanished.gif does not exist. Its copy fails as Missing and is listed in copyFailures under
    // dm10's index, while the rest of the save goes ahead.
    loaded.table.row(dm10).picture = (scratch / "vanished.gif").string();
    loaded.table.row(dm11).picture = (scratch / "clear.gif").string();
    EXPECT_EQ(loaded.table.row(dm8).picture, "levelshots/dm8.jpg"); // its own: nothing to do

    const SaveOutcome saved = saveArchive(loaded.archive, loaded.table, work);
    ASSERT_TRUE(saved.ok()) << saved.outcome.reason();
    ASSERT_EQ(saved.copyFailures.size(), 1u);
    EXPECT_EQ(saved.copyFailures[0].map, dm10);
    EXPECT_EQ(saved.copyFailures[0].outcome.problem(), FileProblem::Missing);

    // Replacing dm7's shot drops both its TGA entry and its upper-case JPG entry, leaving
    // levelshots/dm7.jpg as its only picture.
    EXPECT_EQ(zipData(pack, "levelshots/dm7.jpg"), jpg); // byte for byte
    EXPECT_FALSE(hasEntry(pack, "levelshots/dm7.tga"));
    EXPECT_FALSE(hasEntry(pack, "LEVELSHOTS/DM7.jpg"));
    const QImage converted = decodePicture(zipData(pack, "levelshots/dm9.jpg"));
    ASSERT_FALSE(converted.isNull());
    EXPECT_EQ(converted.size(), QSize(20, 10));
    // The tolerance of 12 per channel allows for JPG compression.
    EXPECT_NEAR(qRed(converted.pixel(5, 5)), 250, 12);
    EXPECT_NEAR(qBlue(converted.pixel(5, 5)), 0, 12);
    EXPECT_TRUE(zipData(pack, "levelshots/dm9.jpg").starts_with("\xFF\xD8\xFF")); // a JPG
    EXPECT_EQ(zipData(pack, "levelshots/dm8.jpg"), "eight");
    EXPECT_FALSE(hasEntry(pack, "levelshots/dm9.tga"));
    const QImage overBlack = decodePicture(zipData(pack, "levelshots/dm11.jpg"));
    ASSERT_FALSE(overBlack.isNull());
    EXPECT_LT(qGray(overBlack.pixel(6, 6)), 12); // transparent, laid over black
    EXPECT_EQ(zipData(pack, "levelshots/dm10.jpg"), "ten"); // the failed copy changed nothing
    EXPECT_TRUE(hasEntry(pack, "scripts/dm10.arena"));      // and the rest was saved
    // The loaded state now points at the new entry.
    EXPECT_EQ(loaded.archive.maps[dm7].pictureEntry, "levelshots/dm7.jpg");
}

TEST_F(ArchiveSaverTest, StopOnCopyErrorWritesNothing)
{
    buildZip(pack, {{"maps/dm7.bsp", "x"}});
    const std::string bytes = readBytes(pack);
    Loaded loaded = loadPack(pack, &work);
    loaded.table.row(0).picture = (scratch / "missing.jpg").string();
    SaveOptions options;
    // With stopOnCopyError set, the missing picture ends the save before anything is written. The
    // failure is still listed in copyFailures.
    options.stopOnCopyError = true;
    const SaveOutcome saved = saveArchive(loaded.archive, loaded.table, work, options);
    EXPECT_FALSE(saved.ok());
    ASSERT_EQ(saved.copyFailures.size(), 1u);
    EXPECT_EQ(readBytes(pack), bytes);
}

// Hiding takes every block naming the map out of the game's reach, arenas
// file included, and keeps the one the game used where only Korvelin reads it.
TEST_F(ArchiveSaverTest, SetNotVisibleHidesTheChosenMapOnlyAndKeepsItsDetails)
{
    const std::string head = "// pack\r\n";
    buildZip(pack, {
        {"maps/a.bsp", "x"}, {"maps/b.bsp", "x"}, {"maps/c.bsp", "x"}, {"maps/d.bsp", "x"},
        {"scripts/a.arena", block("a", "A")},
        {"scripts/b.arena", block("b", "B") + block("dm99", "Foreign")},
        {"scripts/pack.arena", head + block("c", "C") + block("d", "D")},
        {"scripts/arenas.txt", block("c", "C In Arenas")},
    });
    const auto before = rawEntries(pack);
    Loaded loaded = loadPack(pack);
    EXPECT_TRUE(loaded.archive.visible);

    // hideMap writes the archive itself, with no saveArchive call, and updates the loaded state as
    // it goes.
    HideOutcome hidden = hideMap(loaded.archive, 0); // a: its own script goes
    ASSERT_TRUE(hidden.ok()) << hidden.outcome.reason();
    EXPECT_TRUE(hidden.changed);
    EXPECT_FALSE(hasEntry(pack, "scripts/a.arena"));
    // a.arena held only a's block, so the entry is removed and the block is kept under
    // korvelin/hidden/, named after the map.
    EXPECT_EQ(zipData(pack, "korvelin/hidden/a.arena"), block("a", "A"));
    EXPECT_FALSE(loaded.archive.maps[0].visible);
    EXPECT_TRUE(loaded.archive.maps[0].hidden);
    EXPECT_TRUE(loaded.archive.maps[1].visible);
    EXPECT_FALSE(loaded.archive.visible);

    ASSERT_TRUE(hideMap(loaded.archive, 1).changed); // b: the foreign block stays
    EXPECT_EQ(zipData(pack, "scripts/b.arena"), block("dm99", "Foreign"));

    ASSERT_TRUE(hideMap(loaded.archive, 2).changed); // c: out of the shared script and the arenas file
    EXPECT_EQ(zipData(pack, "scripts/pack.arena"), head + block("d", "D"));
    // The arenas file's block for c is the one the game read first, so it is the block kept.
    // arenas.txt held nothing else and is removed.
    EXPECT_FALSE(hasEntry(pack, "scripts/arenas.txt"));
    EXPECT_EQ(zipData(pack, "korvelin/hidden/c.arena"), block("c", "C In Arenas"));
    EXPECT_TRUE(loaded.archive.maps[3].visible);
    ASSERT_TRUE(hideMap(loaded.archive, 3).changed); // d: nothing remains, the entry goes
    EXPECT_FALSE(hasEntry(pack, "scripts/pack.arena"));

    const std::string now = readBytes(pack);
    // Hiding a map already hidden is ok but reports no change and writes nothing.
    const HideOutcome again = hideMap(loaded.archive, 3);
    EXPECT_TRUE(again.ok());
    EXPECT_FALSE(again.changed);
    EXPECT_EQ(readBytes(pack), now);

    // Only the four script entries may differ; every map entry stays byte for byte.
    expectUntouched(before, pack,
                    {"scripts/a.arena", "scripts/b.arena", "scripts/pack.arena", "scripts/arenas.txt"});
    for (const LoadedMap& map : loaded.archive.maps) {
        EXPECT_FALSE(map.visible) << map.name;
        EXPECT_TRUE(map.hidden) << map.name;
    }
}

// A hidden map stays hidden through saves, with its details, until it is
// edited or asked back; then its kept block returns byte for byte.
TEST_F(ArchiveSaverTest, HiddenMapsStayHiddenUntilBroughtBack)
{
    // timelimit and capturelimit are extra keys, so a rebuilt block would differ from these bytes.
    // The byte-for-byte return below checks that the kept block is stored whole.
    const std::string alpha = "{\r\nmap \"a\"\r\nlongname \"Alpha\"\r\ntimelimit 15\r\ncapturelimit 8\r\n}\r\n";
    buildZip(pack, {{"maps/a.bsp", "x"}, {"maps/b.bsp", "x"}, {"scripts/a.arena", alpha + block("b", "Bravo")}});
    Loaded loaded = loadPack(pack, &work);
    ASSERT_TRUE(hideMap(loaded.archive, 0).changed);
    loaded.table.editLongName(1, "Bravo Two");
    // Saving after an edit to b leaves a hidden, and a's block is not written back.
    ASSERT_TRUE(saveArchive(loaded.archive, loaded.table, work).ok());
    EXPECT_TRUE(loaded.archive.maps[0].hidden);
    EXPECT_EQ(zipData(pack, "scripts/a.arena"), block("b", "Bravo Two"));

    Loaded reloaded = loadPack(pack, &work);
    // The reload takes a's details from its kept hidden block.
    EXPECT_EQ(reloaded.table.row(0).longName, "Alpha"); // the kept details
    EXPECT_TRUE(reloaded.archive.maps[0].hidden);
    SaveOptions back;
    // unhide lists the map indices to bring back. The kept block leaves korvelin/hidden and is
    // appended to the end of scripts/a.arena.
    back.unhide = {0};
    ASSERT_TRUE(saveArchive(reloaded.archive, reloaded.table, work, back).ok());
    EXPECT_FALSE(hasEntry(pack, "korvelin/hidden/a.arena"));
    EXPECT_EQ(zipData(pack, "scripts/a.arena"), block("b", "Bravo Two") + alpha);
    EXPECT_TRUE(reloaded.archive.visible);
}

// A script the game drops whole at 8192 bytes: an edit that would take it
// there moves the edited block to a script of its own, and the script's
// other blocks stay where they are, byte for byte.
TEST_F(ArchiveSaverTest, AnEditThatWouldPushAScriptOverTheSizeLimitMovesItsBlock)
{
    struct Case {
        const char* name;
        bool secondScript; // the pack has another script besides the full one
    };
    // The pack holds the full script either alone or beside another script, and the result must be
    // the same either way.
    for (const Case& c : {Case{"only script", false}, Case{"one of two scripts", true}}) {
        SCOPED_TRACE(c.name);
        // The pack is removed first so each pass starts without one.
        fs::remove(pack);
        const std::string head = block("a", "Alpha");
        const std::string tail = block("c", "Charlie");
        // The comment line of padding brings the script near the limit. The spaces inserted after
        // head's block then make it exactly 8180 bytes.
        const std::string padding = "// " + std::string(7900, '-') + "\r\n";
        std::string full = head + padding + block("b", "Bravo") + tail;
        full.insert(head.size(), std::string(8180 - full.size(), ' ')); // 8180: 12 bytes short
        ASSERT_EQ(full.size(), 8180u);
        std::vector<FixtureEntry> entries = {{"maps/a.bsp", "x"}, {"maps/b.bsp", "x"}, {"maps/c.bsp", "x"},
                                        {"scripts/full.arena", full}};
        if (c.secondScript)
            entries.push_back({"scripts/other.arena", "// other maps\r\n"});
        buildZip(pack, entries);
        Loaded loaded = loadPack(pack, &work);
        ASSERT_EQ(loaded.archive.status, LoadStatus::Loaded);
        // b's longer name would push the script past the limit. c's edit adds a few bytes more, so
        // both blocks must leave the script.
        loaded.table.editLongName(1, "Bravo, now with a much longer name");
        loaded.table.editLongName(2, "Charlie Two"); // a few bytes more: both move

        const SaveOutcome saved = saveArchive(loaded.archive, loaded.table, work);
        ASSERT_TRUE(saved.ok()) << saved.outcome.reason();
        const std::string left = zipData(pack, "scripts/full.arena");
        EXPECT_LT(left.size(), kMaxArenaFileBytes);
        // What remains is exactly the original's head, spaces and padding, with both edited blocks
        // cut from its end.
        EXPECT_EQ(left, full.substr(0, full.size() - block("b", "Bravo").size() - tail.size()));
        // Both moved blocks go into one new script, named after b, the first of them.
        EXPECT_EQ(zipData(pack, "scripts/b.arena"),
                  block("b", "Bravo, now with a much longer name") + block("c", "Charlie Two"));

        Loaded again = loadPack(pack);
        ASSERT_EQ(again.archive.status, LoadStatus::Loaded);
        EXPECT_TRUE(again.archive.visible);
        EXPECT_EQ(again.table.row(0).longName, "Alpha");
        EXPECT_EQ(again.table.row(1).longName, "Bravo, now with a much longer name");
        EXPECT_EQ(again.table.row(2).longName, "Charlie Two");
        // No script in the rewritten pack reaches kMaxArenaFileBytes.
        for (const std::string& name : zipNames(pack)) {
            if (name.starts_with("scripts/")) {
                EXPECT_LT(zipData(pack, name).size(), kMaxArenaFileBytes) << name;
            }
        }
    }
}

// Details too large for any script the game reads: nothing is written.
TEST_F(ArchiveSaverTest, DetailsNoScriptCouldHoldAreRefused)
{
    buildZip(pack, {{"maps/a.bsp", "x"}, {"scripts/a.arena", block("a", "Alpha")}});
    const std::string before = readBytes(pack);
    Loaded loaded = loadPack(pack, &work);
    // A 9000-character long name alone gives a block larger than any script the game reads. The
    // save fails with TooLarge and leaves every byte as it was.
    loaded.table.editLongName(0, std::string(9000, 'x'));
    const SaveOutcome saved = saveArchive(loaded.archive, loaded.table, work);
    EXPECT_FALSE(saved.ok());
    EXPECT_EQ(saved.outcome.problem(), FileProblem::TooLarge);
    EXPECT_EQ(readBytes(pack), before);
}
