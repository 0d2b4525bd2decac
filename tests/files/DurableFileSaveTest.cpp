/*
 * Tests saveFileDurably, which replaces the whole content of a file. Afterwards only the named
 * file may remain, and an existing file keeps its permission bits while a new one follows the
 * umask. Symbolic links stay in place and their final target is written, and on failure the old
 * content is kept with no temporary left. Umask and FileSizeLimit change process-wide settings for
 * one scope and restore them in their destructors, so each must be scoped to exactly the calls it
 * is meant to affect.
 */
#include "files/DurableFileSave.h"

#include "archive/zip/ZipFixtures.h"
#include "support/FilesPrinters.h"

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace korvelin;
using namespace korvelin::test;

namespace {

// Keeps only the low twelve mode bits: the permissions plus the set-id and sticky bits.
mode_t modeOf(const fs::path& path)
{
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// The umask for the life of the object.
class Umask {
public:
    // umask returns the previous mask, which the destructor puts back.
    explicit Umask(mode_t mask) : m_old(umask(mask)) {}
    ~Umask() { umask(m_old); }

private:
    mode_t m_old;
};

// Writes fail with EFBIG past `bytes` for the life of the object, as on a
// disk that fills up halfway through a save.
class FileSizeLimit {
public:
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process; ignoring
    // the signal makes the write fail with EFBIG instead. The hard limit is kept unchanged so the
    // old soft limit can be restored.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

TEST(DurableFileSave, ReplacesTheWholeFileAndLeavesNothingElse)
{
    ScratchFolder scratch;
    const fs::path file = scratch / "Korvelin.cfg";
    writeBytes(file, std::string(5000, 'x'));
    // A 5000-byte file saved with 7 bytes must read back as exactly those 7, with no old tail left
    // behind.
    ASSERT_TRUE(saveFileDurably(file, "short\r\n"));
    EXPECT_EQ(readBytes(file), "short\r\n");
    // An empty content is a valid save and leaves an empty file.
    ASSERT_TRUE(saveFileDurably(file, ""));
    EXPECT_EQ(readBytes(file), "");
    ASSERT_TRUE(saveFileDurably(scratch / "new.ini", "1\r\n"));
    EXPECT_EQ(readBytes(scratch / "new.ini"), "1\r\n");
    // Only the two saved files may remain in the folder, so no temporary is left over.
    EXPECT_EQ(otherFiles(scratch.path(), {"Korvelin.cfg", "new.ini"}), std::vector<std::string>{});
}

TEST(DurableFileSave, AnExistingFileKeepsItsPermissionsANewOneFollowsTheUmask)
{
    ScratchFolder scratch;
    const Umask mask(027);
    ASSERT_TRUE(saveFileDurably(scratch / "new.ini", "1\r\n"));
    // Under umask 027, a new file gets 0666 & ~027 = 0640.
    EXPECT_EQ(modeOf(scratch / "new.ini"), 0640u);

    struct Case {
        mode_t before, after;
    };
    // Set-id bits are not kept; the owner gains the rights the writer has.
    const Case cases[] = {{0600, 0600}, {0640, 0640}, {0604, 0604}, {0755, 0755}, {04754, 0754}};
    for (const Case& c : cases) {
        const fs::path file = scratch / "Korvelin.ini";
        writeBytes(file, "old");
        chmod(file.c_str(), c.before);
        ASSERT_TRUE(saveFileDurably(file, "2\r\n")) << std::oct << c.before;
        EXPECT_EQ(modeOf(file), c.after) << std::oct << c.before;
        EXPECT_EQ(readBytes(file), "2\r\n");
    }
}

TEST(DurableFileSave, ALinkStaysALinkAndTheFileItPointsAtIsReplaced)
{
    ScratchFolder scratch;
    fs::create_directory(scratch / "real");
    writeBytes(scratch / "real" / "Korvelin.ini", "1\r\n");
    fs::create_symlink("real/Korvelin.ini", scratch / "hop");
    // Korvelin.ini points at hop, which points at the real file, so the save must follow two links
    // and leave both links as they are.
    fs::create_symlink(scratch / "hop", scratch / "Korvelin.ini");
    // dangling.ini points at a file that does not exist yet, so saving through it must create that
    // file in real/.
    fs::create_symlink("real/made.ini", scratch / "dangling.ini");

    ASSERT_TRUE(saveFileDurably(scratch / "Korvelin.ini", "2\r\n"));
    EXPECT_TRUE(fs::is_symlink(scratch / "Korvelin.ini"));
    EXPECT_TRUE(fs::is_symlink(scratch / "hop"));
    EXPECT_EQ(readBytes(scratch / "real" / "Korvelin.ini"), "2\r\n");

    ASSERT_TRUE(saveFileDurably(scratch / "dangling.ini", "1\r\n"));
    EXPECT_TRUE(fs::is_symlink(scratch / "dangling.ini"));
    EXPECT_EQ(readBytes(scratch / "real" / "made.ini"), "1\r\n");
    EXPECT_EQ(otherFiles(scratch / "real", {"Korvelin.ini", "made.ini"}), std::vector<std::string>{});
}

TEST(DurableFileSave, AFailedSaveLeavesTheOldFileAsItWasAndNoTemporary)
{
    ScratchFolder scratch;
    const fs::path file = scratch / "Korvelin.cfg";
    const std::string old(300, 'o');
    writeBytes(file, old);
    fs::create_directory(scratch / "folder");

    {
        // The disk fills halfway through the new bytes.
        const FileSizeLimit limit(100);
        // With a 100-byte limit, the 1000 new bytes cannot fit, and the EFBIG that results must be
        // reported as NoSpace.
        const FileOutcome outcome = saveFileDurably(file, std::string(1000, 'n'));
        EXPECT_EQ(outcome.problem(), FileProblem::NoSpace) << outcome.reason();
    }
    // A folder cannot be replaced as a file: the reason must name it, and the folder must stay
    // empty.
    const FileOutcome folder = saveFileDurably(scratch / "folder", "x");
    EXPECT_FALSE(folder);
    EXPECT_NE(folder.reason().find("folder"), std::string::npos) << folder.reason();
    // A parent folder that does not exist gives Missing.
    EXPECT_EQ(saveFileDurably(scratch / "missing" / "Korvelin.cfg", "x").problem(), FileProblem::Missing);

    // After all three failures, the old file still holds its 300 bytes and only the original names
    // remain.
    EXPECT_EQ(readBytes(file), old);
    EXPECT_TRUE(fs::is_empty(scratch / "folder"));
    EXPECT_EQ(otherFiles(scratch.path(), {"Korvelin.cfg", "folder"}), std::vector<std::string>{});
}

TEST(DurableFileSave, AFileTheUserMayNotWriteIsNotReplaced)
{
    ScratchFolder scratch;
    const fs::path file = scratch / "Korvelin.ini";
    writeBytes(file, "1\r\n");
    // The superuser may write a read-only file, but not an immutable one.
    std::optional<InodeFlagGuard> immutable;
    // A 0444 mode does not stop the superuser, so the immutable inode flag is set instead, and the
    // test is skipped if the file system refuses it.
    if (geteuid() == 0) {
        immutable.emplace(file, FS_IMMUTABLE_FL);
        if (!immutable->set())
            GTEST_SKIP() << "this file system cannot mark files immutable";
    } else {
        chmod(file.c_str(), 0444);
    }
    const FileOutcome outcome = saveFileDurably(file, "2\r\n");
    // Either way, the save must fail as NoPermission, keep the old content and leave no stray
    // file.
    EXPECT_EQ(outcome.problem(), FileProblem::NoPermission) << outcome.reason();
    EXPECT_EQ(readBytes(file), "1\r\n");
    EXPECT_EQ(otherFiles(scratch.path(), {"Korvelin.ini"}), std::vector<std::string>{});
}
