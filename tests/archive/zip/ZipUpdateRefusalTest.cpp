// Commits that may not or cannot be made: each leaves the archive byte for
// byte as it was and no temporary file beside it.

#include "archive/zip/ZipArchive.h"

#include "ZipFixtures.h"

#include "support/ChildOutput.h"
#include "support/FilesPrinters.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>

#include <grp.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace korvelin;
using namespace korvelin::test;

namespace {

std::vector<FixtureEntry> smallPack()
{
    return {
        {"maps/castle.bsp", noiseBytes(12000, 5)},
        {"scripts/arenas.txt", "{ map \"castle\" }"},
        {"levelshots/castle.jpg", noiseBytes(2000, 6), true},
    };
}

// What a save would do to the pack.
void addSaveChanges(ZipUpdate& update)
{
    update.remove("scripts/arenas.txt");
    update.addBytes("scripts/castle.arena", "{ map \"castle\" longname \"Castle\" }\r\n");
    update.addBytes("levelshots/castle.gif", noiseBytes(20000, 8));
}

// Runs `body` in a child process with mount points of its own, so that the
// test can mount a small or read-only file system. The child's verdict comes
// back as text: empty when all went well, "skip: ..." when the system does not
// let the test mount, otherwise what went wrong.
std::string inOwnMountNamespace(const std::function<std::string()>& body)
{
    int channel[2];
    if (pipe(channel) != 0)
        return "skip: no pipe";
    const pid_t child = fork();
    if (child < 0)
        return "skip: cannot fork";
    if (child == 0) {
        close(channel[0]);
        std::string verdict;
        if (unshare(CLONE_NEWNS) != 0)
            verdict = std::string("skip: cannot unshare mounts: ") + std::strerror(errno);
        else if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            verdict = std::string("skip: cannot make mounts private: ") + std::strerror(errno);
        else
            verdict = body();
        (void)!write(channel[1], verdict.data(), verdict.size());
        _exit(0);
    }
    close(channel[1]);
    const std::string verdict = testsupport::readUntilEnd(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return "the child process died";
    return verdict;
}

struct RefusalCase {
    const char* what;
    FileProblem problem;
    const char* reason; // empty: any
};

} // namespace

class ZipUpdateRefusal : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directory(scratch / "games");
        archive = scratch / "games" / "pack.pk3";
        buildZip(archive, smallPack());
        loaded = loadedFingerprint(archive);
    }

    // Commits a save's changes; expects them refused and nothing changed.
    void expectRefused(const RefusalCase& expected, const std::string& bytesBefore)
    {
        ZipUpdate update(archive, loaded);
        addSaveChanges(update);
        const FileOutcome outcome = update.commit();
        EXPECT_FALSE(outcome) << expected.what;
        EXPECT_EQ(outcome.problem(), expected.problem) << expected.what << ": " << outcome.reason();
        if (*expected.reason != '\0') {
            EXPECT_EQ(outcome.reason(), expected.reason) << expected.what;
        }
        if (fs::exists(archive)) {
            EXPECT_TRUE(readBytes(archive) == bytesBefore) << "the archive changed: " << expected.what;
        }
        EXPECT_EQ(otherFiles(scratch / "games", {"pack.pk3"}), std::vector<std::string>{})
            << expected.what;
    }

    ScratchFolder scratch;
    fs::path archive;
    FileFingerprint loaded;
};

TEST_F(ZipUpdateRefusal, ReadOnlyModeBitsAreRefusedEvenForTheSuperuser)
{
    const std::string bytes = readBytes(archive);
    ASSERT_EQ(chmod(archive.c_str(), 0444), 0);
    expectRefused({"read-only archive", FileProblem::NoPermission, "no write permission"}, bytes);
    ASSERT_EQ(chmod(archive.c_str(), 0644), 0);

    ASSERT_EQ(chmod((scratch / "games").c_str(), 0555), 0);
    expectRefused({"read-only folder", FileProblem::NoPermission,
                   "no permission to create files in the archive's folder"},
                  bytes);
    ASSERT_EQ(chmod((scratch / "games").c_str(), 0755), 0);
}

TEST_F(ZipUpdateRefusal, AnArchiveChangedOrGoneSinceLoadingIsNotOverwritten)
{
    // Rewritten by another program after it was loaded.
    buildZip(archive, {{"maps/other.bsp", "someone else's"}});
    expectRefused({"rewritten", FileProblem::ChangedOnDisk,
                   "the archive changed on disk since it was loaded"},
                  readBytes(archive));

    // Touched only: same bytes, a new time.
    buildZip(archive, smallPack());
    loaded = loadedFingerprint(archive);
    struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, archive.c_str(), times, 0), 0);
    expectRefused({"touched", FileProblem::ChangedOnDisk, ""}, readBytes(archive));

    fs::remove(archive);
    expectRefused({"gone", FileProblem::ChangedOnDisk, ""}, "");
    EXPECT_FALSE(fs::exists(archive));
}

TEST_F(ZipUpdateRefusal, ImmutableAndAppendOnlyArchivesAreRefused)
{
    const std::string bytes = readBytes(archive);
    {
        InodeFlagGuard immutable(archive, FS_IMMUTABLE_FL);
        if (!immutable.set())
            GTEST_SKIP() << "this file system or user cannot mark files immutable";
        expectRefused({"immutable", FileProblem::NoPermission, "the archive is marked immutable"},
                      bytes);
    }
    {
        InodeFlagGuard appendOnly(archive, FS_APPEND_FL);
        ASSERT_TRUE(appendOnly.set());
        expectRefused({"append-only", FileProblem::NoPermission, "the archive is marked append-only"},
                      bytes);
    }
    {
        InodeFlagGuard folder(scratch / "games", FS_IMMUTABLE_FL);
        ASSERT_TRUE(folder.set());
        expectRefused({"immutable folder", FileProblem::NoPermission,
                       "the archive's folder is marked immutable"},
                      bytes);
    }
}

TEST_F(ZipUpdateRefusal, AWriteThatFailsAtAnyPointLeavesTheArchiveAndNoTemporaryFile)
{
    // A file-size limit makes the temporary file's writes fail wherever it
    // is set, as a full disk would.
    const std::string bytes = readBytes(archive);
    struct rlimit original {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);

    ZipUpdate update(archive, loaded);
    addSaveChanges(update);
    bool committed = false;
    int failures = 0;
    for (rlim_t limit = 0; limit < 80000 && !committed; limit += 700) {
        struct rlimit small = original;
        small.rlim_cur = limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const FileOutcome outcome = update.commit();
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &original), 0);
        if (outcome) {
            committed = true;
            break;
        }
        ++failures;
        EXPECT_EQ(outcome.problem(), FileProblem::NoSpace) << limit << ": " << outcome.reason();
        EXPECT_TRUE(readBytes(archive) == bytes) << "the archive changed at limit " << limit;
        EXPECT_EQ(otherFiles(scratch / "games", {"pack.pk3"}), std::vector<std::string>{}) << limit;
    }
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_GT(failures, 20);
    // The same update goes through once the space is there.
    ASSERT_TRUE(committed);
    EXPECT_EQ(zipData(archive, "scripts/castle.arena"), "{ map \"castle\" longname \"Castle\" }\r\n");
    EXPECT_EQ(otherFiles(scratch / "games", {"pack.pk3"}), std::vector<std::string>{});
}

TEST_F(ZipUpdateRefusal, AFullDiskIsReportedAndLeavesTheArchive)
{
    const std::string bytes = readBytes(archive);
    const fs::path small = scratch / "small";
    fs::create_directory(small);
    const std::string verdict = inOwnMountNamespace([&]() -> std::string {
        if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
            return std::string("skip: cannot mount a small tmpfs: ") + std::strerror(errno);
        const fs::path inside = small / "pack.pk3";
        fs::copy_file(archive, inside);
        ZipArchive loadedArchive;
        if (!loadedArchive.open(inside))
            return "cannot open the copy";
        ZipUpdate update(inside, loadedArchive.fingerprint());
        update.addBytes("maps/huge.bsp", noiseBytes(200000, 4));
        const FileOutcome outcome = update.commit();
        if (outcome)
            return "the commit went through on a full disk";
        if (outcome.problem() != FileProblem::NoSpace || outcome.reason() != "no space left on device")
            return "wrong reason: " + outcome.reason();
        if (readBytes(inside) != bytes)
            return "the archive changed";
        if (!otherFiles(small, {"pack.pk3"}).empty())
            return "a file was left: " + otherFiles(small, {"pack.pk3"}).front();
        return "";
    });
    if (verdict.rfind("skip: ", 0) == 0)
        GTEST_SKIP() << verdict;
    EXPECT_EQ(verdict, "");
}

TEST_F(ZipUpdateRefusal, AnArchiveOnAReadOnlyMountIsRefused)
{
    const std::string bytes = readBytes(archive);
    const fs::path games = scratch / "games";
    const std::string verdict = inOwnMountNamespace([&]() -> std::string {
        if (mount(games.c_str(), games.c_str(), nullptr, MS_BIND, nullptr) != 0
            || mount(nullptr, games.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return std::string("skip: cannot mount read-only: ") + std::strerror(errno);
        ZipUpdate update(archive, loaded);
        addSaveChanges(update);
        const FileOutcome outcome = update.commit();
        if (outcome.problem() != FileProblem::NoPermission
            || outcome.reason() != "the file system is mounted read-only")
            return "wrong outcome: " + outcome.reason();
        return "";
    });
    if (verdict.rfind("skip: ", 0) == 0)
        GTEST_SKIP() << verdict;
    EXPECT_EQ(verdict, "");
    EXPECT_TRUE(readBytes(archive) == bytes) << "the archive changed";
}

namespace {

// A plain archive of `count` empty stored entries, written by hand (libzip
// takes seconds for this many).
void buildManyEntries(const fs::path& file, std::size_t count)
{
    std::string out, central;
    for (std::size_t i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "t/%05zu", i);
        const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
        put32(out, 0x04034b50);
        put16(out, 10); put16(out, 0); put16(out, 0); put16(out, 0); put16(out, 0x21);
        put32(out, 0); put32(out, 0); put32(out, 0);
        put16(out, 7); put16(out, 0);
        out.append(name, 7);
        put32(central, 0x02014b50);
        put16(central, 20); put16(central, 10); put16(central, 0); put16(central, 0);
        put16(central, 0); put16(central, 0x21);
        put32(central, 0); put32(central, 0); put32(central, 0);
        put16(central, 7); put16(central, 0); put16(central, 0); put16(central, 0); put16(central, 0);
        put32(central, 0); put32(central, offset);
        central.append(name, 7);
    }
    const auto directoryAt = static_cast<std::uint32_t>(out.size());
    out += central;
    put32(out, 0x06054b50); put16(out, 0); put16(out, 0);
    put16(out, static_cast<std::uint32_t>(count)); put16(out, static_cast<std::uint32_t>(count));
    put32(out, static_cast<std::uint32_t>(central.size())); put32(out, directoryAt); put16(out, 0);
    writeBytes(file, out);
}

bool holdsZip64Records(const std::string& bytes)
{
    return bytes.find(std::string("PK\x06\x06", 4)) != std::string::npos
        || bytes.find(std::string("PK\x06\x07", 4)) != std::string::npos;
}

} // namespace

TEST_F(ZipUpdateRefusal, ASaveThatWouldNeedZip64IsRefused)
{
    // The game's zip reader knows no Zip64, so a save
    // must never turn a pack it reads into one that needs it.
    buildManyEntries(archive, 65535); // the most a plain archive holds
    loaded = loadedFingerprint(archive);
    const std::string bytes = readBytes(archive);
    ASSERT_FALSE(holdsZip64Records(bytes));
    {
        ZipUpdate update(archive, loaded);
        update.addBytes("scripts/one.arena", "{ map \"one\" }");
        const FileOutcome outcome = update.commit();
        EXPECT_FALSE(outcome) << "a 65,536th entry was written";
        EXPECT_EQ(outcome.problem(), FileProblem::Unsupported) << outcome.reason();
        EXPECT_NE(outcome.reason().find("Zip64"), std::string::npos) << outcome.reason();
        EXPECT_TRUE(readBytes(archive) == bytes) << "the pack changed";
        EXPECT_EQ(otherFiles(scratch / "games", {"pack.pk3"}), std::vector<std::string>{});
    }
    {
        // Replacing an entry keeps the count: saved, and still plain.
        ZipUpdate update(archive, loaded);
        update.addBytes("t/00007", "{ map \"seven\" }");
        const FileOutcome committed = update.commit();
        ASSERT_TRUE(committed) << committed.reason();
        EXPECT_FALSE(holdsZip64Records(readBytes(archive)));
        EXPECT_EQ(zipData(archive, "t/00007"), "{ map \"seven\" }");
    }
}

TEST_F(ZipUpdateRefusal, ASaveThatWouldPassTheLargestArchiveIsRefused)
{
    // Offsets past 4 GiB: the largest archive a commit may write is lowered
    // (a seam of the component) instead of writing 4 GiB in a test. Both
    // ways of committing keep to it.
    buildZip(archive, {{"maps/big.bsp", noiseBytes(200000, 3), true}, {"scripts/big.arena", "{ map \"big\" }"}});
    loaded = loadedFingerprint(archive);
    const std::string bytes = readBytes(archive);
    for (const bool holdOpen : {false, true}) {
        SCOPED_TRACE(holdOpen ? "rewrite" : "in place");
        std::optional<OpenElsewhere> game;
        if (holdOpen)
            game.emplace(archive);
        ZipUpdate update(archive, loaded);
        update.setLargestArchive(bytes.size() + 1000);
        update.addBytes("levelshots/big.jpg", noiseBytes(5000, 4));
        const FileOutcome outcome = update.commit();
        EXPECT_FALSE(outcome) << "an archive larger than allowed was written";
        EXPECT_EQ(outcome.problem(), FileProblem::Unsupported) << outcome.reason();
        EXPECT_NE(outcome.reason().find("Zip64"), std::string::npos) << outcome.reason();
        EXPECT_TRUE(readBytes(archive) == bytes) << "the pack changed";
        EXPECT_EQ(otherFiles(scratch / "games", {"pack.pk3"}), std::vector<std::string>{});
    }
    // Within the limit, the same save goes through.
    ZipUpdate update(archive, loaded);
    update.setLargestArchive(bytes.size() + 100000);
    update.addBytes("levelshots/big.jpg", noiseBytes(5000, 4));
    EXPECT_TRUE(update.commit());
}

TEST_F(ZipUpdateRefusal, AnotherUsersPackThatCannotBeGivenBackIsRefusedWithAMessage)
{
    // A rewrite of a pack owned by another user, by a user who may write it
    // but cannot give the new file back to its owner.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to act as another user";
    const uid_t nobody = 65534;
    ASSERT_EQ(chmod(scratch.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod((scratch / "games").c_str(), 0777), 0);
    ASSERT_EQ(chmod(archive.c_str(), 0666), 0);
    const fs::path run = scratch / "run-nobody";
    fs::create_directory(run);
    ASSERT_EQ(chown(run.c_str(), nobody, nobody), 0);
    ASSERT_EQ(chmod(run.c_str(), 0700), 0);
    const std::string bytes = readBytes(archive);

    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::string verdict;
        setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        setenv("TMPDIR", run.c_str(), 1);
        if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) {
            verdict = "skip: cannot become another user";
        } else {
            ZipUpdate update(archive, loaded);
            addSaveChanges(update);
            const FileOutcome outcome = update.commit();
            if (outcome)
                verdict = "saved";
            else
                verdict = std::to_string(static_cast<int>(outcome.problem())) + "|" + outcome.reason();
        }
        (void)!write(channel[1], verdict.data(), verdict.size());
        _exit(0);
    }
    close(channel[1]);
    const std::string verdict = testsupport::readUntilEnd(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (verdict.rfind("skip: ", 0) == 0)
        GTEST_SKIP() << verdict;

    struct stat st {};
    ASSERT_EQ(stat(archive.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u) << "the pack was given to another user silently (" << verdict << ")";
    EXPECT_EQ(verdict, std::to_string(static_cast<int>(FileProblem::NoPermission)) + "|"
                           + "the archive belongs to another user, and a saved archive could not be given back to them");
    EXPECT_TRUE(readBytes(archive) == bytes);
    EXPECT_EQ(otherFiles(scratch / "games", {"pack.pk3"}), std::vector<std::string>{});
}
