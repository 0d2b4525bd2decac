#pragma once
// A folder read as the game reads a "*.pk3dir" folder or a game folder's
// loose files: as entries named by their path below the folder. The game
// opens such a file by its exact path (FS_FOpenFileRead builds the path and
// fopens it: case counts on Linux) and lists a folder's ".arena" and ".bot"
// files directly inside "scripts" (FS_ListFilteredFiles calls Sys_ListFiles
// on that one folder, which does not go deeper), in the order the file
// system lists them. Only the folders the menus and the game start read
// from are listed: "scripts", "maps" and "levelshots", one level each.

#include "archive/EntrySource.h"

#include <filesystem>

namespace korvelin {

// Whether `folder` holds one of the folders the game reads loose files from.
bool hasLooseGameFiles(const std::filesystem::path& folder);

class FolderEntrySource final : public EntrySource {
public:
    // Lists the folder; a failure when it cannot be listed at all.
    FileOutcome open(const std::filesystem::path& folder);

    const std::vector<ZipEntry>& entries() const override { return m_entries; }
    FileOutcome read(const ZipEntry& entry, std::uint64_t maxBytes, std::string& bytes) const override;

private:
    std::filesystem::path m_folder;
    std::vector<ZipEntry> m_entries;
};

} // namespace korvelin
