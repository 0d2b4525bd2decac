#include "archive/zip/ZipArchive.h"

#include "ZipFixtures.h"
#include "support/FilesPrinters.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace korvelin;
using namespace korvelin::test;

namespace {

const std::string kLatin1Name = "maps/caf\xE9-\xFC.bsp"; // not valid UTF-8

std::vector<FixtureEntry> mixedEntries()
{
    return {
        {"maps/", ""},
        {"MAPS/Q3DM1.BSP", "bsp one"},
        {"maps/q3dm2.bsp", std::string(5000, 'x')},
        {kLatin1Name, "latin"},
        {"scripts\\win.arena", "{ map \"win\" }"},
        {"textures/base/deep/wall.tga", "tga", true},
        {"readme.txt", "hello"},
    };
}

} // namespace

TEST(ZipArchiveRead, ListsEveryEntryWithRawNameFolderAndFileName)
{
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    buildZip(file, mixedEntries());

    ZipArchive archive;
    ASSERT_TRUE(archive.open(file)) << archive.open(file).reason();
    const auto& entries = archive.entries();
    ASSERT_EQ(entries.size(), 7u);

    struct Expected {
        std::string name, folder, fileName;
        std::uint64_t size;
    };
    const Expected expected[] = {
        {"maps/", "maps/", "", 0},
        {"MAPS/Q3DM1.BSP", "MAPS/", "Q3DM1.BSP", 7},
        {"maps/q3dm2.bsp", "maps/", "q3dm2.bsp", 5000},
        {kLatin1Name, "maps/", "caf\xE9-\xFC.bsp", 5},
        {"scripts\\win.arena", "scripts\\", "win.arena", 13},
        {"textures/base/deep/wall.tga", "textures/base/deep/", "wall.tga", 3},
        {"readme.txt", "", "readme.txt", 5},
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].index, i);
        EXPECT_EQ(entries[i].name, expected[i].name);
        EXPECT_EQ(entries[i].folder, expected[i].folder);
        EXPECT_EQ(entries[i].fileName, expected[i].fileName);
        EXPECT_EQ(entries[i].size, expected[i].size) << entries[i].name;
        EXPECT_FALSE(entries[i].encrypted);
    }
    EXPECT_TRUE(entries[0].isFolder());
    EXPECT_LT(entries[2].compressedSize, entries[2].size); // deflated
    EXPECT_EQ(entries[5].compressedSize, entries[5].size); // stored

    ASSERT_NE(archive.find("scripts/win.arena"), nullptr);
    EXPECT_EQ(archive.find("scripts/win.arena")->index, 4u);
    EXPECT_EQ(archive.find("maps/Q3DM1.BSP"), nullptr); // case counts
    EXPECT_EQ(archive.find(kLatin1Name)->index, 3u);
}

TEST(ZipArchiveRead, ReadsEntriesWholeWithinACapAndInFixedChunks)
{
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    const std::string big = noiseBytes(ZipArchive::kChunkSize * 2 + 100);
    buildZip(file, {{"maps/big.bsp", big}, {"scripts/a.arena", "abc"}, {"maps/empty.bsp", ""}});
    ZipArchive archive;
    ASSERT_TRUE(archive.open(file));
    const ZipEntry& bigEntry = archive.entries()[0];

    std::string bytes;
    EXPECT_TRUE(archive.read(bigEntry, big.size(), bytes));
    EXPECT_EQ(bytes, big);
    const FileOutcome capped = archive.read(bigEntry, big.size() - 1, bytes);
    EXPECT_EQ(capped.problem(), FileProblem::TooLarge);
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(archive.read(archive.entries()[2], 0, bytes));
    EXPECT_EQ(bytes, "");

    std::vector<std::size_t> sizes;
    std::string streamed;
    EXPECT_TRUE(archive.stream(bigEntry, [&](std::string_view chunk) {
        sizes.push_back(chunk.size());
        streamed.append(chunk);
        return true;
    }));
    EXPECT_EQ(streamed, big);
    EXPECT_EQ(sizes, (std::vector<std::size_t>{ZipArchive::kChunkSize, ZipArchive::kChunkSize, 100}));

    int calls = 0;
    EXPECT_TRUE(archive.stream(bigEntry, [&](std::string_view) { return ++calls < 1; }));
    EXPECT_EQ(calls, 1); // stopped early

    // The pull form, as the map-name reader uses it.
    ZipEntryStream input = archive.openEntry(archive.entries()[1]);
    char buffer[2];
    EXPECT_EQ(input.read(buffer, 2), 2u);
    EXPECT_EQ(input.read(buffer, 2), 1u);
    EXPECT_EQ(input.read(buffer, 2), 0u);
    EXPECT_TRUE(input.outcome());
    EXPECT_TRUE(input.atEnd());
}

TEST(ZipArchiveRead, UnpacksOnlyPlainFilesOfTheThreeFolders)
{
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    const fs::path out = scratch / "out";
    fs::create_directories(out / "inner");
    const std::vector<std::string> hostile = {
        "maps/../../evil.bsp", "../evil.arena", "/etc/evil", "maps/..", "scripts/.",
        "maps\\..\\..\\evil.bsp", "C:\\evil.bsp", "maps/C:evil.bsp", "scripts/a\nb.arena",
        "scripts/\x1b[31m.arena", "maps/sub/deep.bsp", "textures/x.tga", "top.txt", "maps/",
    };
    std::vector<FixtureEntry> entries;
    for (const std::string& name : hostile)
        entries.push_back({name, "evil"});
    entries.push_back({"LevelShots/DM7.jpg", "picture"});
    buildZip(file, entries);

    ZipArchive archive;
    ASSERT_TRUE(archive.open(file));
    ASSERT_EQ(archive.entries().size(), hostile.size() + 1);
    for (std::size_t i = 0; i < hostile.size(); ++i) {
        const ZipEntry& entry = archive.entries()[i];
        ASSERT_EQ(entry.name, hostile[i]);
        // Even when the caller asks for a harmless destination.
        const FileOutcome outcome = archive.unpack(entry, out / "inner" / "x");
        EXPECT_EQ(outcome.problem(), FileProblem::UnsafeName) << entry.name;
    }
    EXPECT_TRUE(fs::is_empty(out / "inner"));
    EXPECT_FALSE(fs::exists(scratch.path().parent_path() / "evil.bsp"));
    EXPECT_EQ(otherFiles(scratch.path(), {"pack.pk3", "out"}), std::vector<std::string>{});

    const ZipEntry& shot = archive.entries().back();
    ASSERT_TRUE(archive.unpack(shot, out / "DM7.jpg"));
    EXPECT_EQ(readBytes(out / "DM7.jpg"), "picture");
    // Unpacking again replaces the file.
    writeBytes(out / "DM7.jpg", "old and longer");
    ASSERT_TRUE(archive.unpack(shot, out / "DM7.jpg"));
    EXPECT_EQ(readBytes(out / "DM7.jpg"), "picture");
    EXPECT_EQ(archive.unpack(shot, out / "capped.jpg", 3).problem(), FileProblem::TooLarge);
    EXPECT_FALSE(fs::exists(out / "capped.jpg"));
    EXPECT_EQ(otherFiles(out, {"inner", "DM7.jpg"}), std::vector<std::string>{});
}

TEST(ZipArchiveRead, AnEncryptedEntryIsListedButNotRead)
{
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    buildZip(file, {{"scripts/a.arena", "secret text", false, true}, {"scripts/b.arena", "plain"}});
    ZipArchive archive;
    ASSERT_TRUE(archive.open(file));
    ASSERT_EQ(archive.entries().size(), 2u);
    EXPECT_TRUE(archive.entries()[0].encrypted);
    EXPECT_FALSE(archive.entries()[1].encrypted);
    std::string bytes;
    EXPECT_EQ(archive.read(archive.entries()[0], 1000, bytes).problem(), FileProblem::Unsupported);
    EXPECT_EQ(archive.read(archive.entries()[0], 1000, bytes).reason(), "the entry is encrypted");
    EXPECT_EQ(archive.unpack(archive.entries()[0], scratch / "a.arena").problem(),
              FileProblem::Unsupported);
    EXPECT_FALSE(fs::exists(scratch / "a.arena"));
    EXPECT_TRUE(archive.read(archive.entries()[1], 1000, bytes));
    EXPECT_EQ(bytes, "plain");
}

TEST(ZipArchiveRead, FilesThatAreNoZipArchiveAreErrorsNotEmptyArchives)
{
    ScratchFolder scratch;
    const auto good = scratch / "good.pk3";
    buildZip(good, {{"maps/a.bsp", noiseBytes(3000)}, {"scripts/a.arena", "x"}});
    const std::string bytes = readBytes(good);

    writeBytes(scratch / "empty.pk3", "");
    writeBytes(scratch / "text.pk3", "this is not a zip archive at all, just text\n");
    writeBytes(scratch / "half.pk3", bytes.substr(0, bytes.size() / 2));
    writeBytes(scratch / "cut.pk3", bytes.substr(0, bytes.size() - 5));
    fs::create_directory(scratch / "folder.pk3");
    ASSERT_EQ(mkfifo((scratch / "pipe.pk3").c_str(), 0600), 0);

    struct Case {
        std::string name;
        FileProblem problem;
    };
    const Case cases[] = {
        {"empty.pk3", FileProblem::NotAZip},  {"text.pk3", FileProblem::NotAZip},
        {"half.pk3", FileProblem::Damaged},   {"cut.pk3", FileProblem::Damaged},
        {"folder.pk3", FileProblem::NotAZip}, {"pipe.pk3", FileProblem::NotAZip},
        {"missing.pk3", FileProblem::Missing},
    };
    for (const Case& c : cases) {
        ZipArchive archive;
        const FileOutcome outcome = archive.open(scratch / c.name);
        EXPECT_EQ(outcome.problem(), c.problem) << c.name << ": " << outcome.reason();
        EXPECT_FALSE(outcome.reason().empty());
        EXPECT_FALSE(archive.isOpen());
        EXPECT_TRUE(archive.entries().empty());
    }
    ZipArchive archive;
    EXPECT_EQ(archive.open(scratch / "text.pk3").reason(), "not a zip archive");
}

TEST(ZipArchiveRead, ADamagedEntryIsAnErrorAndLeavesNoFile)
{
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    const std::string data = noiseBytes(4000);
    buildZip(file, {{"levelshots/a.jpg", data, true}, {"scripts/b.arena", "fine"}});
    // Flip bytes inside the stored data: the directory is intact, the checksum is not.
    std::string bytes = readBytes(file);
    const auto at = bytes.find(data.substr(0, 64));
    ASSERT_NE(at, std::string::npos);
    bytes[at + 2000] ^= 0x55;
    writeBytes(file, bytes);

    ZipArchive archive;
    ASSERT_TRUE(archive.open(file));
    std::string read;
    const FileOutcome outcome = archive.read(archive.entries()[0], 10000, read);
    EXPECT_EQ(outcome.problem(), FileProblem::Damaged) << outcome.reason();
    EXPECT_EQ(archive.unpack(archive.entries()[0], scratch / "a.jpg").problem(),
              FileProblem::Damaged);
    EXPECT_FALSE(fs::exists(scratch / "a.jpg"));
    EXPECT_EQ(otherFiles(scratch.path(), {"pack.pk3"}), std::vector<std::string>{});
    EXPECT_TRUE(archive.read(archive.entries()[1], 100, read));
    EXPECT_EQ(read, "fine");
}

TEST(ZipArchiveRead, TheFingerprintTellsARewrittenArchiveApart)
{
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    buildZip(file, {{"maps/a.bsp", "one"}});
    ZipArchive archive;
    ASSERT_TRUE(archive.open(file));
    const FileFingerprint loaded = archive.fingerprint();
    EXPECT_EQ(fingerprintOf(file), loaded);
    EXPECT_EQ(loaded.size, fs::file_size(file));

    // Same size, other contents, same second: the nanoseconds still differ.
    const auto seconds = static_cast<time_t>(loaded.modifiedNs / 1'000'000'000);
    const auto nanoseconds = static_cast<long>(loaded.modifiedNs % 1'000'000'000);
    struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, (nanoseconds + 1) % 1'000'000'000}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_NE(fingerprintOf(file), loaded);

    // Replaced by another file of the same size and time: another inode.
    const auto twin = scratch / "twin.pk3";
    fs::copy_file(file, twin);
    struct timespec same[2] = {{0, UTIME_OMIT}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, twin.c_str(), same, 0), 0);
    fs::rename(twin, file);
    const auto replaced = fingerprintOf(file);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->size, loaded.size);
    EXPECT_EQ(replaced->modifiedNs, loaded.modifiedNs);
    EXPECT_NE(*replaced, loaded);

    fs::remove(file);
    EXPECT_FALSE(fingerprintOf(file));
}

TEST(ZipArchiveRead, Zip64ArchivesAndDuplicateNamesAreListedAsTheyAre)
{
    ScratchFolder scratch;
    const auto zip64 = scratch / "zip64.pk3";
    buildZip64(zip64, {{"maps/z64.bsp", "bsp data"}, {"scripts/z64.arena", "{ map \"z64\" }"}});
    ZipArchive archive;
    const FileOutcome opened = archive.open(zip64);
    ASSERT_TRUE(opened) << opened.reason();
    ASSERT_EQ(archive.entries().size(), 2u);
    EXPECT_EQ(archive.entries()[1].name, "scripts/z64.arena");
    std::string bytes;
    ASSERT_TRUE(archive.read(archive.entries()[1], 100, bytes));
    EXPECT_EQ(bytes, "{ map \"z64\" }");

    const auto twins = scratch / "twins.pk3";
    buildZip(twins, {{"scripts/a.arena", "first"}, {"scripts/b.arena", "second"}});
    patchBytes(twins, "scripts/b.arena", "scripts/a.arena");
    ASSERT_TRUE(archive.open(twins));
    ASSERT_EQ(archive.entries().size(), 2u);
    EXPECT_EQ(archive.entries()[0].name, archive.entries()[1].name);
    EXPECT_EQ(archive.find("scripts/a.arena")->index, 0u);
    ASSERT_TRUE(archive.read(archive.entries()[1], 100, bytes));
    EXPECT_EQ(bytes, "second");
}
