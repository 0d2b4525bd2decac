#pragma once
// The file-system side of changing an archive in place: telling whether the
// file on disk is still the one that was loaded, whether it may be replaced,
// and putting its owner and permission bits back after it was. Also plain
// English reasons for system errors.

#include "archive/FileOutcome.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace korvelin {

// Identifies one state of a file: a rewrite, a replacement or a touch of the
// file changes it.
struct FileFingerprint {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0; // modification time, nanoseconds since 1970
    std::uint64_t inode = 0;
    std::uint64_t device = 0;

    friend bool operator==(const FileFingerprint&, const FileFingerprint&) = default;
};

// The fingerprint of the file at `path` (symbolic links followed); nullopt
// when it cannot be read.
std::optional<FileFingerprint> fingerprintOf(const std::filesystem::path& path);
// The same for a file already open.
std::optional<FileFingerprint> fingerprintOfOpenFile(int descriptor);

// Whether the ordinary file `realFile` (no symbolic link) may be replaced by
// a new file written beside it and renamed over it. Refused: a file whose
// mode bits give no write permission (a file that no one may write counts as
// read-only even for the superuser), an immutable or append-only file, a file
// on a read-only mount, a folder in which no file may be created or renamed
// (mode bits again, immutable, append-only, another user's file in a sticky
// folder).
FileOutcome checkReplaceable(const std::filesystem::path& realFile);

// Owner, group and permission bits of a file, to put back on its replacement.
struct FileAttributes {
    std::uint32_t mode = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
};
std::optional<FileAttributes> attributesOf(const std::filesystem::path& path);
// Best effort: the owner can be given back only by the superuser.
void restoreAttributes(const std::filesystem::path& path, const FileAttributes& attributes);

// Pushes the file and the folder entry naming it to the disk.
void syncFileAndFolder(const std::filesystem::path& file);

// Temporary files that the zip library leaves beside `file` while it writes
// ("<name>.XXXXXX"): the names there now, to remove those that a failed
// write adds.
std::set<std::string> zipTemporaryFilesBeside(const std::filesystem::path& file);
void removeNewZipTemporaryFiles(const std::filesystem::path& file,
                                const std::set<std::string>& before);

// A failure for the system error `errorNumber`, e.g. "no space left on
// device"; `doing` ("cannot read the file") goes in front of rarer errors.
FileOutcome failureFromErrno(int errorNumber, std::string_view doing = {});

// The file name's bytes as a path (the file system's bytes on Linux).
std::filesystem::path pathFromBytes(std::string_view bytes);

} // namespace korvelin
