/*
 * A libzip function source over an open descriptor. zipFileSource allocates a FileSource holding
 * the fd and the size and mtime from the caller's stat, and registers readSource as its callback.
 * libzip then drives it by commands. The read offset is state shared across commands: OPEN resets
 * it, SEEK sets it and READ advances it by what readAt returns. readAt serves small reads from a
 * read-ahead buffer and passes large ones straight to readUpTo. FREE closes the fd and deletes the
 * state, so the source owns the descriptor from creation on.
 */
#include "archive/zip/ZipFileSource.h"

#include "files/DiskFile.h"

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include <unistd.h>

namespace korvelin {

namespace {

// Reads smaller than this are served from a buffer of this size: libzip
// reads a central directory too large for its first look at the file's
// end one record at a time, two small reads an entry, and a pack of
// thousands of entries (Korvelin's own) made thousands of system calls.
constexpr std::size_t kReadAhead = 64 * 1024;

struct FileSource {
    int fd = -1;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
    time_t modified = 0;
    // Set by whichever command fails, and handed back to libzip by ZIP_SOURCE_ERROR.
    zip_error_t error;
    std::unique_ptr<char[]> ahead; // the bytes at aheadStart, aheadLength of them
    std::uint64_t aheadStart = 0;
    std::size_t aheadLength = 0;
};

// Reads up to `wanted` bytes at the source's offset into `data`; false with
// the source's error set when the read fails.
bool readAt(FileSource& source, char* data, std::size_t wanted, std::size_t& got)
{
    int error = 0;
    const auto fail = [&] {
        zip_error_set(&source.error, ZIP_ER_READ, error);
        return false;
    };
    if (wanted == 0) {
        got = 0;
        return true;
    }
    // Reads of at least kReadAhead bypass the buffer and land directly in the caller's memory.
    if (wanted >= kReadAhead) {
        return readUpTo(source.fd, data, wanted, source.offset, got, error) || fail();
    }
    // The request is held only if its whole range lies inside the buffered window. For example,
    // with aheadStart 0, aheadLength 65536, offset 65530 and wanted 10, the end 65540 exceeds
    // 65536, so the buffer is refilled from 65530.
    const bool held = source.ahead && source.offset >= source.aheadStart
        && source.offset + wanted <= source.aheadStart + source.aheadLength;
    if (!held) {
        if (!source.ahead)
            source.ahead = std::make_unique_for_overwrite<char[]>(kReadAhead);
        source.aheadStart = source.offset;
        source.aheadLength = 0;
        // A refill near the end of the file may come back short, leaving aheadLength below
        // kReadAhead.
        if (!readUpTo(source.fd, source.ahead.get(), kReadAhead, source.offset, source.aheadLength, error))
            return fail();
    }
    const std::size_t at = static_cast<std::size_t>(source.offset - source.aheadStart);
    // After a short refill this yields fewer than wanted bytes, and zero when nothing was left to
    // read.
    got = std::min(wanted, source.aheadLength - at);
    std::copy_n(source.ahead.get() + at, got, data);
    return true;
}

zip_int64_t readSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* source = static_cast<FileSource*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        // Only the offset is reset; buffered bytes stay valid, since they are keyed by aheadStart.
        source->offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // Clamps to the bytes left before size; an offset past the end gives 0 instead of
        // wrapping. For example, size 100 and offset 120 give 100 - min(100, 120) = 0.
        const std::uint64_t wanted = std::min<std::uint64_t>(length, source->size - std::min(source->size, source->offset));
        std::size_t got = 0;
        if (!readAt(*source, static_cast<char*>(data), static_cast<std::size_t>(wanted), got))
            return -1;
        source->offset += got;
        return static_cast<zip_int64_t>(got);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        // STAT needs room for a whole zip_stat_t.
        if (length < sizeof(zip_stat_t)) {
            zip_error_set(&source->error, ZIP_ER_INVAL, 0);
            return -1;
        }
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        stat->size = source->size;
        stat->mtime = source->modified;
        stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
        ::close(source->fd);
        zip_error_fini(&source->error);
        delete source;
        return 0;
    case ZIP_SOURCE_SEEK: {
        // zip_source_seek_compute_offset decodes the seek arguments and bounds the result, setting
        // the error itself on failure.
        const zip_int64_t offset = zip_source_seek_compute_offset(
            source->offset, source->size, data, length, &source->error);
        if (offset < 0)
            return -1;
        source->offset = static_cast<std::uint64_t>(offset);
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(source->offset);
    case ZIP_SOURCE_SUPPORTS:
        // These are the commands handled above; anything else falls to default and reports
        // ZIP_ER_OPNOTSUPP.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

zip_source* zipFileSource(int fd, const struct stat& st, zip_error* error)
{
    // Allocation failure is reported through zip_error, not an exception. Because the fd is owned
    // from entry, it is closed on every failure path.
    auto* state = new (std::nothrow) FileSource;
    if (state == nullptr) {
        ::close(fd);
        zip_error_set(error, ZIP_ER_MEMORY, 0);
        return nullptr;
    }
    state->fd = fd;
    state->size = static_cast<std::uint64_t>(st.st_size);
    state->modified = st.st_mtim.tv_sec;
    zip_error_init(&state->error);
    zip_source_t* source = zip_source_function_create(readSource, state, error);
    // libzip never took the state, so it is freed here.
    if (source == nullptr) {
        ::close(fd);
        zip_error_fini(&state->error);
        delete state;
    }
    return source;
}

} // namespace korvelin
