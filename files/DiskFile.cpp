/*
 * Answers whether this process may replace an archive and create files beside it, using the file's
 * type, the volume's mount flags, the inode flags, the mode bits and access lists, and the
 * sticky-folder rule. It records a file's identity as a fingerprint of size, modification time in
 * nanoseconds, inode and device, so a later check can tell whether the file changed. It also reads
 * and writes at an offset until the whole range is done, turns errno values into FileOutcome
 * failures with a short reason, and lists the names in a folder.
 */
#include "files/DiskFile.h"

#include "files/Text.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#if defined(__linux__)
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

namespace korvelin {

namespace {

// Checks the effective group, then the supplementary list, whose size is first asked with
// getgroups(0). If the list grew between the two calls, the second call fails with -1, the loop
// does not run and the group counts as not held.
bool inGroup(gid_t group)
{
    if (getegid() == group)
        return true;
    const int count = getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = getgroups(count, groups.data());
    for (int i = 0; i < got; ++i) {
        if (groups[static_cast<std::size_t>(i)] == group)
            return true;
    }
    return false;
}

// Whether the mode bits of `st` let this process write (and, for a folder,
// enter) it. The superuser passes the kernel's checks anyway, so for it a file
// counts as writable when anyone may write it: a file made read-only for
// everyone stays read-only, as its owner meant.
bool modeBitsAllow(const struct stat& st, const char* path, bool folder)
{
    const uid_t user = geteuid();
    const mode_t mode = st.st_mode;
    if (user == 0) {
        // For the superuser, 0444 gives false and 0644 gives true; a folder also needs at least
        // one x bit.
        if ((mode & 0222) == 0)
            return false;
        return !folder || (mode & 0111) != 0;
    }
    // Only the first matching class counts, as in the kernel's check: an owner of a 0464 file gets
    // bits 4 and is refused, even though the group may write.
    mode_t bits = mode & 07;
    if (st.st_uid == user)
        bits = (mode >> 6) & 07;
    else if (inGroup(st.st_gid))
        bits = (mode >> 3) & 07;
    if ((bits & 02) == 0 || (folder && (bits & 01) == 0))
        return false;
    // Access control lists may narrow what the bits say.
    return faccessat(AT_FDCWD, path, folder ? (W_OK | X_OK) : W_OK, AT_EACCESS) == 0;
}

enum class InodeFlag { None, Immutable, AppendOnly };

InodeFlag inodeFlagOf(const char* path, bool folder)
{
#if defined(__linux__) && defined(FS_IOC_GETFLAGS)
    // O_NONBLOCK keeps the open from waiting on a special file. A file that cannot be opened
    // counts as having no flag.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (folder ? O_DIRECTORY : 0));
    if (fd < 0)
        return InodeFlag::None;
    int flags = 0; // the kernel reads and writes an int here, whatever the macro says
    const int got = ioctl(fd, FS_IOC_GETFLAGS, &flags);
    close(fd);
    if (got != 0) // a file system without these flags
        return InodeFlag::None;
    // Immutable is tested first, so a file with both flags reports immutable.
    if (flags & FS_IMMUTABLE_FL)
        return InodeFlag::Immutable;
    if (flags & FS_APPEND_FL)
        return InodeFlag::AppendOnly;
#else
    (void)path;
    (void)folder;
#endif
    return InodeFlag::None;
}

FileOutcome noPermission(std::string reason)
{
    return FileOutcome::failure(FileProblem::NoPermission, std::move(reason));
}

} // namespace

FileFingerprint fingerprintFromStat(const struct stat& st)
{
    FileFingerprint fingerprint;
    fingerprint.size = static_cast<std::uint64_t>(st.st_size);
    // For example, tv_sec 2 and tv_nsec 5 give 2000000005.
    fingerprint.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000
        + static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    fingerprint.inode = static_cast<std::uint64_t>(st.st_ino);
    fingerprint.device = static_cast<std::uint64_t>(st.st_dev);
    return fingerprint;
}


// stat follows symbolic links, so this is the fingerprint of the target; a missing file gives
// none.
std::optional<FileFingerprint> fingerprintOf(const std::filesystem::path& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return fingerprintFromStat(st);
}

std::optional<FileFingerprint> fingerprintOfOpenFile(int descriptor)
{
    struct stat st {};
    if (fstat(descriptor, &st) != 0)
        return std::nullopt;
    return fingerprintFromStat(st);
}

// The checks run in a fixed order and the first failure decides the reason. lstat means a symbolic
// link fails as "not an ordinary file".
FileOutcome checkReplaceable(const std::filesystem::path& realFile)
{
    struct stat file {};
    if (lstat(realFile.c_str(), &file) != 0)
        return failureFromErrno(errno, "cannot read the archive");
    if (!S_ISREG(file.st_mode))
        return FileOutcome::failure(FileProblem::Failed, "the archive is not an ordinary file");

    std::filesystem::path folderPath = realFile.parent_path();
    if (folderPath.empty())
        folderPath = ".";
    struct stat folder {};
    if (stat(folderPath.c_str(), &folder) != 0)
        return failureFromErrno(errno, "cannot read the archive's folder");

    struct statvfs volume {};
    // If statvfs itself fails, the read-only test is skipped rather than failing.
    if (statvfs(folderPath.c_str(), &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0)
        return noPermission("the file system is mounted read-only");

    switch (inodeFlagOf(realFile.c_str(), false)) {
    case InodeFlag::Immutable:
        return noPermission("the archive is marked immutable");
    case InodeFlag::AppendOnly:
        return noPermission("the archive is marked append-only");
    case InodeFlag::None:
        break;
    }
    if (!modeBitsAllow(file, realFile.c_str(), false))
        return noPermission("no write permission");

    switch (inodeFlagOf(folderPath.c_str(), true)) {
    case InodeFlag::Immutable:
        return noPermission("the archive's folder is marked immutable");
    case InodeFlag::AppendOnly:
        return noPermission("the archive's folder is marked append-only");
    case InodeFlag::None:
        break;
    }
    if (!modeBitsAllow(folder, folderPath.c_str(), true))
        return noPermission("no permission to create files in the archive's folder");

    // In a sticky folder (such as /tmp) only the owner of a file, or of the
    // folder, may replace it.
    const uid_t user = geteuid();
    // The superuser is exempt, and so are the owner of the folder and the owner of the file.
    if ((folder.st_mode & S_ISVTX) != 0 && user != 0 && user != folder.st_uid
        && user != file.st_uid)
        return noPermission("the archive belongs to another user in a shared folder");

    return FileOutcome::success();
}

// Loops over short writes, moving the offset by what was written and retrying on EINTR. `error` is
// set only when it returns false. Empty data returns true without writing anything.
bool writeAllAt(int descriptor, std::string_view data, std::uint64_t offset, int& error)
{
    while (!data.empty()) {
        const ssize_t written = pwrite(descriptor, data.data(), data.size(), static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
        offset += static_cast<std::uint64_t>(written);
    }
    return true;
}

// Returns fewer than `length` bytes only at the end of the file: with 4 bytes left past `offset`
// and a length of 10, `got` is 4 and the result is true.
bool readUpTo(int descriptor, char* data, std::size_t length, std::uint64_t offset, std::size_t& got,
              int& error)
{
    got = 0;
    while (got < length) {
        const ssize_t n = pread(descriptor, data + got, length - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        if (n == 0)
            break; // the end of the file
        got += static_cast<std::size_t>(n);
    }
    return true;
}

FileOutcome failureFromErrno(int errorNumber, std::string_view doing)
{
    FileProblem problem = FileProblem::Failed;
    std::string reason;
    switch (errorNumber) {
    case ENOSPC:
        problem = FileProblem::NoSpace;
        reason = "no space left on device";
        break;
#ifdef EDQUOT
    case EDQUOT:
        problem = FileProblem::NoSpace;
        reason = "disk quota exceeded";
        break;
#endif
    case EFBIG:
        problem = FileProblem::NoSpace;
        reason = "the file grew larger than the system allows";
        break;
    case EACCES:
    case EPERM:
        problem = FileProblem::NoPermission;
        reason = "permission denied";
        break;
    case EROFS:
        problem = FileProblem::NoPermission;
        reason = "the file system is mounted read-only";
        break;
    case ENOENT:
    case ENOTDIR:
        problem = FileProblem::Missing;
        reason = "no such file or folder";
        break;
    case EISDIR:
        reason = "it is a folder";
        break;
    case EIO:
        reason = "input/output error";
        break;
    case ENOMEM:
        reason = "out of memory";
        break;
    case EMFILE:
    case ENFILE:
        reason = "too many open files";
        break;
    default:
        reason = std::strerror(errorNumber);
        // The first letter is lowered so that the text reads on after the colon.
        if (!reason.empty())
            reason[0] = asciiLower(reason[0]);
        break;
    }
    // Space problems stand alone without the prefix. For example, ENOENT while "cannot open the
    // folder" gives "cannot open the folder: no such file or folder", and ENOSPC gives "no space
    // left on device".
    if (!doing.empty() && problem != FileProblem::NoSpace)
        reason = std::string(doing) + ": " + reason;
    return FileOutcome::failure(problem, std::move(reason));
}

// On Windows the bytes are taken as Latin-1 and turned into UTF-8; elsewhere they are used
// unchanged.
std::filesystem::path pathFromBytes(std::string_view bytes)
{
#if defined(_WIN32)
    const std::string utf8 = utf8FromLatin1(bytes);
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
    return std::filesystem::path(std::string(bytes));
#endif
}

std::vector<std::string> namesInFolder(int folder, const std::function<bool(const char* name)>& keep)
{
    std::vector<std::string> names;
    // Reopens "." through `folder` because fdopendir takes over the descriptor it is given and
    // closedir closes it, which leaves the caller's `folder` open. An unreadable folder gives an
    // empty list.
    const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return names;
    DIR* entries = fdopendir(listing);
    if (entries == nullptr) {
        close(listing);
        return names;
    }
    // Names come in readdir's order, unsorted, and include "." and ".." unless `keep` rejects
    // them.
    while (const dirent* item = readdir(entries)) {
        if (keep(item->d_name))
            names.emplace_back(item->d_name);
    }
    closedir(entries);
    return names;
}

} // namespace korvelin
