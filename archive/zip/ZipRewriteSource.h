#pragma once
// The file side of a ZipUpdate commit that cannot change the archive in place
// (see ZipInPlaceCommit): a libzip source that reads the archive and writes
// its new version into a temporary file beside it, then puts the new file in
// the archive's place with one atomic rename. Whenever the
// process stops (killed, out of space, a power cut), the archive's name holds
// either the whole old archive or the whole new one.
//
// What it does that libzip's own file source does not:
// - The untouched front of the archive (every entry before the first one that
//   changes) is copied by the kernel (copy_file_range: no trip through user
//   space; a shared extent where the file system can share them); libzip
//   then writes only the rest. Everything else moves through 1 MiB buffers,
//   not 8 KB reads and writes.
// - The new file gets the archive's permission bits and owner before it
//   takes the archive's place, so the archive never shows other ones; where
//   the owner (or group) cannot be given back, the commit fails before
//   anything is copied, rather than changing them silently.
// - The new file is on the disk before it takes the archive's place: the old
//   archive goes right after the swap, so a power cut must never find the
//   name pointing at a file whose data was not written yet. Its write-back
//   starts while it is still being copied, so the final flush has little left
//   to wait for.
// - The swap is renameat2(RENAME_EXCHANGE), then the old archive, now under
//   the temporary name, is removed; where the file system cannot exchange,
//   a plain rename over the archive. Just before the swap it checks that the
//   archive's name still holds the file it read, and right after it that the
//   file swapped out is that one: another file put in its place meanwhile
//   (a download, a sync tool) gets its name back and the commit fails as
//   changed on disk. It never swaps out an archive that another program
//   holds open for writing (a download, see OpenWriters): it fails as
//   being written, and a program that opens the archive for writing
//   during the swap gets the old archive back under its name.
// - It never writes an archive the game's zip reader cannot read where it
//   read one: an archive larger than 4 GiB (offsets past it need Zip64)
//   fails before it is swapped in, and so does one that came out with Zip64
//   records from an archive without them.
// - Its temporary file is ".<archive name>.korvelin-save-XXXXXX" and stays
//   locked (flock) while it is written, so a later save of the same archive
//   can tell what a killed save left (an unlocked file of exactly that
//   pattern) and remove it.

#include "files/DiskFile.h"
#include "files/FileOutcome.h"
#include "archive/zip/ZipCommitPoint.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>
#include <zip.h>

namespace korvelin {

class ZipRewriteSource {
public:
    // Opens `realArchive` (an ordinary file reached without a symbolic link)
    // for reading.
    explicit ZipRewriteSource(std::filesystem::path realArchive);
    ~ZipRewriteSource();
    ZipRewriteSource(const ZipRewriteSource&) = delete;
    ZipRewriteSource& operator=(const ZipRewriteSource&) = delete;

    // Whether the archive could be opened, and why not.
    const FileOutcome& opened() const { return m_opened; }
    // The file as opened: compare it with the fingerprint it was loaded with.
    const FileFingerprint& fingerprint() const { return m_fingerprint; }

    // A libzip source over this object for zip_open_from_source; null (with
    // `error` set) when it cannot be made. libzip frees it with the archive
    // (or the caller with zip_source_free when opening fails); this object
    // must outlive it.
    zip_source_t* makeSource(zip_error_t* error);

    // Tests: told of CommitPoint::BeforeSwap.
    void setObserver(CommitObserver observer) { m_observer = std::move(observer); }
    // The largest archive it may write (by default the largest that needs
    // no Zip64); a larger one fails with engine_reason::kNeedsZip64.
    void setLargestArchive(std::uint64_t bytes) { m_largestArchive = bytes; }

    // Whether an entry's name in the archive's directory holds a NUL byte:
    // libzip reads such a name with a space in its place and would write it
    // so in the new directory, while the kept entries' local headers keep
    // the NUL, and readers then reject the archive.
    bool nulInNames() const { return m_nulInNames; }

    // The first failure of the write side, in plain words (no space left, the
    // archive changed on disk just before the swap ...); success when none.
    const FileOutcome& writeFailure() const { return m_writeFailure; }

    // Whether `fileName` is a temporary file name this source uses for the
    // archive called `archiveName` (file names only, no folders).
    static bool isTemporaryName(const std::string& fileName, const std::string& archiveName);

    // Removes what killed saves left beside the archive `archiveName` in the
    // folder `folder` (a path handle): files of exactly the temporary pattern
    // that no running save holds locked, owned by this user or by
    // `archiveOwner`. Nothing else is touched.
    static void removeLeftovers(int folder, const std::string& archiveName, uid_t archiveOwner);

private:
    static zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command);
    zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command);

    zip_int64_t read(char* data, zip_uint64_t length);
    bool readFully(char* data, std::size_t length, std::uint64_t offset, std::size_t& got);

    bool beginWrite(std::uint64_t keptBytes);
    bool createTemporary();
    bool cloneFront(std::uint64_t length);
    zip_int64_t write(const char* data, zip_uint64_t length);
    bool seekWrite(const zip_source_args_seek_t& args);
    bool flush();
    void startWriteBack(bool force);
    bool commitWrite();
    bool swapIn(bool leased);
    void syncFolder();
    void discardTemporary();
    void closeAll();

    // Records the first failure for writeFailure() and sets libzip's error.
    bool fail(int zipCode, int errorNumber, FileOutcome outcome);
    bool failWrite(int errorNumber);
    bool withinLargest(std::uint64_t end);
    bool giveToArchiveOwner();

    std::filesystem::path m_archive;
    std::string m_archiveName;
    FileOutcome m_opened;
    FileFingerprint m_fingerprint;
    struct stat m_archiveStat {};
    int m_folder = -1; // the archive's folder (a path handle), for names relative to it
    int m_input = -1;  // the archive as read
    zip_error_t m_error;

    // Read side: the file range [m_readStart, m_readStart + m_readLength) is in m_readBuffer.
    std::unique_ptr<char[]> m_readBuffer;
    std::uint64_t m_readStart = 0;
    std::size_t m_readLength = 0;
    std::uint64_t m_readPosition = 0;

    // Write side: the file range [m_bufferStart, m_bufferStart + m_bufferLength)
    // is in m_writeBuffer, not yet written.
    int m_output = -1;
    std::string m_temporaryName;
    std::unique_ptr<char[]> m_writeBuffer;
    std::uint64_t m_bufferStart = 0;
    std::size_t m_bufferLength = 0;
    std::uint64_t m_writePosition = 0;
    std::uint64_t m_fileEnd = 0;        // how far the temporary file is written
    std::uint64_t m_writeBackFrom = 0;  // where write-back was last started up to
    bool m_cloneFailed = false;
    FileOutcome m_writeFailure;
    CommitObserver m_observer;
    std::uint64_t m_largestArchive = 0xFFFFFFFFu;
    bool m_nulInNames = false;
    bool m_inputZip64 = false;
    bool m_inputScanned = false;
};

} // namespace korvelin
