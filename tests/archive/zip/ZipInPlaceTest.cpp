// Commits that change the archive where it lies: what they write, that every
// moment of one leaves a whole archive, and when they leave the work to a
// rewrite instead.

#include "archive/zip/ZipArchive.h"
#include "archive/zip/ZipInPlaceCommit.h"

#include "ZipFixtures.h"
#include "support/CliRun.h"
#include "support/GameZipReader.h"
#include "ZipReaders.h"
#include "support/FilesPrinters.h"

#include <gtest/gtest.h>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace korvelin;
using namespace korvelin::test;
using korvelin::testsupport::readAsTheGameDoes;

namespace {

// The whole file through a descriptor already open.
std::string bytesOf(int fd)
{
    struct stat st {};
    EXPECT_EQ(fstat(fd, &st), 0);
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    EXPECT_EQ(pread(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    return bytes;
}

ino_t inodeOf(const fs::path& file)
{
    struct stat st {};
    EXPECT_EQ(stat(file.c_str(), &st), 0);
    return st.st_ino;
}

const std::string kMap = noiseBytes(300 * 1024, 11);

// A pack as mappers ship them: level shot, map and textures, scripts last.
std::vector<FixtureEntry> packEntries()
{
    return {{"levelshots/castle.jpg", noiseBytes(20000, 12), true},
            {"maps/castle.bsp", kMap, true},
            {"textures/castle/wall.tga", std::string(90000, 'w')},
            {"scripts/castle.arena", "{\r\nmap \"castle\"\r\nlongname \"Castle\"\r\n}\r\n"},
            {"scripts/old.arena", "{ map \"old\" }"}};
}

void addChanges(ZipUpdate& update)
{
    update.addBytes("scripts/castle.arena", "{\r\nmap \"castle\"\r\nlongname \"Castle Keep\"\r\n}\r\n");
    update.addBytes("scripts/keep.arena", "{ map \"keep\" }\r\n");
    update.remove("scripts/old.arena");
}

// Entry name to size and checksum (whole entries make unreadable failures).
using Contents = std::map<std::string, std::string>;

std::string digest(const std::string& data)
{
    return std::to_string(data.size()) + ":" + std::to_string(crc32Of(data));
}

// What an archive holds as the game and as libzip (without its strict
// checks, as Korvelin opens packs) read it; {"": why} when one cannot.
struct Views {
    Contents game;
    Contents libzip;
};

Views views(const fs::path& file)
{
    Views seen;
    const testsupport::GameView game = readAsTheGameDoes(readBytes(file));
    if (game.error.empty()) {
        for (const auto& [name, data] : game.entries)
            seen.game[name] = digest(data);
    } else {
        seen.game = {{"", game.error}};
    }
    ZipArchive archive;
    if (FileOutcome opened = archive.open(file); !opened) {
        seen.libzip = {{"", opened.reason()}};
        return seen;
    }
    for (const ZipEntry& entry : archive.entries()) {
        std::string data;
        if (FileOutcome read = archive.read(entry, ZipArchive::kNoLimit, data); !read) {
            seen.libzip = {{"", entry.name + ": " + read.reason()}};
            return seen;
        }
        seen.libzip[entry.name] = digest(data);
    }
    return seen;
}

// What both readers agree the archive holds.
Contents contents(const fs::path& file)
{
    const Views seen = views(file);
    if (seen.game != seen.libzip)
        return {{"", "the game and libzip see different archives"}};
    return seen.game;
}

} // namespace

TEST(ZipInPlace, ASaveWritesOnlyTheTailAndMatchesWhatARewriteWrites)
{
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    const auto rewritten = scratch / "copy.pk3";
    buildZip(file, packEntries());
    fs::copy_file(file, rewritten);
    const std::string before = readBytes(file);
    const auto rawBefore = rawEntries(file);
    // The first script's local header: its name follows the 30 fixed bytes.
    const std::size_t firstScript = before.find("scripts/castle.arena") - 30;
    const ino_t inode = inodeOf(file);

    ZipUpdate update(file, loadedFingerprint(file));
    addChanges(update);
    ASSERT_TRUE(update.commit());
    {
        OpenElsewhere game(rewritten); // makes this one a rewrite
        ZipUpdate copyUpdate(rewritten, loadedFingerprint(rewritten));
        addChanges(copyUpdate);
        ASSERT_TRUE(copyUpdate.commit());
    }

    EXPECT_EQ(inodeOf(file), inode) << "not changed in place";
    EXPECT_NE(inodeOf(rewritten), inodeOf(scratch / "pack.pk3"));
    const std::string after = readBytes(file);
    EXPECT_TRUE(after.compare(0, firstScript, before, 0, firstScript) == 0) << "bytes before the scripts changed";
    expectUntouched(rawBefore, file, {"scripts/castle.arena", "scripts/old.arena"});
    EXPECT_EQ(zipNames(file), zipNames(rewritten));
    const auto seen = contents(file);
    EXPECT_EQ(seen, contents(rewritten));
    EXPECT_EQ(seen.at("scripts/keep.arena"), digest("{ map \"keep\" }\r\n"));
    EXPECT_FALSE(seen.contains("scripts/old.arena"));
    // Strict libzip, and Info-ZIP, find nothing amiss either.
    EXPECT_EQ(digest(zipData(file, "scripts/castle.arena")), seen.at("scripts/castle.arena"));
    EXPECT_EQ(testsupport::runProgram("unzip", scratch.path(), {"-tqq", file.string()}).status, 0);
    // The old scripts were last: nothing unused is left behind.
    EXPECT_LE(after.size(), readBytes(rewritten).size() + 512);
}

TEST(ZipInPlace, EveryMomentOfACommitLeavesOneArchiveThatEveryReaderAgreesOn)
{
    // A hide that only removed an entry, killed between
    // appending the new end record and wiping the old one, left a pack that
    // Info-ZIP and Python read as the new archive and libzip as the old one.
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    struct Case {
        const char* what;
        std::vector<ZipChange> changes;
    };
    const Case cases[] = {
        {"a save that adds and replaces",
         {{ZipChange::Kind::AddBytes, "scripts/castle.arena", {}, "{ map \"castle\" }"},
          {ZipChange::Kind::AddBytes, "scripts/new.arena", {}, std::string(3000, 'n')}}},
        {"a hide that only removes the last entry", {{ZipChange::Kind::Remove, "scripts/old.arena", {}, {}}}},
        {"a hide that only removes an entry in the middle",
         {{ZipChange::Kind::Remove, "scripts/castle.arena", {}, {}}}},
        {"a save that replaces the first entry (the level shot)",
         {{ZipChange::Kind::AddBytes, "levelshots/castle.jpg", {}, "small"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        buildZip(file, packEntries());
        const std::string old = readBytes(file);
        const AllReaders before = allReaders(file, scratch.path());
        ASSERT_TRUE(before.agree()) << before.describe();
        const ReaderContents& oldContents = before.game;

        std::map<CommitPoint, std::string> seen;
        const InPlaceCommit commit = commitInPlace(file, loadedFingerprint(file), c.changes,
                                                   [&](CommitPoint point, int fd) { seen[point] = bytesOf(fd); });
        ASSERT_EQ(commit.state, InPlaceCommit::State::Done) << commit.outcome.reason();
        const AllReaders after = allReaders(file, scratch.path());
        ASSERT_TRUE(after.agree()) << after.describe();
        const ReaderContents& newContents = after.game;
        ASSERT_NE(newContents, oldContents);
        for (const CommitPoint point : {CommitPoint::TailAppended, CommitPoint::EndRecordWritten,
                                        CommitPoint::AppendedArchive, CommitPoint::FinalTailWritten})
            ASSERT_TRUE(seen.contains(point)) << static_cast<int>(point);

        // The file as a process killed at that moment leaves it: every
        // reader must see the same archive, the old one or the new one.
        struct Moment {
            fs::path file;
            bool isNew;
            std::string what;
        };
        std::vector<Moment> moments;
        const auto check = [&](const std::string& bytes, bool isNew, const std::string& what) {
            moments.push_back({scratch / ("moment" + std::to_string(moments.size()) + ".pk3"), isNew, what});
            writeBytes(moments.back().file, bytes);
        };
        // Killed while appending: the old archive with part of the tail
        // after it, before or after any other byte of the old file changed.
        const std::string& appending = seen[CommitPoint::TailAppended];
        for (std::size_t length = old.size(); length <= appending.size(); length += 997) {
            const std::string part = appending.substr(0, length);
            check(part, false, "appended " + std::to_string(length));
            check(old + part.substr(old.size()), false, "appended " + std::to_string(length) + ", old bytes");
        }
        check(appending, false, "tail appended");
        // Killed once the new end record has landed, before the old one is
        // wiped, and after.
        check(seen[CommitPoint::EndRecordWritten], true, "new end record, old end record not yet wiped");
        const std::string& appended = seen[CommitPoint::AppendedArchive];
        check(appended, true, "old end record wiped");
        // Killed while writing the second copy, and before the cut.
        const std::string& second = seen[CommitPoint::FinalTailWritten];
        const std::size_t from =
            std::mismatch(appended.begin(), appended.end(), second.begin()).first - appended.begin();
        for (std::size_t length = from; length < second.size(); length += 401)
            check(second.substr(0, length) + appended.substr(length), true,
                  "second copy written up to " + std::to_string(length));
        check(second, true, "second copy written");

        std::vector<fs::path> files;
        for (const Moment& m : moments)
            files.push_back(m.file);
        const std::vector<AllReaders> readers = allReaders(files, scratch.path());
        for (std::size_t i = 0; i < moments.size(); ++i) {
            EXPECT_TRUE(readers[i].agree()) << moments[i].what << "\n" << readers[i].describe();
            EXPECT_EQ(readers[i].game, moments[i].isNew ? newContents : oldContents) << moments[i].what;
            fs::remove(files[i]);
        }
    }
}

TEST(ZipInPlace, LeavesTheWorkToARewriteWhenItCannotBeDoneSafely)
{
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    std::vector<FixtureEntry> manyEntries = packEntries();
    for (int i = 0; i < 900; ++i)
        manyEntries.push_back({"textures/castle/stone_" + std::to_string(i) + ".tga", "s"});
    struct Case {
        const char* what;
        std::vector<FixtureEntry> entries;
        bool holdOpen = false;
        std::string trailing; // bytes after the archive
    };
    const Case cases[] = {
        {"another program has it open", packEntries(), true, ""},
        {"a directory beyond the readers' window", manyEntries, false, ""},
        {"bytes after the archive", packEntries(), false, "trailing"},
    };
    for (const Case& c : cases) {
        buildZip(file, c.entries);
        if (!c.trailing.empty())
            writeBytes(file, readBytes(file) + c.trailing);
        const ino_t inode = inodeOf(file);
        const std::string before = readBytes(file);
        std::optional<OpenElsewhere> game;
        if (c.holdOpen)
            game.emplace(file);

        ZipUpdate update(file, loadedFingerprint(file));
        addChanges(update);
        ASSERT_TRUE(update.commit()) << c.what;
        EXPECT_NE(inodeOf(file), inode) << c.what << ": not rewritten";
        EXPECT_EQ(zipData(file, "scripts/keep.arena"), "{ map \"keep\" }\r\n") << c.what;
        if (game) {
            // The program that had it open still reads the archive it opened.
            std::string held(before.size(), '\0');
            EXPECT_EQ(pread(game->fd(), held.data(), held.size(), 0), static_cast<ssize_t>(held.size()));
            EXPECT_TRUE(held == before) << c.what;
        }
    }
}

TEST(ZipInPlace, RepeatedSavesStayInPlaceAndCompact)
{
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    buildZip(file, packEntries());
    const ino_t inode = inodeOf(file);
    FileFingerprint loaded = loadedFingerprint(file);
    std::size_t largest = 0;
    for (int round = 0; round < 20; ++round) {
        ZipUpdate update(file, loaded);
        // Scripts that grow and shrink, and a picture that comes and goes.
        update.addBytes("scripts/castle.arena", std::string(100 + (round % 4) * 700, 'c'));
        if (round % 3 == 0)
            update.addBytes("levelshots/keep.jpg", noiseBytes(9000, static_cast<std::uint32_t>(round)));
        else
            update.remove("levelshots/keep.jpg");
        ASSERT_TRUE(update.commit()) << round;
        loaded = update.fingerprint();
        largest = std::max<std::size_t>(largest, fs::file_size(file));
    }
    EXPECT_EQ(inodeOf(file), inode);
    EXPECT_EQ(contents(file).at("scripts/castle.arena"), digest(std::string(100 + (19 % 4) * 700, 'c')));
    // Never more than the pack, its largest additions and a little slack.
    const std::size_t base = readBytes(file).size();
    EXPECT_LE(largest, base + 9000 + 2100 + 1024);
    EXPECT_EQ(testsupport::runProgram("unzip", scratch.path(), {"-tqq", file.string()}).status, 0);
}

TEST(ZipInPlace, KeepsTheArchiveCommentAndFailsWithoutTouchingAChangedArchive)
{
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    buildZip(file, packEntries());
    {
        int error = 0;
        zip_t* archive = zip_open(file.c_str(), 0, &error);
        ASSERT_NE(archive, nullptr);
        ASSERT_EQ(zip_set_archive_comment(archive, "made for the tests", 18), 0);
        ASSERT_EQ(zip_close(archive), 0);
    }
    const ino_t inode = inodeOf(file);
    ZipUpdate update(file, loadedFingerprint(file));
    addChanges(update);
    ASSERT_TRUE(update.commit());
    EXPECT_EQ(inodeOf(file), inode);
    const std::string after = readBytes(file);
    EXPECT_EQ(after.substr(after.size() - 18), "made for the tests");

    // Changed by someone else since loading: refused, nothing written.
    const FileFingerprint stale = update.fingerprint();
    ZipUpdate other(file, stale);
    other.addBytes("scripts/other.arena", "x");
    ASSERT_TRUE(other.commit());
    const std::string now = readBytes(file);
    const InPlaceCommit late = commitInPlace(file, stale, {{ZipChange::Kind::Remove, "maps/castle.bsp", {}, {}}});
    EXPECT_EQ(late.state, InPlaceCommit::State::Failed);
    EXPECT_EQ(late.outcome.problem(), FileProblem::ChangedOnDisk);
    EXPECT_TRUE(readBytes(file) == now);
}

TEST(ZipInPlace, OnceTheLeaseIsBrokenNothingOldReadersMayReadIsOverwritten)
{
    // The kernel breaks the write lease when another
    // program opens the pack (and lets it in lease-break-time seconds later);
    // the save went on overwriting the old tail under that reader. Here the
    // lease is broken by a real open that does not wait (it fails with
    // EWOULDBLOCK, but the break is started all the same).
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    const auto witness = scratch / "witness.pk3"; // a second name for the file first written
    for (const CommitPoint point : {CommitPoint::TailAppended, CommitPoint::EndRecordWritten,
                                    CommitPoint::AppendedArchive, CommitPoint::FinalTailWritten}) {
        SCOPED_TRACE(static_cast<int>(point));
        buildZip(file, packEntries());
        std::error_code ignored;
        fs::remove(witness, ignored);
        fs::create_hard_link(file, witness);
        const std::string old = readBytes(file);
        const ino_t inode = inodeOf(file);

        std::string atBreak;
        ZipUpdate update(file, loadedFingerprint(file));
        addChanges(update);
        update.observe([&](CommitPoint reached, int fd) {
            if (reached != point)
                return;
            errno = 0;
            const int reader = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            EXPECT_LT(reader, 0) << "the lease was not held";
            EXPECT_EQ(errno, EWOULDBLOCK);
            if (reader >= 0)
                close(reader);
            atBreak = bytesOf(fd);
        });
        const FileOutcome outcome = update.commit();
        ASSERT_TRUE(outcome) << outcome.reason();
        ASSERT_FALSE(atBreak.empty());

        // The saved archive, as every reader sees it.
        const AllReaders readers = allReaders(file, scratch.path());
        EXPECT_TRUE(readers.agree()) << readers.describe();
        EXPECT_EQ(zipData(file, "scripts/keep.arena"), "{ map \"keep\" }\r\n");
        const std::string written = readBytes(witness);
        if (point == CommitPoint::TailAppended) {
            // Before the new end record: finished as a rewrite, the file the
            // reader opened byte for byte the old archive.
            EXPECT_NE(inodeOf(file), inode);
            EXPECT_TRUE(written == old) << "the old archive was changed under its reader";
        } else {
            // After it: the new archive stays where it was appended, and no
            // byte of the file as it was at the break is overwritten or cut.
            EXPECT_EQ(inodeOf(file), inode);
            if (written.size() < atBreak.size()) {
                ADD_FAILURE() << "the file was cut under its reader";
                continue;
            }
            EXPECT_TRUE(written.compare(0, atBreak.size(), atBreak) == 0)
                << "bytes were overwritten after the lease was broken";
        }
    }
}
