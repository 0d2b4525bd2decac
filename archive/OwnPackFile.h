#pragma once
// Telling Korvelin's own pack from a player's pack by its file alone, where
// no reading of the whole folder is at hand (the window's archive list).

#include <filesystem>

namespace korvelin {

// Whether the pack at `path` is Korvelin's own, as a folder's reading
// judges it (DoctorPack::isOwnPack): named as the own pack, holding no map,
// and carrying the record Korvelin writes. False for anything that cannot
// be read.
bool isOwnPackFile(const std::filesystem::path& path);

} // namespace korvelin
