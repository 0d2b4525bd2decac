/*
 * Splits, compares and vets archive entry names as raw bytes, with "\" and "/" counting as the
 * same separator. isSafeEntryToUnpack combines a check of the folder and one of the file name, and
 * must pass before an entry is written into the work folder.
 */
#include "archive/zip/EntryName.h"

#include "files/Text.h"

#include <algorithm>

namespace korvelin {

EntryNameParts splitEntryName(std::string_view name)
{
    // Either separator counts, so "maps\q.bsp" gives "maps\" and "q.bsp", "readme.txt" gives an
    // empty folder, and "maps/" gives an empty file name.
    const std::size_t slash = name.find_last_of("/\\");
    if (slash == std::string_view::npos)
        return {std::string(), std::string(name)};
    return {std::string(name.substr(0, slash + 1)), std::string(name.substr(slash + 1))};
}

std::string entryNameText(std::string_view raw, bool markedUtf8)
{
    // libzip refuses to open an archive whose name marked UTF-8 is none.
    if (markedUtf8)
        return std::string(raw);
    return utf8FromLatin1(raw);
}

std::string entryPathKey(std::string_view name)
{
    std::string key(name);
    std::replace(key.begin(), key.end(), '\\', '/');
    return key;
}

bool sameEntryPath(std::string_view a, std::string_view b)
{
    // Turning "\" into "/" keeps the length, so names of different sizes can never match; this
    // compares without building two keys.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] == '\\' ? '/' : a[i];
        const char y = b[i] == '\\' ? '/' : b[i];
        if (x != y)
            return false;
    }
    return true;
}

namespace {

bool isUnpackFolder(std::string_view folder)
{
    // Only these three folders exactly, so "maps/sub/" or "x/maps/" is rejected.
    const std::string key = entryPathKey(folder);
    return equalsNoCase(key, "maps/") || equalsNoCase(key, "scripts/")
        || equalsNoCase(key, "levelshots/");
}

bool isPlainFileName(std::string_view name)
{
    if (name.empty())
        return false;
    bool onlyDotsAndSpaces = true;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Separators and ":" would let the name leave the subfolder or name a drive or stream.
        if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\' || c == ':')
            return false;
        if (c != '.' && c != ' ')
            onlyDotsAndSpaces = false;
    }
    // "." and ".." name folders; Windows drops trailing dots and spaces, so
    // "..." or ". ." would name one there too.
    return !onlyDotsAndSpaces;
}

} // namespace

bool isSafeEntryToUnpack(std::string_view folder, std::string_view fileName)
{
    return isUnpackFolder(folder) && isPlainFileName(fileName);
}

} // namespace korvelin
