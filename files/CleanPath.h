#pragma once
// A path's text tidied without asking the file system, the way the window's
// toolkit tidies the paths it hands out, so that both programs name a folder
// alike.

#include <filesystem>
#include <string>
#include <string_view>

namespace korvelin {

// `path` with doubled and trailing "/" dropped, "." parts removed and each
// ".." taken off together with the part before it; a ".." with no part before
// it stays ("/.." stays "/..", "a/../.." becomes ".."). "" stays "", and a
// relative path that cleans to nothing is ".".
std::string cleanPath(std::string_view path);

// The path a UTF-8 text names (a picture path the map table keeps, a file
// name the archive list shows): its bytes as they are.
std::filesystem::path pathOfUtf8(std::string_view utf8);

} // namespace korvelin
