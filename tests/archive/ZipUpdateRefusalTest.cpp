// Commits that may not or cannot be made: each leaves the archive byte for
// byte as it was and no temporary file beside it.

#include "archive/ZipArchive.h"

#include "ZipFixtures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>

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
    std::string verdict;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(channel[0], buffer, sizeof buffer)) > 0)
        verdict.append(buffer, static_cast<std::size_t>(got));
    close(channel[0]);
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
