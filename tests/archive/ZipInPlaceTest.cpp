// Commits that change the archive where it lies: what they write, that every
// moment of one leaves a whole archive, and when they leave the work to a
// rewrite instead.

#include "archive/ZipArchive.h"
#include "archive/ZipInPlaceCommit.h"

#include "ZipFixtures.h"
#include "support/CliRun.h"
#include "support/GameZipReader.h"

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

TEST(ZipInPlace, EveryMomentOfACommitLeavesTheOldOrTheNewArchive)
{
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    // Before and after: a save that adds (the tail grows past the old end)
    // and a hide that only removes (the tail shrinks).
    for (const bool adding : {true, false}) {
        SCOPED_TRACE(adding ? "adding" : "removing");
        buildZip(file, packEntries());
        const auto oldContents = contents(file);
        const std::string old = readBytes(file);
        std::vector<ZipChange> changes;
        if (adding) {
            changes.push_back({ZipChange::Kind::AddBytes, "scripts/castle.arena", {}, "{ map \"castle\" }"});
            changes.push_back({ZipChange::Kind::AddBytes, "scripts/new.arena", {}, std::string(3000, 'n')});
        } else {
            changes.push_back({ZipChange::Kind::Remove, "scripts/castle.arena", {}, {}});
        }
        std::map<InPlaceStep, std::string> seen;
        const InPlaceCommit commit = commitInPlace(file, loadedFingerprint(file), changes,
                                                   [&](InPlaceStep step, int fd) { seen[step] = bytesOf(fd); });
        ASSERT_EQ(commit.state, InPlaceCommit::State::Done) << commit.outcome.reason();
        ASSERT_EQ(seen.size(), 3u);
        const auto newContents = contents(file);
        ASSERT_NE(newContents, oldContents);
        ASSERT_FALSE(newContents.contains(""));

        // The game takes the last end record; libzip weighs all it finds, so
        // for a moment it may still take the old archive.
        const auto check = [&](const std::string& bytes, bool gameSeesNew, const std::string& what) {
            writeBytes(scratch / "moment.pk3", bytes);
            const Views seen = views(scratch / "moment.pk3");
            EXPECT_EQ(seen.game, gameSeesNew ? newContents : oldContents) << what;
            EXPECT_TRUE(seen.libzip == newContents || seen.libzip == oldContents) << what;
            if (!gameSeesNew) {
                EXPECT_EQ(seen.libzip, oldContents) << what;
            }
        };
        // Killed while appending: the old archive with some of the tail after it.
        const std::string& appending = seen[InPlaceStep::TailAppended];
        for (std::size_t length = old.size(); length < appending.size(); length += 997)
            check(appending.substr(0, length), false, "appended " + std::to_string(length));
        check(appending, false, "tail appended");
        // From the appended end record on: the new archive. Just before the
        // old end record is wiped, libzip may still take the old one.
        const std::string& appended = seen[InPlaceStep::AppendedArchive];
        const std::string& second = seen[InPlaceStep::FinalTailWritten];
        std::string beforeWipe = appended;
        beforeWipe.replace(old.size() - 22, 4, "PK\x05\x06");
        check(beforeWipe, true, "appended archive, old end record not yet wiped");
        check(appended, true, "appended archive");
        EXPECT_EQ(contents(scratch / "moment.pk3"), newContents);
        const std::size_t from =
            std::mismatch(appended.begin(), appended.end(), second.begin()).first - appended.begin();
        for (std::size_t length = from; length < second.size(); length += 401) {
            check(second.substr(0, length) + appended.substr(length), true,
                  "second copy written up to " + std::to_string(length));
            EXPECT_EQ(contents(scratch / "moment.pk3"), newContents) << length;
        }
        check(second, true, "second copy written");
        EXPECT_EQ(testsupport::runProgram("unzip", scratch.path(), {"-tqq", (scratch / "moment.pk3").string()}).status, 0);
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
