// Archives that players download from anywhere: each one either loads and
// saves as it should or ends with a clear reason, and nothing is ever
// written outside the work folder.

#include "archive/ArchiveSaver.h"

#include "EngineFixtures.h"
#include "model/ArenaScriptWriter.h"
#include "support/ArchivePrinters.h"

#include <gtest/gtest.h>

using namespace korvelin;
using namespace korvelin::test;

namespace {

using Names = std::vector<std::string>;

// Every file below `folder`, as paths relative to it.
Names filesBelow(const fs::path& folder)
{
    Names names;
    // Only regular files are kept, so folders made while unpacking don't appear; the sort makes
    // the list comparable whatever the walk order.
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        if (item.is_regular_file())
            names.push_back(fs::relative(item.path(), folder).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(HostileArchive, StrangeEntryNamesAreListedButNeverWrittenOutside)
{
    ScratchFolder scratch;
    // The work folder is named with a trailing separator.
    WorkFolder work(scratch / "");
    const auto pack = scratch / "pack.pk3";
    // Each odd entry name tries to reach outside `levelshots` or the work folder; only the last
    // entry is an ordinary level shot.
    buildZip(pack, {{"maps/dm7.bsp", "x"},
                    {"levelshots/..", "dots"},
                    {"levelshots/C:dm7.jpg", "drive"},
                    {"levelshots\\..\\..\\dm7.jpg", "backslashes"},
                    {"../levelshots/dm7.jpg", "parent"},
                    {"/abs/levelshots/dm7.jpg", "absolute"},
                    {"scripts/../../evil.arena", block("dm7", "Evil")},
                    {"levelshots/dm7\x7F.jpg", "delete char"},
                    {"levelshots/dm7.jpg", "the real one"}});
    Loaded loaded = loadPack(pack, &work);
    ASSERT_EQ(loaded.archive.status, LoadStatus::Loaded);
    // The map's picture is the plainly named entry, not any look-alike.
    EXPECT_EQ(loaded.archive.maps[0].pictureEntry, "levelshots/dm7.jpg");
    EXPECT_FALSE(loaded.archive.maps[0].visible);
    // The only file unpacked is the ordinary level shot.
    EXPECT_EQ(filesBelow(work.root()), (Names{"levelshots/dm7.jpg"}));
    // Nothing but the pack and the work folder may exist in the scratch folder.
    EXPECT_EQ(otherFiles(scratch.path(), {"pack.pk3", work.root().filename().string()}), Names{});

    ASSERT_TRUE(saveArchive(loaded.archive, loaded.table, work).ok());
    // Saving rewrites the pack but keeps the odd entries under their own names with their own
    // bytes.
    EXPECT_EQ(zipData(pack, "levelshots/C:dm7.jpg"), "drive");
    EXPECT_EQ(zipData(pack, "scripts/../../evil.arena"), block("dm7", "Evil"));
    EXPECT_EQ(otherFiles(scratch.path(), {"pack.pk3", work.root().filename().string()}), Names{});
}

TEST(HostileArchive, DuplicateEncryptedAndZip64ArchivesLoadAndSave)
{
    ScratchFolder scratch;
    // One work folder serves all three packs below.
    WorkFolder work(scratch.path());

    {
        SCOPED_TRACE("two entries of one name");
        const auto pack = scratch / "twice.pk3";
        buildZip(pack, {{"maps/dm7.bsp", "x"},
                        {"scripts/dm7.arena", block("dm7", "First")},
                        {"scripts/dm7.arenX", block("dm7", "Second")}});
        // Both names are 17 characters long, so patching changes only bytes, not offsets; the pack
        // then holds two entries of one name.
        patchBytes(pack, "scripts/dm7.arenX", "scripts/dm7.arena");
        Loaded loaded = loadPack(pack, &work);
        ASSERT_EQ(loaded.archive.status, LoadStatus::Loaded);
        // The game opens the last entry of a name (the head of its hash chain).
        EXPECT_EQ(loaded.table.row(0).longName, "Second");
        loaded.table.editLongName(0, "Edited");
        const SaveOutcome saved = saveArchive(loaded.archive, loaded.table, work);
        ASSERT_TRUE(saved.ok()) << saved.outcome.reason();
        // After saving, one entry of the name is left, holding the edit.
        EXPECT_EQ(zipNames(pack), (Names{"maps/dm7.bsp", "scripts/dm7.arena"}));
        EXPECT_EQ(zipData(pack, "scripts/dm7.arena"), block("dm7", "Edited"));
    }
    {
        SCOPED_TRACE("encrypted entries");
        const auto pack = scratch / "locked.pk3";
        buildZip(pack, {{"maps/dm7.bsp", makeBsp(worldspawn("Hidden")), false, true},
                        {"levelshots/dm7.jpg", "jpg", false, true},
                        {"scripts/dm7.arena", block("dm7", "Locked"), false, true}});
        Loaded loaded = loadPack(pack, &work, false, true);
        ASSERT_EQ(loaded.archive.status, LoadStatus::Loaded);
        // The locked entries can't be read, so no long name, in-map name or picture is found.
        EXPECT_EQ(loaded.table.row(0).longName, kNoName);
        EXPECT_EQ(loaded.table.row(0).bspName, "");
        EXPECT_EQ(loaded.table.row(0).picture, "");
        EXPECT_EQ(loaded.archive.notices.size(), 2u);
        const SaveOutcome saved = saveArchive(loaded.archive, loaded.table, work);
        ASSERT_TRUE(saved.ok()) << saved.outcome.reason();
        // The locked script stays as it is; the map's block goes beside it.
        EXPECT_EQ(zipData(pack, "scripts/dm7-2.arena"), writeArenaBlock("dm7", loaded.table.row(0)));
    }
    {
        SCOPED_TRACE("Zip64");
        const auto pack = scratch / "big.pk3";
        buildZip64(pack, {{"maps/dm7.bsp", makeBsp(worldspawn("Sixty Four"))},
                          {"scripts/dm7.arena", block("dm7", "Zip64 Map")}});
        Loaded loaded = loadPack(pack, &work, false, true);
        ASSERT_EQ(loaded.archive.status, LoadStatus::Loaded) << loaded.archive.problem.reason();
        EXPECT_EQ(loaded.table.row(0).longName, "Zip64 Map");
        EXPECT_EQ(loaded.table.row(0).bspName, "Sixty Four");
        loaded.table.editLongName(0, "Saved");
        ASSERT_TRUE(saveArchive(loaded.archive, loaded.table, work).ok());
        // A fresh load of the saved pack reads the edit back.
        EXPECT_EQ(loadPack(pack).table.row(0).longName, "Saved");
    }
}

TEST(HostileArchive, ABspWhoseLumpsPointOutsideGivesNoInMapName)
{
    ScratchFolder scratch;
    std::string bsp = makeBsp(worldspawn("Never Read"));
    // Bytes 8 to 11 of a Quake 3 BSP header are the first lump's offset, little-endian. Here it is
    // set to 0x7FFFFFF0, far past the file's end.
    bsp[8] = '\xF0';
    bsp[9] = '\xFF';
    bsp[10] = '\xFF';
    bsp[11] = '\x7F';
    // dm8.bsp is empty, so it has no header at all.
    buildZip(scratch / "pack.pk3", {{"maps/dm7.bsp", bsp}, {"maps/dm8.bsp", ""}});
    const Loaded loaded = loadPack(scratch / "pack.pk3", nullptr, false, true);
    ASSERT_EQ(loaded.archive.status, LoadStatus::Loaded);
    // Both maps still load, each with an empty in-map name.
    EXPECT_EQ(loaded.archive.inMapNames, (Names{"", ""}));
}
