#pragma once
// Names of archive entries. They are raw bytes (ISO 8859-1 in the packs
// players download), kept exactly as the archive holds them. Archives made on
// Windows may separate folders with "\" instead of "/"; when two entry paths
// are compared the two separators count as the same character.

#include <string>
#include <string_view>

namespace korvelin {

struct EntryNameParts {
    std::string folder;   // up to and including the last "/" or "\"; empty at the top
    std::string fileName; // the rest; empty for a folder entry
};

EntryNameParts splitEntryName(std::string_view name);

// The name as text to show (UTF-8): as it is when the archive marks it as
// UTF-8, else read as ISO 8859-1.
std::string entryNameText(std::string_view raw, bool markedUtf8);

// The name with every "\" turned into "/": two entry paths are the same path
// when their keys are equal. Case counts.
std::string entryPathKey(std::string_view name);
bool sameEntryPath(std::string_view a, std::string_view b);

// Whether an entry may be written into the work folder: its folder is
// "maps/", "scripts/" or "levelshots/" (without regard to case, "\" as "/")
// and its file name is a plain name: not empty, no "/" or "\", not made of
// dots and spaces alone ("." and ".." among them), no ":" (a drive such as
// "C:" or a Windows stream), no control character (bytes below 0x20 and 0x7F).
bool isSafeEntryToUnpack(std::string_view folder, std::string_view fileName);

} // namespace korvelin
