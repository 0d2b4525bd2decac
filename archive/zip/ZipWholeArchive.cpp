#include "archive/zip/ZipWholeArchive.h"

#include "archive/zip/OpenWriters.h"
#include "archive/zip/ZipArchive.h"
#include "archive/zip/ZipCommitLock.h"
#include "archive/zip/ZipReasons.h"
#include "files/DurableFileSave.h"

#include <zip.h>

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

FileOutcome writeWholeArchive(const std::filesystem::path& archive, const std::optional<FileFingerprint>& loaded,
                              const std::string& bytes)
{
    if (!loaded)
        return createFileDurably(archive, bytes);
    CommitLock lock;
    if (FileOutcome locked = lock.acquire(loaded->device, loaded->inode, ZipUpdate::kLockWait); !locked)
        return locked;
    if (FileOutcome same = checkStillAsLoaded(archive, *loaded); !same)
        return same;
    if (FileOutcome writable = checkReplaceable(archive); !writable)
        return writable;
    if (openForWriting(archive))
        return FileOutcome::failure(FileProblem::Failed, engine_reason::kBeingWritten);
    return saveFileDurably(archive, bytes);
}

} // namespace korvelin
