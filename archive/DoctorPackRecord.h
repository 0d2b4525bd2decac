#pragma once
// One pack as the doctor read it, as a cache record (PackRecordFile.h): the
// names of entries it keeps, its scripts' bytes (parsed again when read back), its maps, bots
// and level-shot verdicts. Only packs that could be read get a record.

#include "archive/FolderDoctor.h"
#include "archive/PackRecordFile.h"
#include "archive/ScriptEntries.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace korvelin {

// The ceiling of one record when the cache file is read (the whole file may
// take the folder's packs times this, PackRecordFile::load). A record has no
// fixed ceiling: it holds as many names and scripts as its pack. The largest
// things in it are read whole up to kScriptEntryLimit (an own-pack record, a
// hidden map's kept block) and the game's scripts stay under 8192 bytes
// each, so twice that limit holds one of the former and hundreds of scripts
// besides; a real pack's record takes a few KiB. Past it the packs are only
// read again.
inline constexpr std::uint64_t kMostDoctorRecordBytes = 2 * kScriptEntryLimit;

std::string doctorPackRecord(const DoctorPack& pack, const PackBots& bots);

// The pack from its record, the file being the one `stamp` describes; its
// place is left to the caller. False (and `pack`, `bots` unspecified) when
// the record is damaged.
bool doctorPackFromRecord(std::string_view record, const PackStamp& stamp, DoctorPack& pack, PackBots& bots);

} // namespace korvelin
