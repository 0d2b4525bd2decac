#pragma once
// The in-map name of a map: the "message" value of the first entity (the
// worldspawn) in the entity lump of an IBSP file, which the game shows while
// the map loads.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace korvelin {

// Fills `buffer` with up to `capacity` next bytes of the data and returns how
// many it gave; 0 at the end of the data or on an error.
using ByteReader = std::function<std::size_t(char* buffer, std::size_t capacity)>;

// Reads the in-map name from a stream of `totalSize` bytes, front to back
// (a map inside an archive is inflated as it is read and cannot be sought).
// It reads the header, passes over the bytes before the entity lump through a
// small fixed buffer and stops at the end of the first entity, so memory stays
// bounded (the first entity is given at most kBspFirstEntityLimit bytes) and
// nothing after that entity is read.
//
// Returns UTF-8 (the file holds Latin-1), the value as the file holds it.
// Empty when the data is no IBSP file of version 46 or 47, when the entity
// lump lies outside the `totalSize` bytes or the stream ends early, when the
// first entity is malformed or longer than the limit, or when it has no
// "message" key (keys are matched without regard to case; the first wins).
std::string bspMapName(const ByteReader& read, std::uint64_t totalSize);

// The same over a map held whole in memory.
std::string bspMapName(std::string_view data);

inline constexpr std::size_t kBspFirstEntityLimit = 1024 * 1024;

} // namespace korvelin
