/*
 * Finds and removes the files that dead commits left beside archives. newLeftoverName makes their
 * names, and archiveOfLeftoverName reads the archive name back out of one. removeDeadOf groups a
 * listing's leftovers by archive, and skips a group when it cannot take that archive's commit lock
 * at once. removeDeadLeftover then keeps each file a commit still locks, and removes the rest that
 * belong to this user or to the archive's owner.
 */
#include "archive/zip/ZipLeftovers.h"

#include "files/DiskFile.h"
#include "archive/zip/ZipCommitLock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <random>
#include <string_view>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvelin {

namespace {

constexpr std::string_view kMark = ".korvelin-save-";
constexpr std::size_t kRandomLength = 6;

bool isAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether a commit of the file (device, inode) holds its lock now.
bool commitAlive(const struct stat& st)
{
    return !waitForCommit(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                          std::chrono::steady_clock::now());
}

} // namespace

std::optional<std::string> archiveOfLeftoverName(const std::string& fileName)
{
    // Leading dot, at least one byte of name, the mark and the random letters.
    const std::size_t least = 1 + 1 + kMark.size() + kRandomLength;
    if (fileName.size() < least || fileName.front() != '.')
        return std::nullopt;
    // For ".pack.zip.korvelin-save-a1B2c3" (30 bytes) the mark starts at 30 - 6 - 15 = 9, and
    // bytes 1 to 8 give "pack.zip".
    const std::size_t mark = fileName.size() - kRandomLength - kMark.size();
    if (std::string_view(fileName).substr(mark, kMark.size()) != kMark
        || !std::all_of(fileName.end() - kRandomLength, fileName.end(), isAsciiAlnum))
        return std::nullopt;
    return fileName.substr(1, mark - 1);
}

std::string newLeftoverName(const std::string& archiveName)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Within the file system's 255 bytes, as ZipRewriteSource cuts it.
    constexpr std::size_t kNameKept = 200;
    static thread_local std::mt19937_64 generator(std::random_device{}() ^ static_cast<std::uint64_t>(getpid()));
    // sizeof counts the closing NUL, so the indices run over the 62 letters and digits only.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string name = "." + archiveName.substr(0, kNameKept) + std::string(kMark);
    for (std::size_t i = 0; i < kRandomLength; ++i)
        name += kLetters[pick(generator)];
    return name;
}

FileOutcome removeDeadLeftover(int folder, const std::string& name, uid_t archiveOwner)
{
    struct stat st {};
    // Not followed through a link: a link or other non-regular file under the name counts as
    // success and stays.
    if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return FileOutcome::success(); // gone meanwhile, or not a commit's file
    if (st.st_uid != geteuid() && st.st_uid != archiveOwner)
        return FileOutcome::failure(FileProblem::NoPermission, "it belongs to another user");
    if (commitAlive(st))
        return FileOutcome::success();
    // Write-only when reading is refused; flock needs an open descriptor of either kind.
    int fd = openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        fd = openat(folder, name.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return failureFromErrno(errno, "cannot open it");
    FileOutcome outcome;
    struct stat opened {};
    // A flock held by a rewrite still writing the file keeps it, with success. The inode check
    // passes over a file given the name after the fstatat above, and the unlink runs under the
    // lock.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev
        && opened.st_ino == st.st_ino && unlinkat(folder, name.c_str(), 0) != 0)
        outcome = failureFromErrno(errno, "cannot remove it");
    close(fd);
    return outcome;
}

namespace {

// Removes the dead ones of the leftovers `names` in the folder open as
// `folderFd`.
std::vector<CommitLeftover> removeDeadOf(int folderFd, std::vector<std::string> names)
{
    std::vector<CommitLeftover> kept;
    // Each archive's lock is then tried once for all its leftovers.
    std::map<std::string, std::vector<std::string>> byArchive;
    for (std::string& name : names) {
        if (std::optional<std::string> archive = archiveOfLeftoverName(name))
            byArchive[*archive].push_back(std::move(name));
    }
    for (const auto& [archiveName, leftovers] : byArchive) {
        // A commit of the archive now at the name, alive: its files stay.
        CommitLock lock;
        // With no regular file at the archive's name, only this user's leftovers may go.
        uid_t owner = geteuid();
        struct stat archive {};
        if (fstatat(folderFd, archiveName.c_str(), &archive, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(archive.st_mode)) {
            owner = archive.st_uid;
            // Not waiting: a live commit of the archive keeps all its leftovers. Once taken, the
            // lock lives to the end of this archive's turn.
            if (!lock.acquire(static_cast<std::uint64_t>(archive.st_dev), static_cast<std::uint64_t>(archive.st_ino),
                              std::chrono::milliseconds(0)))
                continue;
        }
        for (const std::string& name : leftovers) {
            if (FileOutcome removed = removeDeadLeftover(folderFd, name, owner); !removed) {
                struct stat left {};
                // Size 0 when the file can no longer be examined.
                const bool sized = fstatat(folderFd, name.c_str(), &left, AT_SYMLINK_NOFOLLOW) == 0;
                kept.push_back({name, archiveName, std::move(removed), sized ? static_cast<std::uint64_t>(left.st_size) : 0});
            }
        }
    }
    return kept;
}

} // namespace

std::vector<CommitLeftover> removeDeadCommitLeftovers(const std::filesystem::path& folder)
{
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return {};
    std::vector<CommitLeftover> kept = removeDeadOf(
        folderFd, namesInFolder(folderFd, [](const char* name) { return name[0] == '.' && archiveOfLeftoverName(name); }));
    close(folderFd);
    return kept;
}

std::vector<CommitLeftover> removeDeadCommitLeftovers(const std::filesystem::path& folder,
                                                      std::vector<std::string> names)
{
    // Returns before the folder is opened.
    if (names.empty())
        return {};
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return {};
    std::vector<CommitLeftover> kept = removeDeadOf(folderFd, std::move(names));
    close(folderFd);
    return kept;
}

} // namespace korvelin
