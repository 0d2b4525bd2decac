/*
 * Reads one script or arenas entry into a string through ZipArchive::read capped at
 * kScriptEntryLimit, returning that read's failure unchanged.
 */
#include "archive/ScriptEntries.h"

#include "files/Text.h"

namespace korvelin {

Result<std::string> readScriptEntry(const ZipArchive& archive, const ZipEntry& entry)
{
    std::string bytes;
    if (FileOutcome read = archive.read(entry, kScriptEntryLimit, bytes); !read)
        return read;
    return bytes;
}

} // namespace korvelin
