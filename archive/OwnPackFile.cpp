/*
 * Decides from a pack file alone whether it is Korvelin's own pack: the name must match, the zip
 * must open, no entry may be a map, and the record entry must exist, stay within the size limit
 * and hold record text.
 */
#include "archive/OwnPackFile.h"

#include "archive/OwnPackRecord.h"
#include "archive/ScriptEntries.h"
#include "archive/zip/ZipArchive.h"
#include "files/Text.h"

#include <algorithm>
#include <string>

namespace korvelin {

namespace {

// A map the game lists: "maps/*.bsp" (FS_GetFileList on "maps", ".bsp").
bool isMapEntry(const ZipEntry& entry)
{
    return startsWithNoCase(entry.name, "maps/") && endsWithNoCase(entry.name, ".bsp");
}

} // namespace

bool isOwnPackFile(const std::filesystem::path& path)
{
    if (!isOwnPackFileName(path.filename().string()))
        return false;
    ZipArchive zip;
    if (!zip.open(path).ok())
        return false;
    if (std::any_of(zip.entries().begin(), zip.entries().end(), isMapEntry))
        return false;
    const ZipEntry* record = zip.find(kOwnPackRecordEntry);
    // A record larger than the script entry limit is refused before any of it is streamed.
    if (record == nullptr || record->size > kScriptEntryLimit)
        return false;
    std::string text;
    const FileOutcome read = zip.stream(*record, [&text](std::string_view chunk) {
        text.append(chunk);
        return true;
    });
    return read.ok() && isOwnPackRecordText(text);
}

} // namespace korvelin
