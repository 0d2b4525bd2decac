#pragma once
// The window's loaded archive in a folder that holds Korvelin's own pack
// (OwnPack.h): its maps as the game reads them there, and what the window's
// Save and Hide change in the own pack instead of the map pack, which stays
// byte for byte (the game knows a pack online by its checksum).

#include "archive/ArchiveLoader.h"
#include "archive/ArchiveSaver.h"
#include "archive/OwnPack.h"
#include "archive/WorkFolder.h"
#include "model/MapTable.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace korvelin {

// The folder read as the game reads it, when it holds an own pack; null
// when it holds none (or cannot be listed): edits then go into the map
// packs as ever. Only a base game folder is read (ownPackAllowedIn), the
// one place an own pack is made. `base`: the game's install folder, as
// --base names it, read with it.
std::unique_ptr<FolderReading> readFolderWithOwnPack(const std::filesystem::path& folder,
                                                     const std::optional<std::filesystem::path>& base);

// Each map of `loaded` as the game sees it through the own pack: visible
// when the game reads a block naming it, hidden when Korvelin hid it (in
// the own pack or, earlier, in the map pack) and the game reads none. The
// archive counts as visible when every map does. Its arenas file does not
// count: the own pack lists every map.
void judgeThroughOwnPack(const FolderReading& reading, LoadedArchive& loaded);

// Each row's details from the block the game reads (the own pack's), for a
// map hidden in the own pack from the block kept there; a map with
// neither keeps what the load read. `asRead` follows, so an edit is what
// differs from what the game reads.
void readDetailsThroughOwnPack(const FolderReading& reading, LoadedArchive& loaded, MapTable& table);

// Each map's level shot the own pack holds (its TGA, which the game shows
// before the map pack's), unpacked into the work folder as the load
// unpacks a pack's, in place of the map pack's picture.
void takeOwnPackLevelShots(const FolderReading& reading, LoadedArchive& loaded, MapTable& table,
                           const WorkFolder& workFolder);

// What Save changes in the own pack, and the pictures that could not be
// made into level shots (those maps' pictures are left out, the rest goes).
struct OwnPackSaveChanges {
    OwnPackChanges changes;
    std::vector<PictureCopyFailure> copyFailures;
};

// For each map whose details `table` changed from asRead: the block the
// game reads with only those values edited (else a new block), and a map
// Korvelin hid brought back. For each map whose picture is not the one the
// load gave it: that picture as the own pack's level shot (a relative
// picture lies in the work folder, where conversions are made too).
OwnPackSaveChanges ownPackSaveChanges(const FolderReading& reading, const LoadedArchive& loaded,
                                      const MapTable& table, const WorkFolder& workFolder);

} // namespace korvelin
