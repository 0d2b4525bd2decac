/*
 * Tells whether any program has a file open for writing. It first tries a read lease, and falls
 * back on a scan of /proc only when the lease fails for a reason other than EAGAIN. The scan looks
 * in each process's fd folder for an open of the same device and inode whose fdinfo access mode is
 * not read-only. takeReadLease is the step both openForWriting overloads share: they take the
 * lease and give it back at once. The path overload first opens the file without blocking and
 * answers only for regular files.
 */
#include "archive/zip/OpenWriters.h"

#include "files/DiskFile.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvelin {

namespace {

// Accepts only non-empty names made of ASCII digits, as /proc uses for process ids and descriptor
// numbers; "self" and "" both fail.
bool allDigits(const char* name)
{
    if (*name == '\0')
        return false;
    for (; *name != '\0'; ++name) {
        if (*name < '0' || *name > '9')
            return false;
    }
    return true;
}

// The access mode in /proc/<pid>/fdinfo/<fd> ("flags:\t0100002", octal).
bool fdinfoWrites(int fdinfoFolder, const char* fd)
{
    const int info = openat(fdinfoFolder, fd, O_RDONLY | O_CLOEXEC);
    if (info < 0)
        return false;
    char text[512];
    std::size_t got = 0;
    int error = 0;
    const bool read = readUpTo(info, text, sizeof text - 1, 0, got, error);
    close(info);
    if (!read)
        return false;
    // The read asks for one byte less than the buffer holds, so the terminator always fits, and
    // strtoul below stops there at the latest.
    text[got] = '\0';
    const std::string_view all(text, got);
    const std::size_t at = all.find("flags:");
    if (at == std::string_view::npos)
        return false;
    // The value after "flags:" is octal: 0100002 gives the access bits of O_RDWR and counts as
    // writing, while 0100000 gives O_RDONLY and does not.
    const unsigned long flags = std::strtoul(text + at + 6, nullptr, 8);
    return (flags & O_ACCMODE) != O_RDONLY;
}

// Whether a process this user may look at has the file (device, inode)
// open for writing.
bool scannedWriter(dev_t device, ino_t inode)
{
    DIR* processes = opendir("/proc");
    if (processes == nullptr)
        return false;
    bool found = false;
    while (!found) {
        const dirent* process = readdir(processes);
        if (process == nullptr)
            break;
        if (!allDigits(process->d_name))
            continue;
        const std::string base = std::string("/proc/") + process->d_name;
        const int fdFolder = open((base + "/fd").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fdFolder < 0)
            continue; // another user's process, or gone
        const int infoFolder = open((base + "/fdinfo").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const std::vector<std::string> fds = namesInFolder(fdFolder, [](const char* name) { return allDigits(name); });
        for (const std::string& fd : fds) {
            struct stat st {};
            // fstatat follows the fd link to the open file itself, so a match on device and inode
            // holds even when the file was renamed or its name removed.
            if (fstatat(fdFolder, fd.c_str(), &st, 0) != 0 || st.st_dev != device || st.st_ino != inode)
                continue;
            if (infoFolder >= 0 && fdinfoWrites(infoFolder, fd.c_str())) {
                found = true;
                break;
            }
        }
        if (infoFolder >= 0)
            close(infoFolder);
        close(fdFolder);
    }
    closedir(processes);
    return found;
}

} // namespace

bool takeReadLease(int readOnly, bool& writing)
{
    writing = false;
    // A lease being broken is announced by a signal; SIGURG is ignored
    // unless handled, so the announcement cannot end the program.
    if (fcntl(readOnly, F_SETSIG, SIGURG) == 0 && fcntl(readOnly, F_SETLEASE, F_RDLCK) == 0)
        return true;
    // Only EAGAIN proves a writer; any other failure, such as another user's file or no lease
    // support, falls to the /proc scan, which sees only this user's processes.
    if (errno == EAGAIN) {
        writing = true;
        return false;
    }
    struct stat st {};
    writing = fstat(readOnly, &st) == 0 && scannedWriter(st.st_dev, st.st_ino);
    return false;
}

bool readLeaseHeld(int readOnly)
{
    return fcntl(readOnly, F_GETLEASE) == F_RDLCK;
}

void giveBackLease(int readOnly)
{
    (void)fcntl(readOnly, F_SETLEASE, F_UNLCK);
}

bool openForWriting(int readOnly)
{
    bool writing = false;
    if (takeReadLease(readOnly, writing))
        giveBackLease(readOnly);
    return writing;
}

bool openForWriting(const std::filesystem::path& file)
{
    // Not blocking: a named pipe must not hang the question.
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool writing = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && openForWriting(fd);
    close(fd);
    return writing;
}

} // namespace korvelin
