#pragma once
// What loading, saving and hiding share about arena script entries: how a map
// is matched with the blocks that name it, and how much of an entry is read.

#include "archive/zip/ZipArchive.h"
#include "files/Result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace korvelin {

// Scripts and arenas files are read into memory whole; a larger entry is no
// arena script anyone wrote and is passed over with a notice.
inline constexpr std::uint64_t kScriptEntryLimit = 4 * 1024 * 1024;

// A script or arenas entry read whole, up to kScriptEntryLimit bytes.
Result<std::string> readScriptEntry(const ZipArchive& archive, const ZipEntry& entry);

} // namespace korvelin
