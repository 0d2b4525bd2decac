#include "archive/ScriptEntries.h"

#include "files/Text.h"

namespace korvelin {

std::string mapNameKey(std::string_view utf8Name)
{
    return asciiUpperCopy(trimSpaces(utf8Name));
}

FileOutcome readScriptEntry(const ZipArchive& archive, const ZipEntry& entry, std::string& bytes)
{
    return archive.read(entry, kScriptEntryLimit, bytes);
}

} // namespace korvelin
