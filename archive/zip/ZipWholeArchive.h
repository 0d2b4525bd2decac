#pragma once
// An archive written whole: for a small pack whose every byte Korvelin
// makes itself, and whose entries must stand in a chosen order (the game
// lists a pack's files in the order of its directory), which a ZipUpdate
// keeps as it finds it. The bytes are made in memory, then put in place as
// a new file, or in place of the archive as it was read: under the commit
// lock every Korvelin process takes (ZipCommitLock.h), never over a file
// changed since it was read or held open for writing by another program,
// flushed to the disk before it takes the archive's name.

#include "archive/zip/ZipCommitPoint.h"
#include "files/DiskFile.h"
#include "files/FileOutcome.h"
#include "files/Result.h"

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvelin {

struct WholeArchiveEntry {
    std::string name;  // raw bytes
    std::string bytes;
};

// The archive's bytes: the entries in the order given, deflated where that
// makes them smaller, each dated `date` so that the same entries give the
// same bytes.
Result<std::string> wholeArchiveBytes(const std::vector<WholeArchiveEntry>& entries, std::time_t date);

// Puts `bytes` at `archive`: a new file when `loaded` is none (failing when
// any file has that name), else in place of the file `loaded` describes.
// The new file is written beside it under the name of a commit's temporary
// file (ZipLeftovers.h), locked while it is written; `observe` hears
// CommitPoint::BeforeSwap once it is written and flushed, before it takes
// the archive's name.
FileOutcome writeWholeArchive(const std::filesystem::path& archive, const std::optional<FileFingerprint>& loaded,
                              const std::string& bytes, const CommitObserver& observe = {});

} // namespace korvelin
