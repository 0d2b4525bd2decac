#include "archive/ScriptEntries.h"

#include "files/Text.h"

namespace korvelin {

std::string mapNameKey(std::string_view utf8Name)
{
    return asciiUpperCopy(trimSpaces(utf8Name));
}

Result<std::string> readScriptEntry(const ZipArchive& archive, const ZipEntry& entry)
{
    std::string bytes;
    if (FileOutcome read = archive.read(entry, kScriptEntryLimit, bytes); !read)
        return read;
    return bytes;
}

} // namespace korvelin
