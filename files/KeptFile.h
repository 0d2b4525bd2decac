#pragma once
// Small files Korvelin keeps for itself (the cache of what packs held, the
// trace of its own packs) at names anyone may have put something else at: a
// link to another file or to a device, a named pipe, a file far too large.
// Such a name is read as empty, never followed, waited on or read whole, and
// a write replaces it as a name: the new bytes go into a new file beside it,
// which is renamed over the name, so nothing is ever written through it.

#include "files/FileOutcome.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace korvelin {

// The bytes of a kept file; empty when there were none to read.
struct KeptBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;

    std::string_view view() const { return {data.get(), size}; }
};

// The bytes of the file at `path` when that name is a regular file itself
// (no link) of at most `mostBytes`; empty for anything else: missing,
// unreadable, larger, a link, a named pipe, a device, a folder. Never waits
// (the open does not block) and never allocates more than `mostBytes`.
KeptBytes readKeptFile(const std::filesystem::path& path, std::uint64_t mostBytes);

// Puts a file holding `bytes` at `path` durably (replaceNameDurably): readers
// see the old file or the new one, a failure leaves the old one, and
// whatever had the name is replaced, never followed or opened. The new file
// is the user's alone. The folder is not made.
FileOutcome replaceKeptFile(const std::filesystem::path& path, std::string_view bytes);

} // namespace korvelin
