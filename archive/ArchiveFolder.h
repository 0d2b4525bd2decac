#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace korvelin {

// The archive list of a folder: the names, as the file system gives them
// (UTF-8 on Linux), of the ordinary, non-hidden files whose name ends in ".pk3"
// without regard to case, sorted without regard to case (compareNoCase), the
// game's own "PAK0.PK3" in any case left out. A folder that cannot be read
// gives an empty list. What saves that died left in the folder is removed
// on the way (see ZipLeftovers).
std::vector<std::string> archiveListNames(const std::filesystem::path& folder);

} // namespace korvelin
