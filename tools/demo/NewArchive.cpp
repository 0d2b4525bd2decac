/*
 * Builds a new zip archive in two stages. First it writes an empty archive at the path, replacing
 * any file there. It then takes that file's fingerprint and hands both to a ZipUpdate, which adds
 * each entry in order and commits them together.
 */
#include "tools/demo/NewArchive.h"

#include "files/DiskFile.h"
#include "archive/zip/ZipArchive.h"

#include <cerrno>
#include <fstream>
#include <optional>
#include <system_error>

namespace korvelin::demo {

namespace {

// A zip archive without entries: its end-of-central-directory record alone.
constexpr char kEmptyArchive[22] = {'P', 'K', '\x05', '\x06'};

} // namespace

FileOutcome writeNewArchive(const std::filesystem::path& path, const std::vector<NewEntry>& entries)
{
    // An empty list fails before the disk is touched, so an existing file at `path` is left as it
    // was.
    if (entries.empty())
        return FileOutcome::failure(FileProblem::Failed, "an archive needs at least one entry");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(kEmptyArchive, sizeof kEmptyArchive);
        out.close();
        // The stream is tested after close, so a failure while flushing fails here as well as one
        // while writing.
        if (!out)
            return failureFromErrno(errno, "cannot write the file");
    }
    const std::optional<FileFingerprint> empty = fingerprintOf(path);
    if (!empty)
        return failureFromErrno(errno, "cannot read the file back");

    ZipUpdate update(path, *empty);
    for (const NewEntry& entry : entries)
        update.addBytes(entry.name, entry.bytes);
    FileOutcome outcome = update.commit();
    // A failed commit removes the file, and a failed removal is ignored, so the commit's own
    // outcome is what the caller gets.
    if (!outcome) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    return outcome;
}

} // namespace korvelin::demo
