#pragma once
// The file-system side of changing an archive in place: telling whether the
// file on disk is still the one that was loaded and whether it may be
// replaced. Also plain English reasons for system errors.

#include "files/FileOutcome.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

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
// The fingerprint a status read of the file gives.
FileFingerprint fingerprintFromStat(const struct stat& st);

// Whether the ordinary file `realFile` (no symbolic link) may be replaced by
// a new file written beside it and renamed over it. Refused: a file whose
// mode bits give no write permission (a file that no one may write counts as
// read-only even for the superuser), an immutable or append-only file, a file
// on a read-only mount, a folder in which no file may be created or renamed
// (mode bits again, immutable, append-only, another user's file in a sticky
// folder).
FileOutcome checkReplaceable(const std::filesystem::path& realFile);

// A failure for the system error `errorNumber`, e.g. "no space left on
// device"; `doing` ("cannot read the file") goes in front of rarer errors.
FileOutcome failureFromErrno(int errorNumber, std::string_view doing = {});

// Writes all of `data` at `offset` (retrying short writes); false with
// `error` set to the system error when a write fails.
bool writeAllAt(int descriptor, std::string_view data, std::uint64_t offset, int& error);

// The names in the folder open as `folder` that `keep` takes ("." and ".."
// included in what it is asked); empty when the folder cannot be listed.
// `folder` stays open and its own position is untouched.
std::vector<std::string> namesInFolder(int folder, const std::function<bool(const char* name)>& keep);

// Reads up to `length` bytes at `offset` into `data`, stopping early only at
// the end of the file; `got` says how many. False with `error` set when a
// read fails.
bool readUpTo(int descriptor, char* data, std::size_t length, std::uint64_t offset, std::size_t& got,
              int& error);

// The file name's bytes as a path (the file system's bytes on Linux).
std::filesystem::path pathFromBytes(std::string_view bytes);

} // namespace korvelin
