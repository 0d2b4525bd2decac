#pragma once
// Saving a small file of the player's whole and durably: the new bytes go into a temporary file in the
// same folder, which is flushed to the disk and then put in place of the old
// file in one rename. Readers see the old file or the new one, never a part,
// and a failure at any step leaves the old file exactly as it was and no
// temporary file behind. The window's toolkit saves its files the same way,
// and both programs write the settings file, so the rules below are its.

#include "files/FileOutcome.h"

#include <filesystem>
#include <string_view>

namespace korvelin {

// Replaces the file at `path` by `bytes`.
// - A symbolic link is followed (to the end of a chain) and the file it
//   points at is replaced; the link stays.
// - An existing file keeps its permission bits, and gains the owner's read,
//   write and execute bits the running user has on it (access(2)); a new
//   file gets 0666 less the umask. Owner and group become the writer's.
// - Refused: an existing file this user may not write, and a folder.
// The temporary file has no name while it is written where the file system
// allows (O_TMPFILE), so that not even a killed save leaves one behind.
FileOutcome saveFileDurably(const std::filesystem::path& path, std::string_view bytes);

// Puts a new file holding `bytes` at the name `path`, as durably, in place of
// whatever has that name: a link, a named pipe or a device node there is
// replaced as a name, never followed, opened or written through. The new
// file is the user's alone (0600 at most, less the umask). Refused: a folder.
FileOutcome replaceNameDurably(const std::filesystem::path& path, std::string_view bytes);

} // namespace korvelin
