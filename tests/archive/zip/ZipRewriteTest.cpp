// How a commit writes a new archive when it cannot change the old one in
// place (here: another program has it open): the front it keeps, the entries
// it copies through its buffers, archives whose entries carry data
// descriptors, and what a killed save left beside the archive.

#include "archive/zip/ZipArchive.h"
#include "archive/zip/ZipRewriteSource.h"

#include "ZipFixtures.h"
#include "support/CliRun.h"
#include "support/FilesPrinters.h"

#include <gtest/gtest.h>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <unistd.h>

using namespace korvelin;
using namespace korvelin::test;

namespace {

// A stored archive as a streaming writer makes it: every local header says
// "sizes follow the data" (general purpose bit 3) and holds zeros, and a data
// descriptor with its signature follows each entry's data. Returns where the
// central directory starts.
std::size_t writeStreamedZip(const fs::path& file, const std::vector<FixtureEntry>& entries)
{
    std::string out;
    std::string central;
    for (const FixtureEntry& entry : entries) {
        const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
        const std::uint32_t crc = crc32Of(entry.data);
        const auto size = static_cast<std::uint32_t>(entry.data.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0x0008);
        put16(out, 0); // stored
        put16(out, 0x6000);
        put16(out, 0x5A21);
        put32(out, 0);
        put32(out, 0);
        put32(out, 0);
        put16(out, static_cast<std::uint32_t>(entry.name.size()));
        put16(out, 0);
        out += entry.name;
        out += entry.data;
        put32(out, 0x08074b50);
        put32(out, crc);
        put32(out, size);
        put32(out, size);

        put32(central, 0x02014b50);
        put16(central, 20);
        put16(central, 20);
        put16(central, 0x0008);
        put16(central, 0);
        put16(central, 0x6000);
        put16(central, 0x5A21);
        put32(central, crc);
        put32(central, size);
        put32(central, size);
        put16(central, static_cast<std::uint32_t>(entry.name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0);
        put32(central, offset);
        central += entry.name;
    }
    const std::size_t centralStart = out.size();
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(central.size()));
    put32(out, static_cast<std::uint32_t>(centralStart));
    put16(out, 0);
    writeBytes(file, out);
    return centralStart;
}

// Holds a file open and locked, as a save in progress holds its temporary file.
class LockedFile {
public:
    explicit LockedFile(const fs::path& file) : m_fd(open(file.c_str(), O_RDONLY | O_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_EQ(flock(m_fd, LOCK_EX | LOCK_NB), 0);
    }
    ~LockedFile() { close(m_fd); }
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

private:
    int m_fd;
};

} // namespace

TEST(ZipRewrite, TheFrontBeforeTheFirstChangeIsKeptAndTheRestCopiedEntryForEntry)
{
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    // Entries larger than the copy buffers, on both sides of the changed one.
    const std::string map = noiseBytes(2 * 1024 * 1024 + 17, 1);
    const std::string texture = noiseBytes(3 * 1024 * 1024 + 5, 2);
    buildZip(file, {{"maps/castle.bsp", map, true},
                    {"scripts/castle.arena", "{ map \"castle\" }"},
                    {"textures/castle/wall.tga", texture, true},
                    {"textures/castle/floor.tga", std::string(700000, 'f')},
                    {"levelshots/castle.jpg", noiseBytes(5000, 3), true}});
    const std::string before = readBytes(file);
    const auto rawBefore = rawEntries(file);
    const std::size_t changedAt = before.find("PK\x03\x04", rawBefore.at("maps/castle.bsp").localRecord.size());

    ZipUpdate update(file, loadedFingerprint(file));
    update.addBytes("scripts/castle.arena", "{ map \"castle\" longname \"Castle\" }\r\n");
    update.addBytes("scripts/keep.arena", "{ map \"keep\" }\r\n");
    struct stat old {};
    ASSERT_EQ(stat(file.c_str(), &old), 0);
    {
        OpenElsewhere game(file);
        const FileOutcome committed = update.commit();
        ASSERT_TRUE(committed) << committed.reason();
    }
    struct stat now {};
    ASSERT_EQ(stat(file.c_str(), &now), 0);
    EXPECT_NE(now.st_ino, old.st_ino) << "not a rewrite";

    const std::string after = readBytes(file);
    ASSERT_NE(changedAt, std::string::npos);
    EXPECT_TRUE(after.compare(0, changedAt, before, 0, changedAt) == 0) << "the kept front changed";
    const auto rawAfter = rawEntries(file);
    for (const char* name : {"maps/castle.bsp", "textures/castle/wall.tga", "textures/castle/floor.tga",
                             "levelshots/castle.jpg"}) {
        EXPECT_TRUE(rawAfter.at(name).localRecord == rawBefore.at(name).localRecord) << name;
        EXPECT_EQ(rawAfter.at(name).centralRecord, rawBefore.at(name).centralRecord) << name;
    }
    EXPECT_TRUE(zipData(file, "textures/castle/wall.tga") == texture);
    EXPECT_EQ(zipData(file, "scripts/castle.arena"), "{ map \"castle\" longname \"Castle\" }\r\n");
    EXPECT_EQ(zipData(file, "scripts/keep.arena"), "{ map \"keep\" }\r\n");
    EXPECT_EQ(otherFiles(scratch.path(), {"pack.pk3"}), std::vector<std::string>{});
}

TEST(ZipRewrite, EntriesWithDataDescriptorsStayReadable)
{
    ScratchFolder scratch;
    const auto file = scratch / "streamed.pk3";
    const std::vector<FixtureEntry> entries = {{"maps/a.bsp", noiseBytes(300000, 4)},
                                               {"scripts/a.arena", "{ map \"a\" }"},
                                               {"levelshots/a.jpg", noiseBytes(4000, 5)}};
    struct Case {
        const char* what;
        const char* changed; // the entry replaced, or null: one entry added
    };
    for (const Case c : {Case{"added at the end", nullptr}, Case{"first entry replaced", "maps/a.bsp"},
                         Case{"middle entry replaced", "scripts/a.arena"}}) {
        const std::size_t centralStart = writeStreamedZip(file, entries);
        const std::string before = readBytes(file);
        ZipUpdate update(file, loadedFingerprint(file));
        if (c.changed != nullptr)
            update.addBytes(c.changed, "new");
        else
            update.addBytes("scripts/b.arena", "b");
        {
            OpenElsewhere game(file);
            const FileOutcome committed = update.commit();
            ASSERT_TRUE(committed) << c.what << ": " << committed.reason();
        }
        for (const FixtureEntry& entry : entries) {
            const std::string wanted = c.changed != nullptr && entry.name == c.changed ? "new" : entry.data;
            EXPECT_TRUE(zipData(file, entry.name) == wanted) << c.what << ": " << entry.name;
        }
        if (c.changed == nullptr) {
            // Every entry, descriptors and all, is kept as it was.
            EXPECT_TRUE(readBytes(file).compare(0, centralStart, before, 0, centralStart) == 0) << c.what;
            EXPECT_EQ(zipData(file, "scripts/b.arena"), "b");
        }
    }
}

TEST(ZipRewrite, WhatAKilledSaveLeftIsRemovedByTheNextCommitAndNothingElse)
{
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    buildZip(file, {{"maps/a.bsp", noiseBytes(20000, 6)}, {"scripts/a.arena", "{ map \"a\" }"}});
    const std::vector<std::string> left = {".pack.pk3.korvelin-save-Ab3dE9", ".pack.pk3.korvelin-save-000000"};
    const std::vector<std::string> kept = {
        ".pack.pk3.korvelin-save-InUse1", // locked: a save still writing it
        ".other.pk3.korvelin-save-Ab3dE9", // another archive's
        ".pack.pk3.korvelin-save-Ab3dE",   // not the pattern
        ".pack.pk3.korvelin-save-Ab3dE9.part",
        ".pack.pk3.korvelin-save-Ab-dE9",
        "pack.pk3.Ab3dE9", // another program's temporary name
    };
    for (const std::string& name : kept)
        writeBytes(scratch / name, "not ours to remove");
    fs::create_directory(scratch / ".pack.pk3.korvelin-save-Folder");
    LockedFile inUse(scratch / ".pack.pk3.korvelin-save-InUse1");

    // Both ways of committing clear them.
    for (const bool inPlace : {true, false}) {
        for (const std::string& name : left)
            writeBytes(scratch / name, "half an archive");
        std::optional<OpenElsewhere> game;
        if (!inPlace)
            game.emplace(file);
        ZipUpdate update(file, loadedFingerprint(file));
        update.addBytes("scripts/a.arena", inPlace ? "{ map \"a\" longname \"A\" }" : "{ map \"a\" }");
        const FileOutcome committed = update.commit();
        ASSERT_TRUE(committed) << committed.reason();
        for (const std::string& name : left)
            EXPECT_FALSE(fs::exists(scratch / name)) << name;
        for (const std::string& name : kept)
            EXPECT_EQ(readBytes(scratch / name), "not ours to remove") << name;
    }
    EXPECT_TRUE(fs::is_directory(scratch / ".pack.pk3.korvelin-save-Folder"));
    EXPECT_EQ(zipData(file, "scripts/a.arena"), "{ map \"a\" }");
}

TEST(ZipRewrite, TemporaryNamesAreRecognisedExactly)
{
    const std::string longName = std::string(240, 'x') + ".pk3";
    const std::string longPrefix = "." + longName.substr(0, 200) + ".korvelin-save-";
    struct Case {
        std::string file;
        std::string archive;
        bool ours;
    };
    const Case cases[] = {
        {".pack.pk3.korvelin-save-aZ09bY", "pack.pk3", true},
        {".pack.pk3.korvelin-save-aZ09b", "pack.pk3", false},
        {".pack.pk3.korvelin-save-aZ09bYc", "pack.pk3", false},
        {".pack.pk3.korvelin-save-aZ_9bY", "pack.pk3", false},
        {"pack.pk3.korvelin-save-aZ09bY", "pack.pk3", false},
        {".pack.pk3.korvelin-save-aZ09bY", "pack.pk", false},
        {".Pack.pk3.korvelin-save-aZ09bY", "pack.pk3", false},
        {longPrefix + "aZ09bY", longName, true},
        {longPrefix + "aZ09bY", longName.substr(0, 210), true}, // the same first 200 bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZipRewriteSource::isTemporaryName(c.file, c.archive), c.ours) << c.file;
    EXPECT_LE(longPrefix.size() + 6, 255u);
}

TEST(ZipRewrite, EntryNamesWithANulByteAreKeptByteForByteOrTheSaveIsRefused)
{
    // A rewrite used to write such names with a space in the
    // directory but unchanged in the local headers, and Python and
    // "unzip -t" then rejected a pack they had accepted.
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    const std::string nul("textures/a\0b.tga", 16);
    for (const bool holdOpen : {true, false}) {
        SCOPED_TRACE(holdOpen ? "the pack open elsewhere" : "nothing else has it open");
        buildZip(file, {{"textures/aXb.tga", noiseBytes(3000, 4), true},
                        {"maps/a.bsp", noiseBytes(9000, 5)},
                        {"scripts/a.arena", "{ map \"a\" }"}});
        patchBytes(file, "textures/aXb.tga", nul);
        ASSERT_EQ(testsupport::runProgram("unzip", scratch.path(), {"-tqq", file.string()}).status, 0);
        const std::string before = readBytes(file);
        const auto rawBefore = rawEntries(file);
        ASSERT_TRUE(rawBefore.contains(nul));

        std::optional<OpenElsewhere> game;
        if (holdOpen)
            game.emplace(file);
        ZipUpdate update(file, loadedFingerprint(file));
        update.addBytes("scripts/a.arena", "{ map \"a\" longname \"A\" }");
        const FileOutcome outcome = update.commit();
        game.reset();
        if (outcome) {
            // Kept: the same name in the directory and the local header.
            expectUntouched(rawBefore, file, {"scripts/a.arena"});
            EXPECT_EQ(testsupport::runProgram("unzip", scratch.path(), {"-tqq", file.string()}).status, 0);
            const auto python = testsupport::runProgram(
                "python3", scratch.path(), {"-c", "import sys, zipfile; zipfile.ZipFile(sys.argv[1]).testzip()", file.string()});
            EXPECT_EQ(python.status, 0) << python.err;
        } else {
            EXPECT_EQ(outcome.problem(), FileProblem::Unsupported) << outcome.reason();
            EXPECT_NE(outcome.reason().find("NUL"), std::string::npos) << outcome.reason();
            EXPECT_TRUE(readBytes(file) == before) << "a refused save changed the pack";
        }
        EXPECT_EQ(otherFiles(scratch.path(), {"pack.pk3"}), std::vector<std::string>{});
    }
}
