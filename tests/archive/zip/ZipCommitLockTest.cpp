// Commit locks left by commits that were killed go when a later commit is
// done; a lock some process holds, a commit's or a reader's, never does.

#include "archive/zip/ZipCommitLock.h"

#include "ZipFixtures.h"
#include "support/ScopedVariable.h"

#include <gtest/gtest.h>

#include <optional>

#include <sys/file.h>

using namespace korvelin;
using namespace korvelin::test;

namespace {

// Points the user's runtime folder, where the locks are, at `folder` while
// it lives.
class RuntimeHome : public testsupport::ScopedVariable {
public:
    explicit RuntimeHome(const fs::path& folder) : ScopedVariable("XDG_RUNTIME_DIR", folder.string()) {}
};

// A lock file of the folder held by another open of it, as another process
// holds it.
class HeldLockFile {
public:
    HeldLockFile(const fs::path& path, int how) : m_fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_EQ(flock(m_fd, how | LOCK_NB), 0);
    }
    ~HeldLockFile() { close(m_fd); }
    HeldLockFile(const HeldLockFile&) = delete;
    HeldLockFile& operator=(const HeldLockFile&) = delete;

private:
    int m_fd;
};

} // namespace

TEST(ZipCommitLock, ADoneCommitRemovesTheLockFilesOfKilledCommitsAndNoneThatIsHeld)
{
    ScratchFolder run;
    RuntimeHome runtime(run.path());
    const fs::path locks = run / "korvelin";

    CommitLock holder;
    ASSERT_TRUE(holder.acquire(0x1, 0x10, std::chrono::seconds(1)));
    ASSERT_TRUE(fs::exists(locks / "1-10.lock"));
    writeBytes(locks / "2-20.lock", ""); // a commit killed while it held it
    writeBytes(locks / "2a-2b.lock", "");
    const HeldLockFile otherCommit(locks / "3-30.lock", LOCK_EX);
    const HeldLockFile reader(locks / "4-40.lock", LOCK_SH);
    writeBytes(locks / "run-5-50.lock", ""); // a work folder's, not a commit's
    writeBytes(locks / "6-60.lock.new", "");
    writeBytes(run / "outside", "");
    fs::create_symlink(run / "outside", locks / "7-70.lock");

    EXPECT_TRUE(waitForCommit(0x2, 0x20, std::chrono::steady_clock::now()))
        << "a killed commit's file holds no one back";
    CommitLock done;
    ASSERT_TRUE(done.acquire(0x8, 0x80, std::chrono::seconds(1)));
    done.release();

    std::vector<std::string> left = otherFiles(locks, {});
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"1-10.lock", "3-30.lock", "4-40.lock", "6-60.lock.new", "7-70.lock",
                                              "run-5-50.lock"}));
    EXPECT_TRUE(fs::exists(run / "outside"));
    // The held lock still holds, readers wait for it, and it is the one a
    // commit of its file would have to take.
    EXPECT_FALSE(waitForCommit(0x1, 0x10, std::chrono::steady_clock::now()));
    CommitLock second;
    EXPECT_FALSE(second.acquire(0x1, 0x10, std::chrono::milliseconds(0)));
    holder.release();
    EXPECT_TRUE(second.acquire(0x1, 0x10, std::chrono::milliseconds(0)));
}
