#include "files/DurableFileSave.h"

#include "files/DiskFile.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvelin {

namespace {

// The file a chain of symbolic links at `path` ends on; `path` itself when
// it is no link or the chain does not end.
std::filesystem::path endOfLinks(const std::filesystem::path& path)
{
    std::filesystem::path current = path;
    for (int depth = 0; depth < 128; ++depth) {
        std::error_code error;
        if (!std::filesystem::is_symlink(current, error))
            return current;
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error)
            return path;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return path;
}

// "<file>." and six random letters or digits.
std::filesystem::path temporaryName(const std::filesystem::path& file)
{
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[6] = {};
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        // Not random, only different from the last try: the caller retries
        // on a name already taken.
        static unsigned counter = 0;
        const unsigned seed = static_cast<unsigned>(getpid()) * 2654435761u + ++counter;
        for (unsigned i = 0; i < sizeof random; ++i)
            random[i] = static_cast<unsigned char>(seed >> (i * 5));
    }
    std::string name = file.string() + ".";
    for (const unsigned char byte : random)
        name += kLetters[byte % (sizeof kLetters - 1)];
    return name;
}

// One try at a free name is rarely not enough; a folder where a hundred
// are taken is not one to write in.
constexpr int kNameTries = 100;

// Gives the unnamed file `fd` the free name `temporary` beside `file`;
// false with errno set when it cannot.
bool nameUnnamedFile(int fd, const std::filesystem::path& file, std::filesystem::path& temporary)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int tries = 0; tries < kNameTries; ++tries) {
        temporary = temporaryName(file);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

int openNamedFile(const std::filesystem::path& file, mode_t mode, std::filesystem::path& temporary)
{
    for (int tries = 0; tries < kNameTries; ++tries) {
        temporary = temporaryName(file);
        const int fd = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The permission bits an existing file passes on to its replacement.
mode_t keptMode(const std::filesystem::path& file, const struct stat& st)
{
    mode_t mode = st.st_mode & 0777;
    if (access(file.c_str(), R_OK) == 0)
        mode |= S_IRUSR;
    if (access(file.c_str(), W_OK) == 0)
        mode |= S_IWUSR;
    if (access(file.c_str(), X_OK) == 0)
        mode |= S_IXUSR;
    return mode;
}

// How a save meets what is at its name.
enum class Placing {
    FollowLinks, // saveFileDurably
    NameOnly,    // replaceNameDurably
};

FileOutcome writeFileDurably(const std::filesystem::path& path, std::string_view bytes, Placing placing)
{
    const bool nameOnly = placing == Placing::NameOnly;
    struct stat existing {};
    // The name itself when only the name counts: a link there is replaced,
    // whatever it points at.
    const bool exists = (nameOnly ? lstat(path.c_str(), &existing) : stat(path.c_str(), &existing)) == 0;
    if (exists && !nameOnly && access(path.c_str(), W_OK) != 0)
        return FileOutcome::failure(FileProblem::NoPermission, "no write permission");
    if (exists && S_ISDIR(existing.st_mode))
        return FileOutcome::failure(FileProblem::Failed, "it is a folder");

    const std::filesystem::path file = nameOnly ? path : endOfLinks(path);
    std::filesystem::path folder = file.parent_path();
    if (folder.empty())
        folder = ".";
    // Until the old file's bits are copied, no one else may read the new one.
    const mode_t mode = exists || nameOnly ? 0600 : 0666;

    // Unnamed when the system can name it later through /proc.
    std::filesystem::path temporary;
    int fd = -1;
    if (access("/proc/self/fd", F_OK) == 0) {
        fd = open(folder.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, mode);
        if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return failureFromErrno(errno, "cannot create a file in the folder");
    }
    const bool unnamed = fd >= 0;
    if (!unnamed) {
        fd = openNamedFile(file, mode, temporary);
        if (fd < 0)
            return failureFromErrno(errno, "cannot create a file in the folder");
    }

    auto fail = [&](int error, std::string_view doing) {
        close(fd);
        if (!temporary.empty())
            (void)unlink(temporary.c_str());
        return failureFromErrno(error, doing);
    };
    if (exists && !nameOnly)
        (void)fchmod(fd, keptMode(file, existing));
    if (!writeAll(fd, bytes))
        return fail(errno, "cannot write the file");
    // On the disk before it replaces the old file, so that a crash right
    // after leaves the old bytes or the new, never an empty file.
    if (fdatasync(fd) != 0 && errno != EINVAL)
        return fail(errno, "cannot write the file");

    if (unnamed) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        // A new file is simply given its name; only an existing one needs
        // the rename over it.
        if (!exists && linkat(AT_FDCWD, self.c_str(), AT_FDCWD, file.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            (void)close(fd); // the bytes are on the disk and in place already
            return FileOutcome::success();
        }
        if (!nameUnnamedFile(fd, file, temporary))
            return fail(errno, "cannot put the file in place");
    }
    if (close(fd) != 0) {
        const int error = errno;
        if (!temporary.empty())
            (void)unlink(temporary.c_str());
        return failureFromErrno(error, "cannot write the file");
    }
    if (rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        (void)unlink(temporary.c_str());
        return failureFromErrno(error, "cannot put the file in place");
    }
    return FileOutcome::success();
}


} // namespace

FileOutcome saveFileDurably(const std::filesystem::path& path, std::string_view bytes)
{
    return writeFileDurably(path, bytes, Placing::FollowLinks);
}

FileOutcome replaceNameDurably(const std::filesystem::path& path, std::string_view bytes)
{
    return writeFileDurably(path, bytes, Placing::NameOnly);
}

} // namespace korvelin
