/*
 * Exercises ZipUpdate, which queues additions and removals against a zip archive and writes them
 * all in one commit. Fixture helpers build the archives and read back names, entry data and raw
 * records for checking. Each update starts from the fingerprint of the archive as loaded, and a
 * later commit runs against the fingerprint the update holds after writing. The tests pin down
 * several rules: how names match across slash spellings and repeated names, that entries left
 * alone keep their stored bytes, and that a refused or failed commit leaves the file byte for byte
 * as it was. They also check that links and permission bits survive the rewrite.
 */
#include "archive/zip/ZipArchive.h"

#include "ZipFixtures.h"
#include "support/FilesPrinters.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace korvelin;
using namespace korvelin::test;

namespace {

// A pack shaped like those players download: deflated and stored entries,
// an arenas file, a level shot, a deep texture.
std::vector<FixtureEntry> packEntries()
{
    // The backslash name below is the one the first test replaces by adding its forward-slash
    // spelling.
    return {
        {"maps/castle.bsp", noiseBytes(20000, 7)},
        {"maps/keep.bsp", std::string(30000, 'k')},
        {"scripts/arenas.txt", "// comment\n{ map \"castle\" }\n"},
        {"scripts\\keep.arena", "{ map \"keep\" }"},
        {"levelshots/castle.jpg", noiseBytes(3000, 9), true},
        {"textures/castle/wall.tga", std::string(4000, 't')},
    };
}

} // namespace

TEST(ZipUpdate, OneCommitAddsReplacesAndRemovesAndLeavesTheRestAsItWas)
{
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    buildZip(file, packEntries());
    // Raw records and whole-file bytes are taken before any change, so untouched entries and the
    // no-write-before-commit rule can both be checked.
    const auto before = rawEntries(file);
    const std::string beforeBytes = readBytes(file);
    writeBytes(scratch / "castle.arena", "{ map \"castle\" longname \"Castle\" }\r\n");

    ZipUpdate update(file, loadedFingerprint(file));
    update.remove("scripts/arenas.txt");
    update.addFile("scripts/castle.arena", scratch / "castle.arena");
    update.addBytes("scripts/keep.arena", "{ map \"keep\" longname \"Keep\" }\r\n"); // held as "scripts\keep.arena"
    update.addBytes(std::string("levelshots/caf\xE9.jpg"), "new picture");
    // A name the archive lacks is queued as well; since the commit still succeeds, such a removal
    // is ignored rather than refused.
    update.remove("scripts/missing.arena");
    // Nothing is written before the commit.
    EXPECT_TRUE(readBytes(file) == beforeBytes) << "the archive changed";
    const FileOutcome committed = update.commit();
    ASSERT_TRUE(committed) << committed.reason();

    // Kept entries stay in their old order, and the replaced backslash entry appears under its
    // forward-slash name in its old place, third once arenas.txt is gone. New names follow in the
    // order they were added.
    EXPECT_EQ(zipNames(file), (std::vector<std::string>{
                                  "maps/castle.bsp", "maps/keep.bsp", "scripts/keep.arena",
                                  "levelshots/castle.jpg", "textures/castle/wall.tga",
                                  "scripts/castle.arena", std::string("levelshots/caf\xE9.jpg")}));
    EXPECT_EQ(zipData(file, "scripts/castle.arena"), "{ map \"castle\" longname \"Castle\" }\r\n");
    EXPECT_EQ(zipData(file, "scripts/keep.arena"), "{ map \"keep\" longname \"Keep\" }\r\n");
    EXPECT_EQ(zipData(file, std::string("levelshots/caf\xE9.jpg")), "new picture");
    // Every other entry is checked against its raw state from before; the two named here are the
    // ones this commit removed or replaced.
    expectUntouched(before, file, {"scripts/arenas.txt", "scripts\\keep.arena"});

    // The name bytes are stored as given, not marked as UTF-8 (general purpose bit 11).
    const auto raw = rawEntries(file);
    const std::string& added = raw.at(std::string("levelshots/caf\xE9.jpg")).localRecord;
    // Offset 6 of a local file header holds the general purpose flags, read as a little-endian
    // 16-bit value.
    EXPECT_EQ(le16(added, 6) & 0x0800, 0u);

    // The update knows the archive as written: a second commit goes through.
    ZipArchive reopened;
    ASSERT_TRUE(reopened.open(file));
    // Equal fingerprints show the update now holds the archive's state as just written, not as
    // first loaded.
    EXPECT_EQ(update.fingerprint(), reopened.fingerprint());
    update.remove("scripts/castle.arena");
    ASSERT_TRUE(update.commit());
    // The seven names from the first commit, less castle.arena, leave six.
    EXPECT_EQ(zipNames(file).size(), 6u);
}

TEST(ZipUpdate, AddingANameTwiceOrAfterRemovingItKeepsTheLastChange)
{
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    buildZip(file, {{"maps/a.bsp", "map"}, {"scripts/a.arena", "old"}, {"scripts\\a.arena", "dup"}});

    ZipUpdate update(file, loadedFingerprint(file));
    // The archive starts with both spellings of one path. After an add, a removal under the other
    // spelling and a second add, only the last add counts, so both spellings share one queued
    // change.
    update.addBytes("scripts/a.arena", "first");
    update.remove("scripts\\a.arena");
    update.addBytes("scripts/a.arena", "second");
    update.addBytes("scripts/b.arena", "b");
    // Adding and then removing a name the archive never had leaves no entry for it.
    update.remove("scripts/b.arena");
    ASSERT_TRUE(update.commit());
    // Both spellings of the path gave way to one entry.
    EXPECT_EQ(zipNames(file), (std::vector<std::string>{"maps/a.bsp", "scripts/a.arena"}));
    EXPECT_EQ(zipData(file, "scripts/a.arena"), "second");
}

TEST(ZipUpdate, RemovingWhatTheArchiveLacksChangesNothing)
{
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    buildZip(file, packEntries());
    const std::string bytes = readBytes(file);
    ZipUpdate update(file, loadedFingerprint(file));
    update.remove("scripts/none.arena");
    update.remove("Scripts/arenas.txt"); // case counts
    EXPECT_TRUE(update.commit());
    // The file is compared whole, so a commit holding only removals of absent names must leave
    // every byte as it was.
    EXPECT_TRUE(readBytes(file) == bytes) << "the archive changed";
}

TEST(ZipUpdate, RefusesToLeaveTheArchiveWithoutEntries)
{
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    buildZip(file, {{"scripts/a.arena", "a"}});
    const std::string bytes = readBytes(file);
    ZipUpdate update(file, loadedFingerprint(file));
    update.remove("scripts/a.arena");
    // Removing the only entry would leave an empty archive, so the commit is refused and nothing
    // is written.
    EXPECT_FALSE(update.commit());
    EXPECT_TRUE(readBytes(file) == bytes) << "the archive changed";
}

TEST(ZipUpdate, AnArchiveReachedThroughALinkIsWrittenWhereItLies)
{
    ScratchFolder scratch;
    fs::create_directory(scratch / "real");
    const auto real = scratch / "real" / "pack.pk3";
    buildZip(real, packEntries());
    const auto link = scratch / "link.pk3";
    // The link target is relative text, so after the commit it must read back as that same text,
    // not as a resolved path.
    fs::create_symlink("real/pack.pk3", link);

    ZipUpdate update(link, loadedFingerprint(link));
    update.addBytes("scripts/castle.arena", "castle");
    const FileOutcome committed = update.commit();
    ASSERT_TRUE(committed) << committed.reason();
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "real/pack.pk3");
    EXPECT_EQ(zipData(real, "scripts/castle.arena"), "castle");
    // No temporary or backup file may remain beside the real archive.
    EXPECT_EQ(otherFiles(scratch / "real", {"pack.pk3"}), std::vector<std::string>{});
}

TEST(ZipUpdate, TheArchiveKeepsItsPermissionBits)
{
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    buildZip(file, packEntries());
    // These modes include bits that a new file made under a 077 umask would not get, so a match
    // shows the bits were carried over from the old file.
    const mode_t modes[] = {0664, 0606, 0640, 0200};
    const mode_t oldMask = umask(077); // a new file would get 0600 at most
    for (const mode_t mode : modes) {
        ASSERT_EQ(chmod(file.c_str(), mode), 0);
        ZipUpdate update(file, loadedFingerprint(file));
        // The content differs for each mode, so every round has a real change to write.
        update.addBytes("scripts/x.arena", std::to_string(mode));
        const FileOutcome outcome = update.commit();
        struct stat st {};
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_TRUE(outcome) << outcome.reason();
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
    umask(oldMask);
}

TEST(ZipUpdate, AFileToAddThatIsMissingIsRefusedBeforeAnythingIsWritten)
{
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    buildZip(file, packEntries());
    const std::string bytes = readBytes(file);
    ZipUpdate update(file, loadedFingerprint(file));
    update.remove("scripts/arenas.txt");
    // The source file was never written in the scratch folder. The commit must therefore fail as
    // Missing, even with a removal also queued, and its reason must name that file.
    update.addFile("scripts/castle.arena", scratch / "castle.arena");
    const FileOutcome outcome = update.commit();
    EXPECT_EQ(outcome.problem(), FileProblem::Missing) << outcome.reason();
    EXPECT_NE(outcome.reason().find("castle.arena"), std::string::npos);
    EXPECT_TRUE(readBytes(file) == bytes) << "the archive changed";
}

TEST(ZipUpdate, ManyEntriesAndABigEntryAreCopiedNotRecompressed)
{
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    std::vector<FixtureEntry> entries;
    for (int i = 0; i < 3000; ++i)
        entries.push_back({"maps/m" + std::to_string(i) + ".bsp", "map " + std::to_string(i), i % 2 == 0});
    entries.push_back({"maps/big.bsp", noiseBytes(8 * 1024 * 1024, 3)});
    buildZip(file, entries);
    const auto before = rawEntries(file);

    ZipUpdate update(file, loadedFingerprint(file));
    update.addBytes("scripts/m1.arena", "{ map \"m1\" }");
    ASSERT_TRUE(update.commit());
    // With no exceptions, every entry that existed before must keep its raw bytes.
    expectUntouched(before, file, {});
    // The 3001 entries built, plus the one added, give 3002.
    EXPECT_EQ(zipNames(file).size(), 3002u);
}

TEST(ZipUpdate, AnEntryNamedTwiceBecomesOneOnAddAndGoesWhollyOnRemove)
{
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    const std::vector<FixtureEntry> entries = {
        {"maps/a.bsp", "map"}, {"scripts/a.arena", "first"}, {"scripts/b.arena", "second"}};
    buildZip(file, entries);
    // Overwriting b.arena's stored name with a.arena's leaves two entries carrying the same name.
    patchBytes(file, "scripts/b.arena", "scripts/a.arena");
    {
        ZipUpdate update(file, loadedFingerprint(file));
        update.addBytes("scripts/a.arena", "only");
        ASSERT_TRUE(update.commit());
        EXPECT_EQ(zipNames(file), (std::vector<std::string>{"maps/a.bsp", "scripts/a.arena"}));
        EXPECT_EQ(zipData(file, "scripts/a.arena"), "only");
    }
    // The archive is rebuilt and patched again, so the removal starts from the same two
    // duplicates.
    buildZip(file, entries);
    patchBytes(file, "scripts/b.arena", "scripts/a.arena");
    ZipUpdate update(file, loadedFingerprint(file));
    update.remove("scripts/a.arena");
    ASSERT_TRUE(update.commit());
    // Both duplicates go, not only the first one found.
    EXPECT_EQ(zipNames(file), std::vector<std::string>{"maps/a.bsp"});
}

TEST(ZipUpdate, AZip64ArchiveIsUpdatedWithItsEntriesKept)
{
    ScratchFolder scratch;
    const auto file = scratch / "zip64.pk3";
    // buildZip64 writes the zip64 form; the update must read it, replace one entry and keep the
    // other readable.
    buildZip64(file, {{"maps/z64.bsp", "bsp data"}, {"scripts/z64.arena", "old"}});
    ZipUpdate update(file, loadedFingerprint(file));
    update.addBytes("scripts/z64.arena", "new");
    const FileOutcome outcome = update.commit();
    ASSERT_TRUE(outcome) << outcome.reason();
    EXPECT_EQ(zipData(file, "maps/z64.bsp"), "bsp data");
    EXPECT_EQ(zipData(file, "scripts/z64.arena"), "new");
}
