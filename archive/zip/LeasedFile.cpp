/*
 * Holds the archive's file open for writing under an exclusive flock and a write lease, taken in
 * that order. Each failure in open is reported as Unsupported so the caller can write a new
 * archive instead. remember collects the original bytes before a change, and restore puts them
 * back.
 */
#include "archive/zip/LeasedFile.h"

#include "files/DiskFile.h"

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace korvelin {

namespace {

FileOutcome cannotHave(std::string why)
{
    return FileOutcome::failure(FileProblem::Unsupported, std::move(why));
}

} // namespace

// A partly failed open leaves m_fd set, so it is closed here too; the lease is only given back
// when it was taken.
LeasedFile::~LeasedFile()
{
    if (m_fd < 0)
        return;
    if (m_leased)
        (void)fcntl(m_fd, F_SETLEASE, F_UNLCK);
    close(m_fd);
}

FileOutcome LeasedFile::open(const std::filesystem::path& file)
{
    // Not blocking: a named pipe put in the archive's place must not hang the save.
    m_fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
    if (m_fd < 0)
        return cannotHave("the archive cannot be opened for writing");
    if (fstat(m_fd, &m_stat) != 0 || !S_ISREG(m_stat.st_mode))
        return cannotHave("the archive is not an ordinary file");
    // Not waiting: a concurrent save fails at once instead of blocking.
    if (flock(m_fd, LOCK_EX | LOCK_NB) != 0)
        return cannotHave("another save of the archive is running");
    // A broken lease is announced by a signal; SIGURG is ignored unless
    // handled, so the announcement cannot end the program.
    if (fcntl(m_fd, F_SETSIG, SIGURG) != 0 || fcntl(m_fd, F_SETLEASE, F_WRLCK) != 0)
        return cannotHave("another program has the archive open, or the file system cannot tell");
    m_leased = true;
    return FileOutcome::success();
}

bool LeasedFile::leaseHeld() const
{
    // Any answer other than F_WRLCK, an error's -1 among them, counts as not held.
    return m_leased && fcntl(m_fd, F_GETLEASE) == F_WRLCK;
}

bool LeasedFile::nameHolds(const std::filesystem::path& name) const
{
    struct stat now {};
    // lstat, so a link put at the name never counts as this file.
    return lstat(name.c_str(), &now) == 0 && now.st_dev == m_stat.st_dev && now.st_ino == m_stat.st_ino;
}

void LeasedFile::remember(std::uint64_t offset, std::string original)
{
    m_changed.emplace_back(offset, std::move(original));
}

void LeasedFile::restore()
{
    int error = 0;
    for (const auto& [offset, original] : m_changed)
        (void)writeAllAt(m_fd, original, offset, error);
    m_changed.clear();
    (void)ftruncate(m_fd, m_stat.st_size);
    const struct timespec times[2] = {m_stat.st_atim, m_stat.st_mtim};
    (void)futimens(m_fd, times);
    (void)fdatasync(m_fd);
}

} // namespace korvelin
