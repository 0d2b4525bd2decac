#pragma once
// Where a pack's entries come from: a zip archive, or a folder the game
// reads like one (a "*.pk3dir" folder, the game folder's loose files). The
// folder doctor reads both through this one view, so that a script, a bots
// file or a level shot counts the same wherever it lies.

#include "files/DiskFile.h"
#include "files/FileOutcome.h"
#include "archive/zip/ZipArchive.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvelin {

class EntrySource {
public:
    virtual ~EntrySource() = default;
    // Every entry; an entry's index is its place in this list.
    virtual const std::vector<ZipEntry>& entries() const = 0;
    // The whole entry into `bytes`; one larger than `maxBytes` is an error.
    virtual FileOutcome read(const ZipEntry& entry, std::uint64_t maxBytes, std::string& bytes) const = 0;
    // Identifies the state read: the archive file's; none for a folder.
    virtual FileFingerprint fingerprint() const { return {}; }
};

// An open zip archive as a source; the archive must outlive it.
class ZipEntrySource final : public EntrySource {
public:
    explicit ZipEntrySource(const ZipArchive& zip) : m_zip(zip) {}
    const std::vector<ZipEntry>& entries() const override { return m_zip.entries(); }
    FileOutcome read(const ZipEntry& entry, std::uint64_t maxBytes, std::string& bytes) const override
    {
        return m_zip.read(entry, maxBytes, bytes);
    }
    FileFingerprint fingerprint() const override { return m_zip.fingerprint(); }

private:
    const ZipArchive& m_zip;
};

} // namespace korvelin
