#pragma once
// How large a level shot Korvelin unpacks, from whichever pack: a level
// shot is a picture of a few hundred kilobytes (a 2048 x 2048 TGA of four
// bytes a pixel stays under this); anything far larger is no picture anyone
// made, and inflating it would only cost the memory it claims.

#include <cstdint>

namespace korvelin {

inline constexpr std::uint64_t kLevelShotUnpackLimit = 32 * 1024 * 1024;

} // namespace korvelin
