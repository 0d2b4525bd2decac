#pragma once
// The zip component over libzip: ZipArchive reads an archive's entries,
// ZipUpdate changes an archive in one commit, after which, and at every
// moment of which, the archive on disk is either wholly the old one or wholly
// the new one. Where it safely can, a commit changes the file where it lies,
// writing only the new entries and directory (see ZipInPlaceCommit); else it
// writes a new archive beside the old one and swaps it in with one rename
// (see ZipRewriteSource).
//
// Entry names are raw bytes, kept exactly as the archive holds them; nothing
// here decodes them. Nothing reads a whole archive into memory: entries are
// read in fixed-size chunks, and entries that an update leaves alone are
// copied as they are, never recompressed.

#include "files/DiskFile.h"
#include "archive/zip/EntryName.h"
#include "files/FileOutcome.h"
#include "archive/zip/ZipChangePlan.h"
#include "archive/zip/ZipCommitPoint.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

struct zip;
struct zip_file;

namespace korvelin {

struct ZipEntry {
    std::uint64_t index = 0;     // position in the archive's directory
    std::string name;            // the whole name, raw bytes
    std::string folder;          // up to and including the last "/" or "\"; empty at the top
    std::string fileName;        // the rest; empty for a folder entry
    std::uint64_t size = 0;      // uncompressed, as the archive declares it
    std::uint64_t compressedSize = 0;
    std::uint16_t compressionMethod = 0;
    std::uint32_t crc = 0;       // of the uncompressed bytes, as the directory declares it
    bool encrypted = false;
    // The archive marks the name as UTF-8 (general purpose bit 11), or it is
    // plain ASCII; otherwise its bytes are in a single-byte code page.
    bool nameIsUtf8 = false;

    bool isFolder() const { return fileName.empty(); }
};

// One entry's uncompressed bytes, read front to back. Got from
// ZipArchive::openEntry; must not outlive its archive.
class ZipEntryStream {
public:
    ZipEntryStream() = default;
    ~ZipEntryStream();
    ZipEntryStream(ZipEntryStream&& other) noexcept;
    ZipEntryStream& operator=(ZipEntryStream&& other) noexcept;
    ZipEntryStream(const ZipEntryStream&) = delete;
    ZipEntryStream& operator=(const ZipEntryStream&) = delete;

    // Fills `buffer` with up to `capacity` next bytes and returns how many;
    // fewer than `capacity` only at the end of the entry. 0 at the end and on
    // an error (a damaged entry, a checksum that does not match): outcome()
    // tells which.
    std::size_t read(char* buffer, std::size_t capacity);

    const FileOutcome& outcome() const { return m_outcome; }
    bool atEnd() const { return m_file == nullptr; }

private:
    friend class ZipArchive;
    void close();

    zip_file* m_file = nullptr;
    FileOutcome m_outcome;
};

class ZipArchive {
public:
    static constexpr std::size_t kChunkSize = 64 * 1024;
    static constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();
    // How long open() waits for a commit of the archive in progress.
    static constexpr std::chrono::milliseconds kCommitWait{5000};

    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(ZipArchive&& other) noexcept;
    ZipArchive& operator=(ZipArchive&& other) noexcept;
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Opens the archive read-only and lists its entries. A missing file, an
    // empty one, a folder, or a file that is not a zip archive or whose
    // directory is damaged is an error, never an empty archive. A commit of
    // the archive in progress (in this process or another) is waited for,
    // up to `commitWait`, and then the archive is read as it is after it;
    // past that wait it fails with engine_reason::kCommitInProgress.
    FileOutcome open(const std::filesystem::path& archive,
                     std::chrono::milliseconds commitWait = kCommitWait);
    void close();

    bool isOpen() const { return m_zip != nullptr; }
    const std::filesystem::path& path() const { return m_path; }
    // The file as it was when opened; give it to ZipUpdate so that a change
    // made on disk since then is not overwritten.
    const FileFingerprint& fingerprint() const { return m_fingerprint; }
    // Every entry in the archive's own order.
    const std::vector<ZipEntry>& entries() const { return m_entries; }

    // The first entry whose name is `entryPath`, "/" and "\" counting as the
    // same character; null when there is none.
    const ZipEntry* find(std::string_view entryPath) const;

    ZipEntryStream openEntry(const ZipEntry& entry) const;

    // Passes the entry's bytes to `onChunk` in chunks of kChunkSize (the last
    // one shorter) until the entry ends or `onChunk` returns false.
    FileOutcome stream(const ZipEntry& entry,
                       const std::function<bool(std::string_view chunk)>& onChunk) const;

    // The whole entry into `bytes`; an entry larger than `maxBytes` (as
    // declared, or as it turns out while reading) is an error.
    FileOutcome read(const ZipEntry& entry, std::uint64_t maxBytes, std::string& bytes) const;

    // Writes the entry into the file `destination`, replacing it; on any
    // failure no part of the entry is left there. Refuses an entry that
    // isSafeEntryToUnpack rejects and one larger than `maxBytes`.
    FileOutcome unpack(const ZipEntry& entry, const std::filesystem::path& destination,
                       std::uint64_t maxBytes = kNoLimit) const;

private:
    zip* m_zip = nullptr;
    std::filesystem::path m_path;
    FileFingerprint m_fingerprint;
    std::vector<ZipEntry> m_entries;
};

// The changes of one save, gathered and then written in one commit.
//
// Adding a name the archive holds already replaces that entry (names compared
// as raw bytes, "/" and "\" counting as the same character; the entry then
// takes the name given); removing a name the archive lacks does nothing. When
// one name is given several changes, the last one counts. Entries that no
// change names keep their bytes, compression and dates.
class ZipUpdate {
public:
    // How long a commit waits for another commit of the same archive.
    static constexpr std::chrono::milliseconds kLockWait{10000};

    // `archive` is the path the archive was loaded from (a symbolic link is
    // followed and the file it names is replaced, so the link stays a link);
    // `loaded` is its fingerprint as it was loaded.
    ZipUpdate(std::filesystem::path archive, FileFingerprint loaded);

    // The file is read at commit time: it must stay there until then.
    void addFile(std::string entryName, std::filesystem::path file);
    void addBytes(std::string entryName, std::string bytes);
    void remove(std::string entryName);

    bool empty() const { return m_changes.empty(); }

    // Tests: told of each CommitPoint the commit passes.
    void observe(CommitObserver observer) { m_observer = std::move(observer); }
    // Tests: the largest archive a commit may write, in bytes (by default
    // the largest that needs no Zip64).
    void setLargestArchive(std::uint64_t bytes) { m_largestArchive = bytes; }

    // Writes every change in one go. Refused before anything is written:
    // an archive that may not be replaced (checkReplaceable), one whose
    // fingerprint is no longer the one it was loaded with, a file to add that
    // cannot be read, changes that would leave the archive with no entry
    // (the library would delete the file), an archive that would need Zip64
    // (more than 65,535 entries or more than 4 GiB: the game cannot read
    // it), an archive another program holds open for writing (a download;
    // engine_reason::kBeingWritten, see OpenWriters), and, where the archive must be rewritten, entry names with a NUL
    // byte (which a rewrite cannot keep) or another user's archive that the
    // new one cannot be given back to. The check that the archive is still
    // the one loaded and the swap are one step for every Korvelin process
    // (see ZipCommitLock): a commit of the same archive in progress is
    // waited for (up to kLockWait), and a later commit then fails as changed
    // on disk, whichever way each is written. So does one whose archive gets
    // replaced by another file while it is written. A commit that fails while writing
    // (a full disk, an I/O error) leaves the archive as it was and no
    // temporary file beside it; one that was killed leaves it whole too, and
    // the next commit removes what it left. After a commit the archive keeps
    // its permission bits (and owner, where the system allows) and is on the
    // disk. A program that has the archive open while it is committed goes
    // on reading the archive it opened.
    FileOutcome commit();

    // After a successful commit, the fingerprint of the archive as written
    // (so that a later update of the same archive can check it).
    const FileFingerprint& fingerprint() const { return m_loaded; }

private:
    void record(ZipChange change);
    FileOutcome apply(zip* archive);

    std::filesystem::path m_archive;
    FileFingerprint m_loaded;
    std::vector<ZipChange> m_changes;
    CommitObserver m_observer;
    std::uint64_t m_largestArchive = 0xFFFFFFFFu;
};

} // namespace korvelin
