#include "archive/zip/ZipCommitLock.h"

#include "files/DiskFile.h"
#include "archive/zip/ZipReasons.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvelin {

namespace {

// How often a waiting commit or reader tries the lock again.
constexpr std::chrono::milliseconds kPoll{5};

// A folder that is the user's own: a real folder (no link), owned by the
// user, that no one else may enter or write.
bool isPrivateFolder(const std::filesystem::path& folder)
{
    struct stat st {};
    return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid()
        && (st.st_mode & 077) == 0;
}

std::optional<std::filesystem::path> privateFolder(const std::filesystem::path& folder, bool create,
                                                   std::string& why)
{
    if (create && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        why = failureFromErrno(errno, "cannot make the folder " + folder.string()).reason();
        return std::nullopt;
    }
    if (!isPrivateFolder(folder)) {
        why = folder.string() + " is missing or is not the user's own private folder";
        return std::nullopt;
    }
    return folder;
}

std::string lockName(std::uint64_t device, std::uint64_t inode)
{
    char name[64];
    std::snprintf(name, sizeof name, "%llx-%llx.lock", static_cast<unsigned long long>(device),
                  static_cast<unsigned long long>(inode));
    return name;
}

// Whether `name` is a commit's lock file (lockName): "<hex>-<hex>.lock".
// A work folder's run locks ("run-...") are no business of this sweep.
bool isCommitLockName(std::string_view name)
{
    const auto hex = [](std::string_view digits) {
        return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        });
    };
    constexpr std::string_view kEnd = ".lock";
    if (!name.ends_with(kEnd))
        return false;
    name.remove_suffix(kEnd.size());
    const std::size_t dash = name.find('-');
    return dash != std::string_view::npos && hex(name.substr(0, dash)) && hex(name.substr(dash + 1));
}

// Whether `name` in the folder open as `folder` (AT_FDCWD: a path) still
// names the file open as `fd`, itself (no link).
bool stillNamed(int fd, int folder, const char* name)
{
    struct stat locked {};
    struct stat named {};
    return fstat(fd, &locked) == 0 && fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0
        && locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

// Removes the commit lock files in `folder`, but `own`, that no process
// holds: a commit that was killed leaves its file behind. Each is taken as a
// commit takes it (exclusively, without waiting) and removed while held and
// only while it still has its name; a commit that opened it meanwhile finds
// its name gone once it has the lock, and makes a new file (acquire), so no
// two commits ever hold locks of one name.
void removeStaleLockFiles(const std::filesystem::path& folder, const std::string& own)
{
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return;
    const std::vector<std::string> names =
        namesInFolder(folderFd, [&](const char* name) { return isCommitLockName(name) && name != own; });
    for (const std::string& name : names) {
        const int fd = openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat st {};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0
            && stillNamed(fd, folderFd, name.c_str()))
            (void)unlinkat(folderFd, name.c_str(), 0);
        close(fd);
    }
    close(folderFd);
}

// Whether no commit holds the lock file open as `fd` (at `path`), waiting
// for one that does until `deadline`; nullopt when another file has taken
// its name meanwhile (a commit's new one), which is then to be looked at.
std::optional<bool> noCommitHolds(int fd, const std::filesystem::path& path,
                                  std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        if (flock(fd, LOCK_SH | LOCK_NB) == 0)
            break;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return true; // cannot be told
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kPoll);
    }
    // A file removed before it was locked (a commit done, a stale file
    // swept) says nothing of a commit that made a new one of its name.
    struct stat locked {};
    struct stat named {};
    if (fstat(fd, &locked) != 0 || lstat(path.c_str(), &named) != 0)
        return true; // no lock file now: no commit (or it cannot be told)
    if (locked.st_dev == named.st_dev && locked.st_ino == named.st_ino)
        return true;
    return std::nullopt;
}

} // namespace

std::optional<std::filesystem::path> commitLockFolder(bool create, std::string& why)
{
    // The runtime folder, when it is a real one of the user's.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime != nullptr && runtime[0] == '/' && isPrivateFolder(runtime)) {
        if (auto folder = privateFolder(std::filesystem::path(runtime) / "korvelin", create, why))
            return folder;
    }
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error) {
        why = "no temporary folder";
        return std::nullopt;
    }
    return privateFolder(temporary / ("korvelin-locks-" + std::to_string(geteuid())), create, why);
}

int openLockFile(const std::string& name, int flags, std::filesystem::path& path)
{
    const bool create = (flags & O_CREAT) != 0;
    // The folder goes with its last lock file: one made again may be gone
    // by the time the file is made in it, so that is tried a few times.
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string why;
        const std::optional<std::filesystem::path> folder = commitLockFolder(create, why);
        if (!folder) {
            errno = create ? EACCES : ENOENT;
            return -1;
        }
        path = *folder / name;
        const int fd = open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
        if (fd >= 0 || errno != ENOENT || !create)
            return fd;
    }
    return -1;
}

void removeLockFile(const std::filesystem::path& path)
{
    (void)unlink(path.c_str());
    (void)rmdir(path.parent_path().c_str()); // fails while other lock files are there
}

CommitLock::CommitLock(CommitLock&& other) noexcept : m_fd(other.m_fd), m_path(std::move(other.m_path))
{
    other.m_fd = -1;
}

CommitLock& CommitLock::operator=(CommitLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        m_path = std::move(other.m_path);
        other.m_fd = -1;
    }
    return *this;
}

FileOutcome CommitLock::acquire(std::uint64_t device, std::uint64_t inode, std::chrono::milliseconds wait,
                                const std::function<void()>& onWaiting)
{
    release();
    const std::string name = lockName(device, inode);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    bool told = false;
    for (;;) {
        std::filesystem::path path;
        const int fd = openLockFile(name, O_RDWR | O_CREAT, path);
        if (fd < 0) {
            std::string why;
            if (!commitLockFolder(true, why))
                return FileOutcome::failure(FileProblem::Failed, "cannot take the save lock: " + why);
            return failureFromErrno(errno, "cannot take the save lock");
        }
        while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EINTR)
                continue;
            if (error != EWOULDBLOCK) {
                close(fd);
                return failureFromErrno(error, "cannot take the save lock");
            }
            if (!told && onWaiting) {
                told = true;
                onWaiting();
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                close(fd);
                return FileOutcome::failure(FileProblem::Failed, engine_reason::kOtherSaveRunning);
            }
            std::this_thread::sleep_for(kPoll);
        }
        // The commit that held it, or a sweep of stale lock files, may have
        // removed the file meanwhile: the lock counts only while its file
        // still has the name.
        if (stillNamed(fd, AT_FDCWD, path.c_str())) {
            m_fd = fd;
            m_path = path;
            return FileOutcome::success();
        }
        close(fd);
    }
}

void CommitLock::release()
{
    if (m_fd < 0)
        return;
    // Those of killed commits go too, while a commit is here to see to it.
    removeStaleLockFiles(m_path.parent_path(), m_path.filename().string());
    // Removed while still held, so no one takes a lock on a file about to go.
    removeLockFile(m_path);
    close(m_fd);
    m_fd = -1;
    m_path.clear();
}

bool waitForCommit(std::uint64_t device, std::uint64_t inode, std::chrono::steady_clock::time_point deadline)
{
    // Nearly every read finds no lock file: a look in each folder a commit
    // could use says so, before a folder is checked as a commit checks it.
    // Which folders those are follows the environment, so it is worked out
    // again only when the environment changes.
    struct LockFolders {
        std::string runtime;
        std::string temporary;
        std::vector<std::filesystem::path> folders;
    };
    thread_local std::optional<LockFolders> known;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* temporary = std::getenv("TMPDIR");
    const std::string runtimeNow = runtime != nullptr ? runtime : "";
    const std::string temporaryNow = temporary != nullptr ? temporary : "";
    if (!known || known->runtime != runtimeNow || known->temporary != temporaryNow) {
        known = LockFolders{runtimeNow, temporaryNow, {}};
        if (runtimeNow.starts_with('/') && isPrivateFolder(runtimeNow))
            known->folders.push_back(std::filesystem::path(runtimeNow) / "korvelin");
        std::error_code error;
        const std::filesystem::path temporaryFolder = std::filesystem::temp_directory_path(error);
        if (!error)
            known->folders.push_back(temporaryFolder / ("korvelin-locks-" + std::to_string(geteuid())));
    }
    const std::vector<std::filesystem::path>& lockFolders = known->folders;
    const std::string name = lockName(device, inode);
    if (std::all_of(lockFolders.begin(), lockFolders.end(), [&](const std::filesystem::path& folder) {
            return access((folder / name).c_str(), F_OK) != 0 && errno == ENOENT;
        }))
        return true; // no commit of it, or one long gone
    for (;;) {
        std::filesystem::path path;
        const int fd = openLockFile(name, O_RDONLY, path);
        if (fd < 0)
            return true; // no commit of it, or one long gone
        const std::optional<bool> free = noCommitHolds(fd, path, deadline);
        close(fd);
        if (free)
            return *free;
    }
}

FileOutcome checkStillAsLoaded(const std::filesystem::path& file, const FileFingerprint& loaded)
{
    const std::optional<FileFingerprint> now = fingerprintOf(file);
    if (!now)
        return FileOutcome::failure(FileProblem::ChangedOnDisk,
                                    "the archive is no longer there since it was loaded");
    if (*now != loaded)
        return FileOutcome::failure(FileProblem::ChangedOnDisk, engine_reason::kChangedOnDisk);
    return FileOutcome::success();
}

} // namespace korvelin
