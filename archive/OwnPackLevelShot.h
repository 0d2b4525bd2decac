#pragma once
// A new level shot for Korvelin's own pack: the picture chosen, whatever
// its kind, as an uncompressed TGA, which every engine's renderer tries
// before a JPG (ioquake3's first renderer tries ".tga" then ".jpg";
// Quake3e ".png", ".tga", ".jpg", each across every pack), so it wins over
// the map pack's picture; and as a PNG too when any pack holds a PNG of
// that map, which Quake3e would take first. Never JPEG bytes under another
// name.

#include "archive/FolderDoctor.h"
#include "archive/zip/ZipWholeArchive.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace korvelin {

// The entries "levelshots/<map>.tga" (and ".png") for `picture`; `scratch`
// is a folder for the conversion's files. Why not, naming the picture.
Result<std::vector<WholeArchiveEntry>> ownPackLevelShots(const FolderReading& reading, std::string_view rawMap,
                                                         const std::filesystem::path& picture,
                                                         const std::filesystem::path& scratch);

} // namespace korvelin
