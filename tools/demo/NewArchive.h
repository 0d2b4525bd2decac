#pragma once
// Writes a new zip archive with the project's own zip component: an empty
// archive first, then every entry added in one commit.

#include "files/FileOutcome.h"

#include <filesystem>
#include <string>
#include <vector>

namespace korvelin::demo {

struct NewEntry {
    std::string name;  // the entry's name, "/" between folders
    std::string bytes; // its content
};

// Writes `entries`, in that order, as the archive `path`, replacing a file
// of that name. Fails, naming the reason, when the file cannot be written.
FileOutcome writeNewArchive(const std::filesystem::path& path, const std::vector<NewEntry>& entries);

} // namespace korvelin::demo
