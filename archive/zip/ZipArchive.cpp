/*
 * Reads zip archives through libzip and writes changes back to them. ZipArchive::open waits out
 * any commit in progress and checks for a non-empty regular file. It takes the fingerprint from
 * the same descriptor libzip reads and lists each entry's name, sizes, CRC and encryption;
 * openEntry, stream, read and unpack then draw bytes through ZipEntryStream. ZipUpdate keeps one
 * change per entry path, and commit applies them under a CommitLock, in place or by rewriting the
 * archive beside the old file. libzip errors become FileOutcome reasons through
 * outcomeFromZipError.
 */
#include "archive/zip/ZipArchive.h"

#include "archive/zip/ZipReasons.h"
#include "files/ScratchFileWriter.h"
#include "archive/zip/ZipCommitLock.h"
#include "archive/zip/ZipFileSource.h"
#include "archive/zip/ZipInPlaceCommit.h"
#include "archive/zip/OpenWriters.h"
#include "archive/zip/ZipRewriteSource.h"
#include "files/Text.h"

#include <cstring>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvelin {

namespace {

// Lowercases only the first character, so libzip's own messages read as part of a sentence.
std::string lowerFirst(std::string text)
{
    if (!text.empty())
        text[0] = asciiLower(text[0]);
    return text;
}

// Only the I/O codes get a text here; any other code yields an empty string, and
// outcomeFromZipError asks only for the I/O codes.
const char* whatFailed(int zipCode)
{
    switch (zipCode) {
    case ZIP_ER_OPEN: return "cannot open the file";
    case ZIP_ER_READ: return "cannot read the file";
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL: return "cannot move within the file";
    case ZIP_ER_WRITE: return "cannot write the new archive";
    case ZIP_ER_CLOSE: return "cannot finish the new archive";
    case ZIP_ER_TMPOPEN: return "cannot create a temporary file beside the archive";
    case ZIP_ER_RENAME: return "cannot put the new archive in place";
    case ZIP_ER_REMOVE: return "cannot remove the file";
    default: return "";
    }
}

// Whether the file's first bytes are a zip's first local header ("PK\3\4").
// Read with pread, which leaves the file's offset to libzip.
bool beginsWithLocalHeader(int fd)
{
    char head[4];
    return ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head)
        && std::memcmp(head, "PK\x03\x04", sizeof head) == 0;
}

// A plain English reason for a libzip error.
FileOutcome outcomeFromZipError(zip_error_t* error)
{
    const int code = zip_error_code_zip(error);
    const int system = zip_error_code_system(error);
    // The system code is an errno only when libzip marks it ZIP_ET_SYS, and a zero there means
    // there is no cause to report.
    const bool hasErrno = zip_error_system_type(error) == ZIP_ET_SYS && system != 0;
    switch (code) {
    case ZIP_ER_NOZIP:
        return FileOutcome::failure(FileProblem::NotAZip, "not a zip archive");
    case ZIP_ER_INCONS:
        return FileOutcome::failure(FileProblem::Damaged, "the archive is damaged");
    case ZIP_ER_EOF:
        return FileOutcome::failure(FileProblem::Damaged, "the archive is cut short");
    case ZIP_ER_CRC:
        return FileOutcome::failure(FileProblem::Damaged,
                                    "an entry is damaged (its checksum does not match)");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return FileOutcome::failure(FileProblem::Damaged, "an entry's compressed data is damaged");
    case ZIP_ER_COMPNOTSUPP:
        return FileOutcome::failure(FileProblem::Unsupported,
                                    "an entry uses a compression method that is not supported");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return FileOutcome::failure(FileProblem::Unsupported, "the entry is encrypted");
    case ZIP_ER_MULTIDISK:
        return FileOutcome::failure(FileProblem::Unsupported,
                                    "archives split into several parts are not supported");
    case ZIP_ER_NOENT:
        return FileOutcome::failure(FileProblem::Missing, "no such file");
    case ZIP_ER_MEMORY:
        return FileOutcome::failure(FileProblem::Failed, "out of memory");
    case ZIP_ER_EXISTS:
        return FileOutcome::failure(FileProblem::Failed, "an entry of that name exists already");
    case ZIP_ER_RDONLY:
        return FileOutcome::failure(FileProblem::NoPermission, "the archive is open read-only");
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
    case ZIP_ER_REMOVE:
        // With an errno, the reason names the step and the system's cause; without one, only the
        // step is named.
        if (hasErrno)
            return failureFromErrno(system, whatFailed(code));
        return FileOutcome::failure(FileProblem::Failed, whatFailed(code));
    default:
        // Codes not listed fall back on libzip's own message.
        return FileOutcome::failure(FileProblem::Failed, lowerFirst(zip_error_strerror(error)));
    }
}

FileOutcome outcomeOfArchive(zip_t* archive)
{
    return outcomeFromZipError(zip_get_error(archive));
}

// Opens the archive for reading once no commit of it is in progress (see
// ZipCommitLock), waiting until `deadline` at the latest; -1 with errno set
// when it cannot, EWOULDBLOCK when a commit still holds it then. Not
// blocking: a named pipe given as an archive must not hang the load, and an
// open that would wait for an in-place commit's lease fails instead (and
// tells that commit to leave the archive alone), to be tried again.
int openWhenNoCommit(const std::filesystem::path& archive, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        struct stat st {};
        // waitForCommit is asked only about a regular file that stat can see; a missing or
        // non-regular path goes straight to open, whose error is returned.
        if (stat(archive.c_str(), &st) == 0 && S_ISREG(st.st_mode)
            && !waitForCommit(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                              deadline)) {
            errno = EWOULDBLOCK;
            return -1;
        }
        const int fd = ::open(archive.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        // A success, or any error other than EWOULDBLOCK, ends the loop; EWOULDBLOCK from this
        // non-blocking open is retried every 10 ms until the deadline.
        if (fd >= 0 || errno != EWOULDBLOCK)
            return fd;
        // Another program holds a lease on it: a commit in progress.
        if (std::chrono::steady_clock::now() >= deadline) {
            errno = EWOULDBLOCK;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

FileOutcome tooLarge(std::uint64_t maxBytes)
{
    return FileOutcome::failure(FileProblem::TooLarge,
                                "the entry is larger than the " + std::to_string(maxBytes)
                                    + " bytes allowed");
}

} // namespace

// ---------------------------------------------------------------- ZipEntryStream

ZipEntryStream::~ZipEntryStream()
{
    close();
}

// The moved-from stream keeps no handle, so its destructor closes nothing.
ZipEntryStream::ZipEntryStream(ZipEntryStream&& other) noexcept
    : m_file(other.m_file), m_outcome(std::move(other.m_outcome))
{
    other.m_file = nullptr;
}

ZipEntryStream& ZipEntryStream::operator=(ZipEntryStream&& other) noexcept
{
    if (this != &other) {
        // The stream's own entry is closed first, so its handle does not leak when the other's is
        // taken.
        close();
        m_file = other.m_file;
        m_outcome = std::move(other.m_outcome);
        other.m_file = nullptr;
    }
    return *this;
}

void ZipEntryStream::close()
{
    if (m_file != nullptr) {
        zip_fclose(m_file);
        m_file = nullptr;
    }
}

std::size_t ZipEntryStream::read(char* buffer, std::size_t capacity)
{
    std::size_t filled = 0;
    // Loops until the buffer is full or the entry ends, so a short count means the end was reached
    // or the read failed.
    while (m_file != nullptr && filled < capacity) {
        const zip_int64_t got = zip_fread(m_file, buffer + filled, capacity - filled);
        // A failure records the outcome, closes the entry and returns 0 even if bytes were already
        // copied, so callers must check outcome() before using the count.
        if (got < 0) {
            m_outcome = outcomeFromZipError(zip_file_get_error(m_file));
            close();
            return 0;
        }
        // zip_fread gives 0 only at the end of the entry; closing leaves m_file null, which also
        // ends the loop.
        if (got == 0) {
            close();
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    return filled;
}

// ---------------------------------------------------------------- ZipArchive

ZipArchive::~ZipArchive()
{
    close();
}

ZipArchive::ZipArchive(ZipArchive&& other) noexcept
    : m_zip(other.m_zip),
      m_path(std::move(other.m_path)),
      m_fingerprint(other.m_fingerprint),
      m_entries(std::move(other.m_entries))
{
    other.m_zip = nullptr;
}

ZipArchive& ZipArchive::operator=(ZipArchive&& other) noexcept
{
    if (this != &other) {
        close();
        m_zip = other.m_zip;
        m_path = std::move(other.m_path);
        m_fingerprint = other.m_fingerprint;
        m_entries = std::move(other.m_entries);
        other.m_zip = nullptr;
    }
    return *this;
}

void ZipArchive::close()
{
    if (m_zip != nullptr) {
        zip_discard(m_zip);
        m_zip = nullptr;
    }
    // close forgets the entries and fingerprint but keeps m_path.
    m_entries.clear();
    m_fingerprint = {};
}

FileOutcome ZipArchive::open(const std::filesystem::path& archive, std::chrono::milliseconds commitWait)
{
    close();
    // m_path is set before any check, so it names the archive even when the open fails.
    m_path = archive;

    const int fd = openWhenNoCommit(archive, std::chrono::steady_clock::now() + commitWait);
    if (fd < 0)
        return errno == EWOULDBLOCK ? FileOutcome::failure(FileProblem::Failed, engine_reason::kCommitInProgress)
                                    : failureFromErrno(errno, "cannot open the file");
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return failureFromErrno(error, "cannot read the file");
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileOutcome::failure(FileProblem::NotAZip,
                                    S_ISDIR(st.st_mode) ? "it is a folder, not a zip archive"
                                                        : "not an ordinary file");
    }
    if (st.st_size == 0) {
        // libzip takes an empty file for an empty archive.
        ::close(fd);
        return FileOutcome::failure(FileProblem::NotAZip, "the file is empty, not a zip archive");
    }
    // The fingerprint is that of the very file libzip reads.
    const FileFingerprint fingerprint = fingerprintFromStat(st);
    // Read before libzip takes the descriptor, to tell a zip that is cut short from a file that is
    // no zip at all.
    const bool beginsAsZip = beginsWithLocalHeader(fd);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zipFileSource(fd, st, &error); // closes fd when it fails
    if (source == nullptr) {
        FileOutcome outcome = outcomeFromZipError(&error);
        zip_error_fini(&error);
        return outcome;
    }
    zip_t* opened = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (opened == nullptr) {
        zip_source_free(source); // closes fd
        FileOutcome outcome = outcomeFromZipError(&error);
        zip_error_fini(&error);
        // A file that starts like a zip, but in which libzip finds no zip, is reported as damaged
        // and incomplete, as when its end is not yet written.
        if (outcome.problem() == FileProblem::NotAZip && beginsAsZip)
            return FileOutcome::failure(FileProblem::Damaged, engine_reason::kIncomplete);
        return outcome;
    }
    zip_error_fini(&error);

    const zip_int64_t count = zip_get_num_entries(opened, 0);
    std::vector<ZipEntry> entries;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // Any entry that libzip cannot stat or name fails the whole open, and the archive is
        // discarded so nothing partial is kept.
        if (zip_stat_index(opened, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &stat) != 0
            || (stat.valid & ZIP_STAT_NAME) == 0 || stat.name == nullptr) {
            FileOutcome outcome = outcomeOfArchive(opened);
            zip_discard(opened);
            return outcome;
        }
        ZipEntry entry;
        entry.index = static_cast<std::uint64_t>(i);
        entry.name = stat.name;
        // Strict decoding keeps the raw bytes only for a name flagged UTF-8
        // (or ASCII); any other it converts from CP437, which changes it.
        const char* strict = zip_get_name(opened, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_STRICT);
        // The two names agree only when strict decoding kept the raw bytes, so a name with
        // non-ASCII bytes and no UTF-8 flag counts as not UTF-8.
        entry.nameIsUtf8 = strict != nullptr && entry.name == strict;
        EntryNameParts parts = splitEntryName(entry.name);
        entry.folder = std::move(parts.folder);
        entry.fileName = std::move(parts.fileName);
        // Fields that libzip does not mark valid keep ZipEntry's defaults.
        if (stat.valid & ZIP_STAT_SIZE)
            entry.size = stat.size;
        if (stat.valid & ZIP_STAT_COMP_SIZE)
            entry.compressedSize = stat.comp_size;
        if (stat.valid & ZIP_STAT_COMP_METHOD)
            entry.compressionMethod = stat.comp_method;
        if (stat.valid & ZIP_STAT_CRC)
            entry.crc = stat.crc;
        if (stat.valid & ZIP_STAT_ENCRYPTION_METHOD)
            entry.encrypted = stat.encryption_method != ZIP_EM_NONE;
        entries.push_back(std::move(entry));
    }

    // The members change only once every entry is listed, so a failed open leaves the object
    // closed.
    m_zip = opened;
    m_fingerprint = fingerprint;
    m_entries = std::move(entries);
    return FileOutcome::success();
}

const ZipEntry* ZipArchive::find(std::string_view entryPath) const
{
    // A linear scan with sameEntryPath; the first match in directory order wins.
    for (const ZipEntry& entry : m_entries) {
        if (sameEntryPath(entry.name, entryPath))
            return &entry;
    }
    return nullptr;
}

ZipEntryStream ZipArchive::openEntry(const ZipEntry& entry) const
{
    ZipEntryStream stream;
    if (m_zip == nullptr) {
        stream.m_outcome = FileOutcome::failure(FileProblem::Failed, "the archive is not open");
        return stream;
    }
    // Encrypted entries are refused before libzip is asked, since no password is ever supplied.
    if (entry.encrypted) {
        stream.m_outcome = FileOutcome::failure(FileProblem::Unsupported, "the entry is encrypted");
        return stream;
    }
    // The archive's error is cleared so that outcomeOfArchive reports this open's failure, not an
    // earlier one.
    zip_error_clear(m_zip);
    stream.m_file = zip_fopen_index(m_zip, entry.index, 0);
    if (stream.m_file == nullptr)
        stream.m_outcome = outcomeOfArchive(m_zip);
    return stream;
}

FileOutcome ZipArchive::stream(const ZipEntry& entry,
                               const std::function<bool(std::string_view chunk)>& onChunk) const
{
    ZipEntryStream input = openEntry(entry);
    if (!input.outcome())
        return input.outcome();
    std::vector<char> buffer(kChunkSize);
    while (!input.atEnd()) {
        const std::size_t got = input.read(buffer.data(), buffer.size());
        if (!input.outcome())
            return input.outcome();
        // A false from onChunk stops early and still counts as success.
        if (got > 0 && !onChunk(std::string_view(buffer.data(), got)))
            break;
    }
    return FileOutcome::success();
}

FileOutcome ZipArchive::read(const ZipEntry& entry, std::uint64_t maxBytes,
                             std::string& bytes) const
{
    bytes.clear();
    // The declared size is checked first, and the bytes actually read are checked again below,
    // since an entry can yield more than it declares.
    if (entry.size > maxBytes)
        return tooLarge(maxBytes);
    ZipEntryStream input = openEntry(entry);
    if (!input.outcome())
        return input.outcome();
    // The declared size is within the limit, so reserving it is bounded.
    bytes.reserve(static_cast<std::size_t>(entry.size));
    char buffer[16 * 1024];
    while (!input.atEnd()) {
        const std::size_t got = input.read(buffer, sizeof buffer);
        if (!input.outcome()) {
            bytes.clear();
            return input.outcome();
        }
        // Written as a subtraction so it cannot overflow, because bytes.size() never exceeds
        // maxBytes here: with maxBytes 100, 90 bytes held and 16 read, 16 > 10 fails.
        if (got > maxBytes - bytes.size()) {
            bytes.clear();
            return tooLarge(maxBytes);
        }
        bytes.append(buffer, got);
    }
    return FileOutcome::success();
}

FileOutcome ZipArchive::unpack(const ZipEntry& entry, const std::filesystem::path& destination,
                               std::uint64_t maxBytes) const
{
    // The name check comes before any byte is read or any file is made.
    if (!isSafeEntryToUnpack(entry.folder, entry.fileName))
        return FileOutcome::failure(
            FileProblem::UnsafeName,
            "the entry is not a plain file directly in maps, scripts or levelshots");
    if (entry.size > maxBytes)
        return tooLarge(maxBytes);
    ZipEntryStream input = openEntry(entry);
    if (!input.outcome())
        return input.outcome();
    ScratchFileWriter output(destination);
    if (!output.opened())
        return output.opened();
    std::vector<char> buffer(kChunkSize);
    std::uint64_t total = 0;
    while (!input.atEnd()) {
        const std::size_t got = input.read(buffer.data(), buffer.size());
        if (!input.outcome())
            return input.outcome();
        total += got;
        // As in read, the running total guards against an entry larger than declared; returning
        // here never reaches output.commit().
        if (total > maxBytes)
            return tooLarge(maxBytes);
        if (FileOutcome written = output.write(buffer.data(), got); !written)
            return written;
    }
    // Only commit() puts the written bytes at destination; every earlier return skips it.
    return output.commit();
}

// ---------------------------------------------------------------- ZipUpdate

ZipUpdate::ZipUpdate(std::filesystem::path archive, FileFingerprint loaded)
    : m_archive(std::move(archive)), m_loaded(loaded)
{
}

void ZipUpdate::record(ZipChange change)
{
    // Changes are keyed by entryPathKey, so a later change to the same path replaces the earlier
    // one and moves to the end; addBytes followed by remove of one name leaves only the removal.
    const std::string key = entryPathKey(change.name);
    std::erase_if(m_changes, [&](const ZipChange& old) { return entryPathKey(old.name) == key; });
    m_changes.push_back(std::move(change));
}

void ZipUpdate::addFile(std::string entryName, std::filesystem::path file)
{
    record({ZipChange::Kind::AddFile, std::move(entryName), std::move(file), {}});
}

void ZipUpdate::addBytes(std::string entryName, std::string bytes)
{
    record({ZipChange::Kind::AddBytes, std::move(entryName), {}, std::move(bytes)});
}

void ZipUpdate::remove(std::string entryName)
{
    record({ZipChange::Kind::Remove, std::move(entryName), {}, {}});
}

namespace {

FileOutcome checkEntryName(const std::string& name)
{
    // Refuses empty names, embedded NULs and names over 65535 bytes, the most a zip name-length
    // field holds.
    if (name.empty() || name.find('\0') != std::string::npos || name.size() > 0xFFFF)
        return FileOutcome::failure(FileProblem::Failed, "an entry name is empty or malformed");
    return FileOutcome::success();
}

FileOutcome checkFileToAdd(const std::filesystem::path& file)
{
    struct stat st {};
    // stat follows symbolic links, so a link to an ordinary file is accepted.
    if (stat(file.c_str(), &st) != 0)
        return failureFromErrno(errno, "cannot read the file " + file.filename().string());
    if (!S_ISREG(st.st_mode))
        return FileOutcome::failure(FileProblem::Failed,
                                    "the file " + file.filename().string() + " is not an ordinary file");
    // access checks readability with the real user id before libzip ever opens the file.
    if (access(file.c_str(), R_OK) != 0)
        return failureFromErrno(errno, "cannot read the file " + file.filename().string());
    return FileOutcome::success();
}

FileOutcome leftWithoutEntries()
{
    return FileOutcome::failure(FileProblem::Failed, "the archive would be left without any entry");
}

FileOutcome changedOnDisk()
{
    return FileOutcome::failure(FileProblem::ChangedOnDisk, engine_reason::kChangedOnDisk);
}

// What killed rewrites of the archive left beside it.
void removeSaveLeftovers(const std::filesystem::path& realArchive)
{
    // A bare file name has an empty parent, which stands for the current folder.
    std::filesystem::path folder = realArchive.parent_path();
    if (folder.empty())
        folder = ".";
    struct stat archive {};
    const int folderHandle = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderHandle < 0)
        return;
    // removeLeftovers is given the archive's owner; when the archive cannot be stat'ed, nothing is
    // removed.
    if (stat(realArchive.c_str(), &archive) == 0)
        ZipRewriteSource::removeLeftovers(folderHandle, realArchive.filename().string(), archive.st_uid);
    close(folderHandle);
}

} // namespace

FileOutcome ZipUpdate::apply(zip* archive)
{
    // Names are gathered raw in directory order, so each position matches libzip's index.
    std::vector<std::string> names;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (name == nullptr)
            return outcomeOfArchive(archive);
        names.emplace_back(name);
    }
    const ZipChangePlan plan = planChanges(names, m_changes);
    // A result with no entries is refused, as is one above 65535 entries.
    if (plan.remaining == 0)
        return leftWithoutEntries();
    // More entries than a plain end record counts: libzip would write Zip64.
    if (plan.remaining > 0xFFFF)
        return FileOutcome::failure(FileProblem::Unsupported, engine_reason::kNeedsZip64);

    for (const std::size_t index : plan.removed) {
        if (zip_delete(archive, index) != 0)
            return outcomeOfArchive(archive);
    }
    for (const ZipChangePlan::Write& write : plan.writes) {
        const ZipChange& change = *write.change;
        // zip_source_file reads the file from offset 0 to its end when the archive is written, and
        // zip_source_buffer refers to change.bytes without freeing it, so m_changes must stay
        // intact until zip_close.
        zip_source_t* source = change.kind == ZipChange::Kind::AddFile
            ? zip_source_file(archive, change.file.c_str(), 0, -1)
            : zip_source_buffer(archive, change.bytes.data(), change.bytes.size(), 0);
        if (source == nullptr)
            return outcomeOfArchive(archive);
        if (write.replaces) {
            const zip_uint64_t kept = *write.replaces;
            // When the replace fails, the source is still this code's to free; on success libzip
            // owns it.
            if (zip_file_replace(archive, kept, source, 0) != 0) {
                zip_source_free(source);
                return outcomeOfArchive(archive);
            }
            // The new data is plain: an encrypted entry it replaces would
            // otherwise keep its encryption, which needs a password to write.
            if (zip_file_set_encryption(archive, kept, ZIP_EM_NONE, nullptr) != 0)
                return outcomeOfArchive(archive);
            // Names are stored as the bytes given, never marked as UTF-8.
            if (write.renames && zip_file_rename(archive, kept, change.name.c_str(), ZIP_FL_ENC_CP437) != 0)
                return outcomeOfArchive(archive);
        } else if (zip_file_add(archive, change.name.c_str(), source, ZIP_FL_ENC_CP437) < 0) {
            zip_source_free(source);
            return outcomeOfArchive(archive);
        }
    }
    return FileOutcome::success();
}

FileOutcome ZipUpdate::commit()
{
    // With nothing recorded, no lock is taken and nothing is written.
    if (m_changes.empty())
        return FileOutcome::success();

    // Write the file a symbolic link names, so the link stays a link.
    std::error_code error;
    // canonical resolves every link and fails when the path no longer exists.
    const std::filesystem::path real = std::filesystem::canonical(m_archive, error);
    if (error)
        return FileOutcome::failure(FileProblem::ChangedOnDisk,
                                    "the archive is no longer there since it was loaded");
    // The check that the archive is still the one loaded and the swap are
    // one step for every Korvelin process: a commit of the same archive
    // that started first is waited for, and once it has swapped in its
    // archive this one finds the archive changed.
    CommitLock lock;
    // The lock is keyed by the loaded device and inode, and the callback tells the observer while
    // another commit holds it.
    if (FileOutcome locked = lock.acquire(m_loaded.device, m_loaded.inode, kLockWait,
                                          [this] {
                                              if (m_observer)
                                                  m_observer(CommitPoint::WaitingForLock, -1);
                                          });
        !locked)
        return locked;
    // The checks run in order: unchanged, replaceable, not being written, then each name and file
    // to add; the first failure returns with the archive untouched.
    if (FileOutcome same = checkStillAsLoaded(real, m_loaded); !same)
        return same;
    if (FileOutcome writable = checkReplaceable(real); !writable)
        return writable;
    // A pack still being written (a download) is left to its writer, in
    // place or rewritten: either would break what it writes. Asked again
    // at the swap (see ZipRewriteSource); an in-place commit gets no lease
    // while any other program has the file open.
    if (openForWriting(real))
        return FileOutcome::failure(FileProblem::Failed, engine_reason::kBeingWritten);
    for (const ZipChange& change : m_changes) {
        if (FileOutcome name = checkEntryName(change.name); !name)
            return name;
        if (change.kind == ZipChange::Kind::AddFile) {
            if (FileOutcome readable = checkFileToAdd(change.file); !readable)
                return readable;
        }
    }
    // Most saves change a few small entries: the archive is changed where it
    // lies when that can be done safely (see ZipInPlaceCommit).
    const InPlaceCommit inPlace = commitInPlace(real, m_loaded, m_changes, m_observer, m_largestArchive);
    // commitInPlace either finishes, fails or declines; only declining falls through to a rewrite.
    if (inPlace.state == InPlaceCommit::State::Failed)
        return inPlace.outcome;
    if (inPlace.state == InPlaceCommit::State::Done) {
        removeSaveLeftovers(real);
        // Keeping the new fingerprint and clearing the changes lets a later commit on this object
        // start from what was just written.
        m_loaded = inPlace.written;
        m_changes.clear();
        return FileOutcome::success();
    }

    // Else it reads the archive and writes the new one beside it (see ZipRewriteSource).
    ZipRewriteSource rewrite(real);
    if (!rewrite.opened())
        return rewrite.opened();
    // The file opened must still be the one that was loaded.
    if (rewrite.fingerprint() != m_loaded)
        return changedOnDisk();
    if (rewrite.nulInNames())
        return FileOutcome::failure(FileProblem::Unsupported, engine_reason::kNulInName);
    rewrite.setObserver(m_observer);
    rewrite.setLargestArchive(m_largestArchive);

    zip_error_t openError;
    zip_error_init(&openError);
    zip_source_t* source = rewrite.makeSource(&openError);
    // Opened without ZIP_RDONLY so apply can change it; the source is freed here only when libzip
    // did not take it.
    zip_t* archive = source != nullptr ? zip_open_from_source(source, 0, &openError) : nullptr;
    if (archive == nullptr) {
        if (source != nullptr)
            zip_source_free(source);
        FileOutcome outcome = outcomeFromZipError(&openError);
        zip_error_fini(&openError);
        return outcome;
    }
    zip_error_fini(&openError);

    if (FileOutcome applied = apply(archive); !applied) {
        // zip_discard drops the pending changes, so nothing is written when apply fails.
        zip_discard(archive);
        return applied;
    }
    if (zip_close(archive) != 0) {
        // The source's own account names the step that failed; libzip's
        // covers failures of its own.
        FileOutcome outcome = rewrite.writeFailure().ok() ? outcomeOfArchive(archive) : rewrite.writeFailure();
        zip_discard(archive); // removes the temporary file
        return outcome;
    }

    // The new fingerprint is read from the path again; when that fails it is left at its default
    // value.
    m_loaded = fingerprintOf(real).value_or(FileFingerprint{});
    m_changes.clear();
    return FileOutcome::success();
}

} // namespace korvelin
