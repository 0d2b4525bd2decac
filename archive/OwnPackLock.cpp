/*
 * Locks a folder's own pack by the device and inode that stat gives for the folder, so no pack
 * file need exist yet; a failed stat becomes an errno failure.
 */
#include "archive/OwnPackLock.h"

#include "archive/zip/ZipArchive.h"
#include "files/DiskFile.h"

#include <cerrno>

#include <sys/stat.h>

namespace korvelin {

FileOutcome lockOwnPackFolder(const std::filesystem::path& folder, CommitLock& lock)
{
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0)
        return failureFromErrno(errno, "cannot read the folder");
    return lock.acquire(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                        ZipUpdate::kLockWait);
}

} // namespace korvelin
