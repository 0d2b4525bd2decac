#include "archive/zip/ZipWholeArchive.h"

#include "archive/zip/OpenWriters.h"
#include "archive/zip/ZipArchive.h"
#include "archive/zip/ZipCommitLock.h"
#include "archive/zip/ZipReasons.h"
#include "archive/zip/ZipLeftovers.h"
#include "files/DiskFile.h"

#include <zip.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvelin {

namespace {

FileOutcome zipFailure(zip_error_t* error)
{
    return FileOutcome::failure(FileProblem::Failed, std::string("cannot make the archive: ") + zip_error_strerror(error));
}

FileOutcome archiveFailure(zip_t* archive)
{
    return zipFailure(zip_get_error(archive));
}

// Every entry into `archive`, in order; the bytes stay the caller's until
// the archive is closed.
FileOutcome addEntries(zip_t* archive, const std::vector<WholeArchiveEntry>& entries, std::time_t date)
{
    for (const WholeArchiveEntry& entry : entries) {
        zip_source_t* data = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        if (data == nullptr)
            return archiveFailure(archive);
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_CP437);
        if (index < 0) {
            zip_source_free(data);
            return archiveFailure(archive);
        }
        const auto at = static_cast<zip_uint64_t>(index);
        // A few bytes gain nothing from deflating, and each would cost a
        // deflater of its own.
        // zlib's own default level: the highest gains a few bytes at twice the time.
        const bool store = entry.bytes.size() < 64;
        if (zip_set_file_compression(archive, at, store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, store ? 0 : 6) != 0
            || zip_file_set_mtime(archive, at, date, 0) != 0)
            return archiveFailure(archive);
    }
    return FileOutcome::success();
}

// What the memory source holds once the archive is closed into it.
Result<std::string> sourceBytes(zip_source_t* source)
{
    if (zip_source_open(source) != 0)
        return zipFailure(zip_source_error(source));
    std::string bytes;
    char chunk[64 * 1024];
    for (;;) {
        const zip_int64_t got = zip_source_read(source, chunk, sizeof chunk);
        if (got < 0) {
            FileOutcome failed = zipFailure(zip_source_error(source));
            zip_source_close(source);
            return failed;
        }
        if (got == 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    zip_source_close(source);
    return bytes;
}

} // namespace

Result<std::string> wholeArchiveBytes(const std::vector<WholeArchiveEntry>& entries, std::time_t date)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (memory == nullptr) {
        FileOutcome failed = zipFailure(&error);
        zip_error_fini(&error);
        return failed;
    }
    zip_source_keep(memory); // it outlives the archive, which writes into it
    zip_t* archive = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        FileOutcome failed = zipFailure(&error);
        zip_error_fini(&error);
        zip_source_free(memory);
        return failed;
    }
    zip_error_fini(&error);
    if (FileOutcome added = addEntries(archive, entries, date); !added) {
        zip_discard(archive);
        zip_source_free(memory);
        return added;
    }
    if (zip_close(archive) != 0) {
        FileOutcome failed = archiveFailure(archive);
        zip_discard(archive);
        zip_source_free(memory);
        return failed;
    }
    Result<std::string> bytes = sourceBytes(memory);
    zip_source_free(memory);
    return bytes;
}

namespace {

// Gives `fd`, written whole, the archive's name: in place of the archive
// (`replace`), else only where no file has that name.
FileOutcome giveArchiveName(int folder, const std::string& temporary, const std::string& name, bool replace)
{
    if (replace)
        return renameat(folder, temporary.c_str(), folder, name.c_str()) == 0
            ? FileOutcome::success()
            : failureFromErrno(errno, "cannot put the file in place");
    // A link, unlike a rename, never takes the place of a file that
    // appeared meanwhile.
    if (linkat(folder, temporary.c_str(), folder, name.c_str(), 0) != 0)
        return errno == EEXIST ? FileOutcome::failure(FileProblem::Failed, "a file of that name is there already")
                               : failureFromErrno(errno, "cannot put the file in place");
    (void)unlinkat(folder, temporary.c_str(), 0);
    return FileOutcome::success();
}

// Writes `bytes` into a new file beside `archive` and gives it the
// archive's name. The new file is named and locked as a commit's temporary
// file (ZipLeftovers.h) from its first byte: one whose command was killed
// before the rename is removed by the next reading of the folder, never
// left behind as a whole second copy. `mode`: the archive's bits to keep;
// none for a new archive (0666 less the umask).
FileOutcome writeBeside(const std::filesystem::path& archive, const std::string& bytes, std::optional<mode_t> mode,
                        const CommitObserver& observe)
{
    const std::filesystem::path parent = archive.has_parent_path() ? archive.parent_path() : ".";
    const int folder = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return failureFromErrno(errno, "cannot open the folder");
    const std::string name = archive.filename().string();
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = newLeftoverName(name);
        fd = openat(folder, temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW,
                    mode ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        FileOutcome failed = failureFromErrno(errno, "cannot create a file in the folder");
        close(folder);
        return failed;
    }
    // Held until the file is closed: a reading that finds it unlocked
    // knows its writer is gone.
    (void)flock(fd, LOCK_EX | LOCK_NB);
    int error = 0;
    FileOutcome outcome = FileOutcome::success();
    if (mode && fchmod(fd, *mode) != 0)
        outcome = failureFromErrno(errno, "cannot write the file");
    else if (!writeAllAt(fd, bytes, 0, error))
        outcome = failureFromErrno(error, "cannot write the file");
    // On the disk before it takes the name, so that a crash right after
    // leaves the old bytes or the new, never an empty file.
    else if (fdatasync(fd) != 0 && errno != EINVAL)
        outcome = failureFromErrno(errno, "cannot write the file");
    else {
        if (observe)
            observe(CommitPoint::BeforeSwap, fd);
        outcome = giveArchiveName(folder, temporary, name, mode.has_value());
    }
    if (!outcome)
        (void)unlinkat(folder, temporary.c_str(), 0);
    close(fd);
    close(folder);
    return outcome;
}

// The permission bits the archive passes on to its replacement, with the
// owner's bits the running user has on it.
mode_t keptArchiveMode(const std::filesystem::path& archive)
{
    struct stat st {};
    mode_t mode = stat(archive.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0644;
    if (access(archive.c_str(), R_OK) == 0)
        mode |= S_IRUSR;
    if (access(archive.c_str(), W_OK) == 0)
        mode |= S_IWUSR;
    return mode;
}

} // namespace

FileOutcome writeWholeArchive(const std::filesystem::path& archive, const std::optional<FileFingerprint>& loaded,
                              const std::string& bytes, const CommitObserver& observe)
{
    if (!loaded) {
        struct stat any {};
        if (lstat(archive.c_str(), &any) == 0)
            return FileOutcome::failure(FileProblem::Failed, "a file of that name is there already");
        return writeBeside(archive, bytes, std::nullopt, observe);
    }
    CommitLock lock;
    if (FileOutcome locked = lock.acquire(loaded->device, loaded->inode, ZipUpdate::kLockWait); !locked)
        return locked;
    if (FileOutcome same = checkStillAsLoaded(archive, *loaded); !same)
        return same;
    if (FileOutcome writable = checkReplaceable(archive); !writable)
        return writable;
    if (openForWriting(archive))
        return FileOutcome::failure(FileProblem::Failed, engine_reason::kBeingWritten);
    return writeBeside(archive, bytes, keptArchiveMode(archive), observe);
}

} // namespace korvelin
