#include "archive/zip/ZipRewriteSource.h"

#include "archive/zip/ZipReasons.h"
#include "archive/zip/OpenWriters.h"
#include "archive/zip/ZipLeftovers.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace korvelin {

namespace {

// Reads and writes go through buffers of this size.
constexpr std::size_t kBufferSize = 1024 * 1024;
// A read after a jump (a local header, the central directory) fetches this
// much; reading on from where the buffer ends fetches kBufferSize.
constexpr std::size_t kJumpReadSize = 64 * 1024;
// The kernel copies the kept front in pieces of this size, and write-back of
// the new file is started whenever this much more of it is written, so the
// disk works while the copy goes on.
constexpr std::uint64_t kCopyPiece = 8 * 1024 * 1024;

constexpr const char* kTemporaryMark = ".korvelin-save-";
constexpr std::size_t kRandomLength = 6;
// The archive's name is cut to this many bytes in the temporary name, which
// must stay within the file system's 255.
constexpr std::size_t kNameInTemporary = 200;

std::string temporaryPrefix(const std::string& archiveName)
{
    std::string prefix(1, '.');
    prefix.append(archiveName, 0, std::min(archiveName.size(), kNameInTemporary));
    prefix.append(kTemporaryMark);
    return prefix;
}

bool isAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool sameState(const struct stat& a, const struct stat& b)
{
    return sameFile(a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec
        && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

FileOutcome writeProblem(int errorNumber)
{
    return failureFromErrno(errorNumber, "cannot write the new archive");
}

std::uint32_t le16(std::string_view b, std::size_t at)
{
    return static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1])) << 8);
}

std::uint32_t le32(std::string_view b, std::size_t at)
{
    return le16(b, at) | (le16(b, at + 2) << 16);
}

std::uint64_t le64(std::string_view b, std::size_t at)
{
    return le32(b, at) | (static_cast<std::uint64_t>(le32(b, at + 4)) << 32);
}

// What the directory of the archive in `fd` (found as the game finds it: the
// last end record among the file's final 64 KiB) says of itself.
struct DirectoryScan {
    bool read = false;      // the directory could be read; else nothing is known
    bool zip64 = false;     // Zip64 end records, or a value only Zip64 can hold
    bool nulInName = false; // a name with a NUL byte
};

DirectoryScan scanDirectory(int fd)
{
    // Directories larger than this are not looked at.
    constexpr std::uint64_t kLargestDirectory = 64 * 1024 * 1024;
    DirectoryScan scan;
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return scan;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const std::uint64_t span = std::min<std::uint64_t>(size, 22 + 0xFFFF);
    std::string tail(span, '\0');
    std::size_t got = 0;
    int error = 0;
    if (span < 22 || !readUpTo(fd, tail.data(), tail.size(), size - span, got, error) || got != span)
        return scan;
    const std::size_t end = tail.rfind(std::string_view("PK\x05\x06", 4), span - 22);
    if (end == std::string::npos)
        return scan;
    std::uint64_t count = le16(tail, end + 10);
    std::uint64_t directorySize = le32(tail, end + 12);
    std::uint64_t directoryOffset = le32(tail, end + 16);
    std::uint64_t directoryEnd = size - span + end; // where the directory ends, the archive's offsets counted
    if (end >= 20 && le32(tail, end - 20) == 0x07064b50) {
        scan.zip64 = true;
        char record[56];
        const std::uint64_t at = le64(tail, end - 20 + 8);
        if (!readUpTo(fd, record, sizeof record, at, got, error) || got != sizeof record
            || le32(std::string_view(record, sizeof record), 0) != 0x06064b50)
            return scan;
        const std::string_view r(record, sizeof record);
        count = le64(r, 32);
        directorySize = le64(r, 40);
        directoryOffset = le64(r, 48);
        directoryEnd = at;
    } else if (directorySize == 0xFFFFFFFFu || directoryOffset == 0xFFFFFFFFu) {
        scan.zip64 = true;
        return scan;
    }
    if (directorySize > kLargestDirectory || directoryOffset + directorySize > directoryEnd)
        return scan;
    // Bytes before the archive shift every offset, as the game reads it.
    const std::uint64_t start = directoryEnd - directorySize;
    std::string directory(directorySize, '\0');
    if (!readUpTo(fd, directory.data(), directory.size(), start, got, error) || got != directory.size())
        return scan;
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (at + 46 > directory.size() || le32(directory, at) != 0x02014b50)
            return scan;
        const std::size_t nameLength = le16(directory, at + 28);
        const std::size_t length = 46 + nameLength + le16(directory, at + 30) + le16(directory, at + 32);
        if (at + length > directory.size())
            return scan;
        if (std::string_view(directory).substr(at + 46, nameLength).find('\0') != std::string_view::npos)
            scan.nulInName = true;
        if (le32(directory, at + 20) == 0xFFFFFFFFu || le32(directory, at + 24) == 0xFFFFFFFFu
            || le32(directory, at + 42) == 0xFFFFFFFFu)
            scan.zip64 = true;
        at += length;
    }
    scan.read = true;
    return scan;
}

FileOutcome beingWritten()
{
    return FileOutcome::failure(FileProblem::Failed, engine_reason::kBeingWritten);
}

FileOutcome needsZip64()
{
    return FileOutcome::failure(FileProblem::Unsupported, engine_reason::kNeedsZip64);
}

} // namespace

ZipRewriteSource::ZipRewriteSource(std::filesystem::path realArchive)
    : m_archive(std::move(realArchive)), m_archiveName(m_archive.filename().string())
{
    zip_error_init(&m_error);
    std::filesystem::path folder = m_archive.parent_path();
    if (folder.empty())
        folder = ".";
    // A path handle: a folder that may be written but not listed will do.
    m_folder = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0) {
        m_opened = failureFromErrno(errno, "cannot open the archive's folder");
        return;
    }
    // Not blocking: a named pipe put in the archive's place must not hang the save.
    m_input = openat(m_folder, m_archiveName.c_str(),
                     O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
    if (m_input < 0) {
        m_opened = failureFromErrno(errno, "cannot open the file");
        return;
    }
    if (fstat(m_input, &m_archiveStat) != 0 || !S_ISREG(m_archiveStat.st_mode)) {
        m_opened = FileOutcome::failure(FileProblem::Failed, "the archive is not an ordinary file");
        return;
    }
    const int flags = fcntl(m_input, F_GETFL);
    if (flags >= 0)
        (void)fcntl(m_input, F_SETFL, flags & ~O_NONBLOCK);
    m_fingerprint = fingerprintOfOpenFile(m_input).value_or(FileFingerprint{});
    const DirectoryScan scan = scanDirectory(m_input);
    m_nulInNames = scan.nulInName;
    m_inputZip64 = scan.zip64;
    m_inputScanned = scan.read;
}

ZipRewriteSource::~ZipRewriteSource()
{
    closeAll();
    zip_error_fini(&m_error);
}

zip_source_t* ZipRewriteSource::makeSource(zip_error_t* error)
{
    if (!m_opened.ok() || m_input < 0) {
        zip_error_set(error, ZIP_ER_OPEN, 0);
        return nullptr;
    }
    return zip_source_function_create(&ZipRewriteSource::callback, this, error);
}

bool ZipRewriteSource::isTemporaryName(const std::string& fileName, const std::string& archiveName)
{
    const std::string prefix = temporaryPrefix(archiveName);
    if (fileName.size() != prefix.size() + kRandomLength || fileName.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(fileName.begin() + static_cast<std::ptrdiff_t>(prefix.size()), fileName.end(),
                       isAsciiAlnum);
}

zip_int64_t ZipRewriteSource::callback(void* state, void* data, zip_uint64_t length,
                                       zip_source_cmd_t command)
{
    return static_cast<ZipRewriteSource*>(state)->handle(data, length, command);
}

zip_int64_t ZipRewriteSource::handle(void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    switch (command) {
    case ZIP_SOURCE_OPEN:
        m_readPosition = 0;
        return 0;
    case ZIP_SOURCE_READ:
        return read(static_cast<char*>(data), length);
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        if (length < sizeof(zip_stat_t)) {
            zip_error_set(&m_error, ZIP_ER_INTERNAL, 0);
            return -1;
        }
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        stat->size = static_cast<zip_uint64_t>(m_archiveStat.st_size);
        stat->mtime = m_archiveStat.st_mtime;
        stat->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&m_error, data, length);
    case ZIP_SOURCE_FREE:
        closeAll();
        return 0;
    case ZIP_SOURCE_SEEK: {
        const zip_int64_t position = zip_source_seek_compute_offset(
            m_readPosition, static_cast<zip_uint64_t>(m_archiveStat.st_size), data, length, &m_error);
        if (position < 0)
            return -1;
        m_readPosition = static_cast<std::uint64_t>(position);
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(m_readPosition);
    case ZIP_SOURCE_BEGIN_WRITE:
        return beginWrite(0) ? 0 : -1;
    case ZIP_SOURCE_BEGIN_WRITE_CLONING:
        return beginWrite(length) ? 0 : -1;
    case ZIP_SOURCE_WRITE:
        return write(static_cast<const char*>(data), length);
    case ZIP_SOURCE_SEEK_WRITE: {
        const auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &m_error);
        if (args == nullptr)
            return -1;
        return seekWrite(*args) ? 0 : -1;
    }
    case ZIP_SOURCE_TELL_WRITE:
        return static_cast<zip_int64_t>(m_writePosition);
    case ZIP_SOURCE_COMMIT_WRITE:
        return commitWrite() ? 0 : -1;
    case ZIP_SOURCE_ROLLBACK_WRITE:
        discardTemporary();
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE
            | ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_BEGIN_WRITE_CLONING);
    case ZIP_SOURCE_REMOVE: // an update never deletes the archive
    default:
        zip_error_set(&m_error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

bool ZipRewriteSource::fail(int zipCode, int errorNumber, FileOutcome outcome)
{
    zip_error_set(&m_error, zipCode, errorNumber);
    if (m_writeFailure.ok())
        m_writeFailure = std::move(outcome);
    return false;
}

bool ZipRewriteSource::failWrite(int errorNumber)
{
    return fail(ZIP_ER_WRITE, errorNumber, writeProblem(errorNumber));
}

// Whether the new archive may reach `end` bytes: past 4 GiB its offsets
// would need Zip64, which the game's zip reader knows nothing of.
bool ZipRewriteSource::withinLargest(std::uint64_t end)
{
    if (end <= m_largestArchive)
        return true;
    return fail(ZIP_ER_WRITE, EFBIG, needsZip64());
}

// ---------------------------------------------------------------- reading

bool ZipRewriteSource::readFully(char* data, std::size_t length, std::uint64_t offset, std::size_t& got)
{
    int error = 0;
    if (!readUpTo(m_input, data, length, offset, got, error))
        return fail(ZIP_ER_READ, error, failureFromErrno(error, "cannot read the archive"));
    return true;
}

zip_int64_t ZipRewriteSource::read(char* data, zip_uint64_t length)
{
    const auto size = static_cast<std::uint64_t>(m_archiveStat.st_size);
    if (m_readPosition >= size)
        return 0;
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(length, size - m_readPosition));
    std::size_t copied = 0;
    while (copied < wanted) {
        const std::uint64_t bufferEnd = m_readStart + m_readLength;
        if (m_readPosition >= m_readStart && m_readPosition < bufferEnd) {
            const std::size_t take = static_cast<std::size_t>(
                std::min<std::uint64_t>(wanted - copied, bufferEnd - m_readPosition));
            std::memcpy(data + copied, m_readBuffer.get() + (m_readPosition - m_readStart), take);
            copied += take;
            m_readPosition += take;
            continue;
        }
        std::size_t got = 0;
        if (wanted - copied >= kBufferSize) {
            // A large read goes straight into the caller's memory.
            if (!readFully(data + copied, wanted - copied, m_readPosition, got))
                return -1;
            copied += got;
            m_readPosition += got;
            break;
        }
        if (!m_readBuffer)
            m_readBuffer = std::unique_ptr<char[]>(new char[kBufferSize]);
        const bool readingOn = m_readLength > 0 && m_readPosition == bufferEnd;
        m_readStart = m_readPosition;
        m_readLength = 0;
        if (!readFully(m_readBuffer.get(), readingOn ? kBufferSize : kJumpReadSize, m_readStart, got))
            return -1;
        m_readLength = got;
        if (got == 0)
            break; // the file is shorter than when it was opened
    }
    return static_cast<zip_int64_t>(copied);
}

// ---------------------------------------------------------------- writing

bool ZipRewriteSource::beginWrite(std::uint64_t keptBytes)
{
    // libzip asks for a whole rewrite when keeping the front failed; that
    // failed on a real error (the copy has its own fallback), so this fails too.
    if (m_cloneFailed)
        return false;
    if (!m_writeBuffer)
        m_writeBuffer = std::unique_ptr<char[]>(new char[kBufferSize]);
    m_bufferStart = 0;
    m_bufferLength = 0;
    m_writePosition = 0;
    m_fileEnd = 0;
    m_writeBackFrom = 0;
    if (!createTemporary())
        return false;
    if (!giveToArchiveOwner() || !withinLargest(keptBytes)) {
        m_cloneFailed = true; // no second try without keeping the front
        discardTemporary();
        return false;
    }
    if (keptBytes > 0) {
        if (!cloneFront(keptBytes)) {
            m_cloneFailed = true;
            discardTemporary();
            return false;
        }
        m_writePosition = keptBytes;
    }
    return true;
}

bool ZipRewriteSource::createTemporary()
{
    removeLeftovers(m_folder, m_archiveName, m_archiveStat.st_uid);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = newLeftoverName(m_archiveName);
        // Read as well: its directory is checked before the swap.
        const int fd = openat(m_folder, name.c_str(),
                              O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fail(ZIP_ER_TMPOPEN, errno,
                        failureFromErrno(errno, "cannot create a temporary file beside the archive"));
        }
        // Held until the file is closed: a save that finds the name unlocked
        // knows its writer is gone.
        (void)flock(fd, LOCK_EX | LOCK_NB);
        m_output = fd;
        m_temporaryName = std::move(name);
        return true;
    }
    return fail(ZIP_ER_TMPOPEN, EEXIST,
                failureFromErrno(EEXIST, "cannot create a temporary file beside the archive"));
}

// The archive's owner and group, on the new file before anything is written
// to it. Where the system does not allow that (a user may save another
// user's pack that its mode lets them write, but not give a file away), the
// commit fails with a reason that says so instead of changing them.
bool ZipRewriteSource::giveToArchiveOwner()
{
    struct stat made {};
    if (fstat(m_output, &made) != 0)
        return failWrite(errno);
    if (made.st_uid != m_archiveStat.st_uid
        && fchown(m_output, m_archiveStat.st_uid, static_cast<gid_t>(-1)) != 0)
        return fail(ZIP_ER_WRITE, errno,
                    FileOutcome::failure(FileProblem::NoPermission, engine_reason::kOtherOwner));
    if (made.st_gid != m_archiveStat.st_gid
        && fchown(m_output, static_cast<uid_t>(-1), m_archiveStat.st_gid) != 0)
        return fail(ZIP_ER_WRITE, errno,
                    FileOutcome::failure(FileProblem::NoPermission, engine_reason::kOtherGroup));
    return true;
}

bool ZipRewriteSource::cloneFront(std::uint64_t length)
{
    bool kernelCopies = true;
    std::uint64_t done = 0;
    while (done < length) {
        const std::size_t piece = static_cast<std::size_t>(std::min(length - done, kCopyPiece));
        std::size_t moved = 0;
        if (kernelCopies) {
            auto from = static_cast<off_t>(done);
            auto to = static_cast<off_t>(done);
            const ssize_t n = copy_file_range(m_input, &from, m_output, &to, piece, 0);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                const bool unsupported = errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP
                    || errno == EINVAL || errno == EBADF;
                if (done == 0 && unsupported) {
                    kernelCopies = false; // copy through the buffer instead
                    continue;
                }
                return failWrite(errno);
            }
            moved = static_cast<std::size_t>(n);
        } else {
            const std::size_t chunk = std::min(piece, kBufferSize);
            if (!readFully(m_writeBuffer.get(), chunk, done, moved))
                return false;
            int error = 0;
            if (moved > 0 && !writeAllAt(m_output, std::string_view(m_writeBuffer.get(), moved), done, error))
                return failWrite(error);
        }
        if (moved == 0)
            return fail(ZIP_ER_EOF, 0, FileOutcome::failure(FileProblem::Damaged, "the archive is cut short"));
        done += moved;
        m_fileEnd = done;
        startWriteBack(false);
    }
    return true;
}

void ZipRewriteSource::startWriteBack(bool force)
{
    if (m_output < 0 || m_fileEnd <= m_writeBackFrom)
        return;
    if (!force && m_fileEnd - m_writeBackFrom < kCopyPiece)
        return;
    // Only starts the writing; the flush at the commit waits for it and
    // reports its errors.
    (void)sync_file_range(m_output, static_cast<off_t>(m_writeBackFrom),
                          static_cast<off_t>(m_fileEnd - m_writeBackFrom), SYNC_FILE_RANGE_WRITE);
    m_writeBackFrom = m_fileEnd;
}

bool ZipRewriteSource::flush()
{
    if (m_bufferLength == 0)
        return true;
    int error = 0;
    if (!writeAllAt(m_output, std::string_view(m_writeBuffer.get(), m_bufferLength), m_bufferStart, error))
        return failWrite(error);
    m_fileEnd = std::max(m_fileEnd, m_bufferStart + m_bufferLength);
    m_bufferLength = 0;
    startWriteBack(false);
    return true;
}

zip_int64_t ZipRewriteSource::write(const char* data, zip_uint64_t length)
{
    if (m_output < 0) {
        zip_error_set(&m_error, ZIP_ER_INTERNAL, 0);
        return -1;
    }
    if (!withinLargest(m_writePosition + length))
        return -1;
    std::uint64_t remaining = length;
    while (remaining > 0) {
        // The buffer holds one contiguous range; a write elsewhere, or past a
        // full buffer, sends it to the file first.
        if (m_bufferLength > 0
            && (m_writePosition < m_bufferStart || m_writePosition > m_bufferStart + m_bufferLength
                || m_writePosition - m_bufferStart == kBufferSize)) {
            if (!flush())
                return -1;
        }
        if (m_bufferLength == 0) {
            m_bufferStart = m_writePosition;
            if (remaining >= kBufferSize) {
                int error = 0;
                const std::string_view rest(data, static_cast<std::size_t>(remaining));
                if (!writeAllAt(m_output, rest, m_writePosition, error)) {
                    failWrite(error);
                    return -1;
                }
                m_writePosition += remaining;
                m_fileEnd = std::max(m_fileEnd, m_writePosition);
                startWriteBack(false);
                break;
            }
        }
        const std::size_t offset = static_cast<std::size_t>(m_writePosition - m_bufferStart);
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kBufferSize - offset));
        std::memcpy(m_writeBuffer.get() + offset, data, take);
        m_bufferLength = std::max(m_bufferLength, offset + take);
        m_writePosition += take;
        data += take;
        remaining -= take;
    }
    return static_cast<zip_int64_t>(length);
}

bool ZipRewriteSource::seekWrite(const zip_source_args_seek_t& args)
{
    std::uint64_t end = m_fileEnd;
    if (m_bufferLength > 0)
        end = std::max(end, m_bufferStart + m_bufferLength);
    std::uint64_t base = 0;
    switch (args.whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = m_writePosition; break;
    case SEEK_END: base = end; break;
    default:
        zip_error_set(&m_error, ZIP_ER_INVAL, 0);
        return false;
    }
    const std::uint64_t back = 0 - static_cast<std::uint64_t>(args.offset);
    if (args.offset < 0 && back > base) {
        zip_error_set(&m_error, ZIP_ER_INVAL, 0);
        return false;
    }
    m_writePosition = base + static_cast<std::uint64_t>(args.offset);
    return true;
}

bool ZipRewriteSource::commitWrite()
{
    if (m_output < 0) {
        zip_error_set(&m_error, ZIP_ER_INTERNAL, 0);
        return false;
    }
    if (!flush())
        return false;

    // Never a Zip64 archive where there was none: the game cannot read it.
    // (The size and the number of entries are checked before writing; this
    // catches whatever else would make libzip write one.)
    if (m_inputScanned && !m_inputZip64 && scanDirectory(m_output).zip64)
        return fail(ZIP_ER_WRITE, 0, needsZip64());

    // The archive's permission bits (its owner is the new file's already),
    // before anyone can see it under the archive's name.
    (void)fchmod(m_output, m_archiveStat.st_mode & 07777);

    // The new data must be on the disk before the name points at it: the old
    // archive is removed right after the swap, so otherwise a power cut in
    // the following seconds could leave neither (ext4 flushes a file renamed
    // over another by itself, but not one exchanged with it).
    startWriteBack(true);
    if (fsync(m_output) != 0)
        return failWrite(errno);

    // No program may hold the archive open for writing (a download): it
    // would go on writing into the old file once the new one has its name.
    // The read lease held through the swap makes a program that opens it
    // for writing meanwhile wait, and tells of it.
    bool writing = false;
    const bool leased = takeReadLease(m_input, writing);
    if (writing)
        return fail(ZIP_ER_WRITE, 0, beingWritten());
    const bool swapped = swapIn(leased);
    if (leased)
        giveBackLease(m_input);
    return swapped;
}

// The name must still hold the file that was read; then the swap.
bool ZipRewriteSource::swapIn(bool leased)
{
    struct stat now {};
    if (fstatat(m_folder, m_archiveName.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0
        || !sameState(now, m_archiveStat))
        return fail(ZIP_ER_CHANGED, 0,
                    FileOutcome::failure(FileProblem::ChangedOnDisk,
                                         engine_reason::kChangedOnDisk));

    if (m_observer)
        m_observer(CommitPoint::BeforeSwap, m_output);

    bool exchanged = true;
    if (renameat2(m_folder, m_temporaryName.c_str(), m_folder, m_archiveName.c_str(), RENAME_EXCHANGE) != 0) {
        // File systems without an exchange (and old kernels): a rename over
        // the archive is just as atomic.
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EXDEV)
            return fail(ZIP_ER_RENAME, errno, failureFromErrno(errno, "cannot put the new archive in place"));
        exchanged = false;
        if (renameat(m_folder, m_temporaryName.c_str(), m_folder, m_archiveName.c_str()) != 0)
            return fail(ZIP_ER_RENAME, errno, failureFromErrno(errno, "cannot put the new archive in place"));
    }
    // The file swapped out must be the one that was read: another one given
    // the archive's name between the check and the swap gets it back.
    struct stat swapped {};
    if (exchanged
        && (fstatat(m_folder, m_temporaryName.c_str(), &swapped, AT_SYMLINK_NOFOLLOW) != 0
            || !sameFile(swapped, m_archiveStat))) {
        const bool back =
            renameat2(m_folder, m_temporaryName.c_str(), m_folder, m_archiveName.c_str(), RENAME_EXCHANGE) == 0;
        syncFolder();
        if (!back)
            m_temporaryName.clear(); // it holds the other file: not ours to remove
        return fail(ZIP_ER_CHANGED, 0,
                    FileOutcome::failure(FileProblem::ChangedOnDisk,
                                         engine_reason::kChangedOnDisk));
    }
    // A program that began to open the old archive for writing during the
    // swap waits for the lease: the old archive gets its name back first,
    // so that program writes the file the name shows. (A plain rename
    // cannot be undone; the window is the few instructions of the swap.)
    if (exchanged && leased && !readLeaseHeld(m_input)) {
        if (renameat2(m_folder, m_temporaryName.c_str(), m_folder, m_archiveName.c_str(), RENAME_EXCHANGE) != 0)
            m_temporaryName.clear(); // whatever it holds now is not ours to remove
        syncFolder();
        return fail(ZIP_ER_WRITE, 0, beingWritten());
    }
    // The swap to the disk before the old archive's space is given back, so
    // no file system may write the removal first; the archive is whole
    // whether or not the swap survives a power cut.
    syncFolder();
    // The temporary name now holds the old archive (or nothing).
    if (exchanged)
        (void)unlinkat(m_folder, m_temporaryName.c_str(), 0);
    m_temporaryName.clear();
    close(m_output);
    m_output = -1;
    return true;
}

void ZipRewriteSource::syncFolder()
{
    const int folder = openat(m_folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)fsync(folder);
        close(folder);
    }
}

void ZipRewriteSource::discardTemporary()
{
    if (m_output >= 0) {
        close(m_output);
        m_output = -1;
    }
    if (!m_temporaryName.empty()) {
        (void)unlinkat(m_folder, m_temporaryName.c_str(), 0);
        m_temporaryName.clear();
    }
    m_bufferLength = 0;
}

// What a killed save left: files of exactly this archive's temporary pattern
// that no save holds locked (see ZipLeftovers), owned by this user or the
// archive's owner. They hold a partly written new archive, or the old one
// when the save was killed right after the swap; the archive itself is
// whole in both cases.
void ZipRewriteSource::removeLeftovers(int folder, const std::string& archiveName, uid_t archiveOwner)
{
    // A folder that cannot be listed keeps what it holds.
    const std::vector<std::string> found =
        namesInFolder(folder, [&](const char* name) { return isTemporaryName(name, archiveName); });

    for (const std::string& name : found)
        (void)removeDeadLeftover(folder, name, archiveOwner);
}

void ZipRewriteSource::closeAll()
{
    discardTemporary();
    if (m_input >= 0) {
        close(m_input);
        m_input = -1;
    }
    if (m_folder >= 0) {
        close(m_folder);
        m_folder = -1;
    }
    m_readBuffer.reset();
    m_writeBuffer.reset();
    m_readLength = 0;
}

} // namespace korvelin
