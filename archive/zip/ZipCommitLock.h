#pragma once
// The lock that makes a commit's check ("is the archive still the one that
// was loaded?") and its swap one step for every Korvelin process of the
// user: a commit holds it from before that check until its archive is in
// place, and a reader waits (briefly) while one is held.
//
// The lock never opens the archive itself (an open breaks the in-place
// commit's write lease, see ZipInPlaceCommit): it is a file named after the
// archive's device and inode in the user's runtime folder
// ($XDG_RUNTIME_DIR/korvelin, else <temporary folder>/korvelin-locks-<uid>),
// locked with flock, exclusively by a commit and shared by a reader. A
// commit removes its lock file when it is done; one that was killed leaves
// an unlocked file, which counts as no lock and which the next commit to
// finish removes. A lock counts only while its file still has its name: a
// commit or reader that locked a file removed meanwhile tries the new one.

#include "files/DiskFile.h"
#include "files/FileOutcome.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace korvelin {

// The folder of the user's commit locks, made (mode 0700) when `create`;
// nullopt (and why) when there is none, or it is not the user's own. Each
// lock file is removed when its lock is given up, and the folder with the
// last one, so nothing is left behind in the temporary folder.
std::optional<std::filesystem::path> commitLockFolder(bool create, std::string& why);

// Opens the lock file `name` in that folder with `flags` (O_CREAT among them
// makes it, and the folder), `path` set to where it is; -1 with errno set
// when it cannot (ENOENT: there is none).
int openLockFile(const std::string& name, int flags, std::filesystem::path& path);
// Removes the lock file at `path` (its lock still held) and, when it was the
// last one, the folder.
void removeLockFile(const std::filesystem::path& path);

class CommitLock {
public:
    CommitLock() = default;
    ~CommitLock() { release(); }
    CommitLock(CommitLock&& other) noexcept;
    CommitLock& operator=(CommitLock&& other) noexcept;
    CommitLock(const CommitLock&) = delete;
    CommitLock& operator=(const CommitLock&) = delete;

    // Takes the lock of the file (device, inode), waiting up to `wait` for
    // another commit that holds it; `onWaiting` is called once when it has
    // to wait. Fails with engine_reason::kOtherSaveRunning when the wait runs
    // out, or with the reason the lock cannot be had at all.
    FileOutcome acquire(std::uint64_t device, std::uint64_t inode, std::chrono::milliseconds wait,
                        const std::function<void()>& onWaiting = {});
    // Gives the lock up and removes its file, and the files of the folder's
    // other commit locks that no process holds (those of killed commits).
    void release();
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    std::filesystem::path m_path;
};

// For readers: waits until no commit of the file (device, inode) holds its
// lock, at the latest until `deadline`. False when one still does then;
// true when none does (or none can be told of).
// Whether the archive at `file` is still the file `loaded` describes; a
// ChangedOnDisk failure when it is gone or another.
FileOutcome checkStillAsLoaded(const std::filesystem::path& file, const FileFingerprint& loaded);

bool waitForCommit(std::uint64_t device, std::uint64_t inode, std::chrono::steady_clock::time_point deadline);

} // namespace korvelin
