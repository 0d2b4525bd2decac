#pragma once
// One pack as the doctor read it, as a cache record (PackRecordFile.h): the
// names of entries it keeps, its scripts' bytes (parsed again when read back), its maps, bots
// and level-shot verdicts. Only packs that could be read get a record.

#include "archive/FolderDoctor.h"
#include "archive/PackRecordFile.h"

#include <string>
#include <string_view>

namespace korvelin {

std::string doctorPackRecord(const DoctorPack& pack, const PackBots& bots);

// The pack from its record, the file being the one `stamp` describes; its
// place is left to the caller. False (and `pack`, `bots` unspecified) when
// the record is damaged.
bool doctorPackFromRecord(std::string_view record, const PackStamp& stamp, DoctorPack& pack, PackBots& bots);

} // namespace korvelin
