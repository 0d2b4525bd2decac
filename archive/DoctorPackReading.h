#pragma once
// The doctor's reading of every pack of a folder: each pack read once, by a
// few threads at a time (a pack is mostly waiting for its reads and for
// inflating), or taken from the cache of what it held when it is still the
// very file the record was made from (PackRecordFile.h). Progress is told
// and a stop is heard on the calling thread.

#include "archive/FolderDoctor.h"

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace korvelin {

struct PackReadingSetup {
    std::string cacheKey;   // what the records depend on besides each pack
    bool useCache = true;
    std::optional<std::filesystem::path> cacheFolder; // none: the user's cache folder
    // Whether a pack whose record holds is asked if another program is
    // writing it, and read afresh when it is (FolderReadOptions::askWriters).
    bool askWriters = true;
};

struct PackReadingResult {
    std::vector<DoctorPack> packs; // in the order given
    std::vector<PackBots> bots;
    std::size_t fromCache = 0;
    bool stopped = false; // a stop was asked for: `packs` is incomplete
};

using ReadOnePack = std::function<DoctorPack(const SearchPack& place, PackBots& bots)>;

// A pack taken from the cache gets its place moved out of `places`.
PackReadingResult readDoctorPacks(std::vector<SearchPack> places, const ReadOnePack& readOne,
                                  const PackReadingSetup& setup, const DoctorProgress& progress,
                                  std::stop_token stop);

} // namespace korvelin
