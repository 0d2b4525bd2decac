#include "archive/WorkFolder.h"

#include "files/CleanPath.h"
#include "files/DiskFile.h"
#include "archive/zip/EntryName.h"
#include "files/ScratchFileWriter.h"
#include "files/UserFolders.h"
#include "archive/zip/ZipCommitLock.h"
#include "files/Text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <ftw.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvelin {

namespace {

// The subfolders, in the order they are made and emptied.
constexpr const char* kSubfolders[] = {"levelshots", "scripts", "maps"};

FileOutcome emptyFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error)
        return failureFromErrno(error.value(), "cannot list the work folder");
    FileOutcome first;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            return failureFromErrno(error.value(), "cannot list the work folder");
        std::error_code kind;
        // The entry itself, never what a link points at.
        if (!it->is_regular_file(kind) || it->is_symlink(kind))
            continue;
        std::error_code removed;
        if (!std::filesystem::remove(it->path(), removed) && removed && first.ok())
            first = failureFromErrno(removed.value(),
                                     "cannot delete " + it->path().filename().string());
    }
    return first;
}

// "korvelin-" and the six letters or digits mkdtemp puts for XXXXXX.
bool isWorkFolderName(const std::string& name)
{
    constexpr std::string_view kPrefix = "korvelin-";
    if (name.size() != kPrefix.size() + 6 || name.compare(0, kPrefix.size(), kPrefix) != 0)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(kPrefix.size()), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

// The run lock of the work folder `st` describes: a file in the user's lock
// folder (see ZipCommitLock) named after the folder's device and inode, so
// that the work folder itself holds nothing but what the run puts there.
std::string runLockName(const struct stat& st)
{
    char name[80];
    std::snprintf(name, sizeof name, "run-%llx-%llx.lock", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    return name;
}

// Takes the run lock of a fresh work folder: the lock file is made and
// locked under another name and then renamed into place, so no other run
// ever finds it unlocked while this one lives. -1 when it cannot (and the
// folder is then never taken for a dead run's).
int takeRunLock(const std::filesystem::path& root, std::filesystem::path& lockPath)
{
    struct stat st {};
    if (stat(root.c_str(), &st) != 0)
        return -1;
    const std::string name = runLockName(st);
    std::filesystem::path making;
    const int fd = openLockFile(name + ".new", O_RDONLY | O_CREAT, making);
    if (fd < 0)
        return -1;
    lockPath = making.parent_path() / name;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || rename(making.c_str(), lockPath.c_str()) != 0) {
        removeLockFile(making);
        close(fd);
        return -1;
    }
    return fd;
}

// Removes the work folders in `parent` of runs that are no longer alive.
void removeDeadRuns(const std::filesystem::path& parent, const std::filesystem::path& own)
{
    const int parentFd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return;
    const std::string ownName = own.filename().string();
    const std::vector<std::string> candidates = namesInFolder(
        parentFd, [&](const char* name) { return isWorkFolderName(name) && name != ownName; });
    for (const std::string& name : candidates) {
        // A folder itself (no link to one), the user's own.
        struct stat st {};
        if (fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)
            || st.st_uid != geteuid())
            continue;
        // Its run lock, free: the run that held it has ended. A folder
        // without one is not known to be a run's, or dead, and stays.
        std::filesystem::path lockPath;
        const int lock = openLockFile(runLockName(st), O_RDONLY, lockPath);
        if (lock < 0)
            continue;
        if (flock(lock, LOCK_EX | LOCK_NB) == 0) {
            std::error_code ignored;
            std::filesystem::remove_all(parent / name, ignored); // links inside are removed, never followed
            removeLockFile(lockPath);
        }
        close(lock);
    }
    close(parentFd);
}

int removeEntry(const char* path, const struct stat*, int kind, struct FTW*)
{
    // What cannot go stays, and the rest still goes.
    if (kind == FTW_DP || kind == FTW_DNR)
        (void)rmdir(path);
    else
        (void)unlink(path);
    return 0;
}

// Removes `folder` and everything in it as far as it can: links are removed,
// never followed, and one entry that cannot go does not stop the others.
void removeEverything(const std::filesystem::path& folder)
{
    (void)nftw(folder.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

} // namespace

WorkFolder::WorkFolder()
{
    make(temporaryFolder());
}

WorkFolder::WorkFolder(const std::filesystem::path& parent)
{
    make(parent);
}

WorkFolder::~WorkFolder()
{
    // The folder goes before the run lock, so that no other run ever finds it
    // without one.
    if (!m_root.empty())
        removeEverything(m_root);
    if (m_runLock >= 0) {
        removeLockFile(m_runLockPath);
        close(m_runLock);
    }
}

void WorkFolder::make(const std::filesystem::path& parent)
{
    // An empty parent (no temporary folder) makes the folder in the current one.
    std::string pattern = (parent / "korvelin-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) { // mode 0700: the user's alone
        const FileOutcome failed = failureFromErrno(errno);
        m_created = FileOutcome::failure(failed.problem(), "cannot create the work folder: " + failed.reason());
        return;
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(pattern, error);
    m_root = cleanPath(error ? pattern : absolute.string());
    m_runLock = takeRunLock(m_root, m_runLockPath);
    removeDeadRuns(parent, m_root);
    for (const char* name : kSubfolders) {
        std::error_code made;
        std::filesystem::create_directory(m_root / name, made);
        if (made && m_created.ok())
            m_created = failureFromErrno(made.value(),
                                         std::string("cannot create the work folder's ") + name);
    }
}

std::optional<std::filesystem::path>
WorkFolder::subfolderFor(std::string_view archiveFolder) const
{
    const std::string key = entryPathKey(archiveFolder);
    for (const char* name : kSubfolders) {
        if (equalsNoCase(key, std::string(name) + "/"))
            return m_root / name;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> WorkFolder::fileFor(std::string_view archiveFolder,
                                                         std::string_view fileName) const
{
    if (!isSafeEntryToUnpack(archiveFolder, fileName))
        return std::nullopt;
    const std::optional<std::filesystem::path> folder = subfolderFor(archiveFolder);
    if (!folder)
        return std::nullopt;
    return *folder / pathFromBytes(fileName);
}

FileOutcome WorkFolder::removeLevelShots() const
{
    return emptyFolder(levelShots());
}

FileOutcome WorkFolder::removeScripts() const
{
    return emptyFolder(scripts());
}

FileOutcome WorkFolder::removeMaps() const
{
    return emptyFolder(maps());
}

bool fileExists(const std::filesystem::path& path)
{
    const std::string name = path.filename().string();
    if (name.empty() || name.front() == '.')
        return false;
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && !error;
}

FileOutcome copyFile(const std::filesystem::path& src, const std::filesystem::path& dst)
{
    const int input = open(src.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (input < 0)
        return failureFromErrno(errno, "cannot open the file to copy");
    struct stat st {};
    if (fstat(input, &st) != 0) {
        const int error = errno;
        close(input);
        return failureFromErrno(error, "cannot read the file to copy");
    }
    if (!S_ISREG(st.st_mode)) {
        close(input);
        return FileOutcome::failure(FileProblem::Failed,
                                    S_ISDIR(st.st_mode) ? "the file to copy is a folder"
                                                        : "the file to copy is not an ordinary file");
    }
    const int flags = fcntl(input, F_GETFL);
    if (flags >= 0)
        (void)fcntl(input, F_SETFL, flags & ~O_NONBLOCK);

    ScratchFileWriter output(dst);
    if (!output.opened()) {
        close(input);
        return output.opened();
    }
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t got = ::read(input, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            close(input);
            return failureFromErrno(error, "cannot read the file to copy");
        }
        if (got == 0)
            break;
        if (FileOutcome written = output.write(buffer.data(), static_cast<std::size_t>(got));
            !written) {
            close(input);
            return written;
        }
    }
    close(input);
    return output.commit();
}

} // namespace korvelin
