/*
 * Builds arena-script text for maps. An existing block is copied as written, or, when it has no
 * type, given the free-for-all type. A new block is written from defaults, with a long name taken
 * from the map's BSP or its file name. Those in-map names are read from a pack's BSP files.
 */
#include "archive/NewMapBlock.h"

#include "archive/BspMapName.h"
#include "archive/ScriptWriting.h"
#include "archive/zip/ZipArchive.h"
#include "files/Text.h"
#include "model/ArenaScriptWriter.h"
#include "model/MapTable.h"
#include "model/NameKeys.h"
#include "model/ScriptText.h"

namespace korvelin {

std::string blockText(const ArenaFile& file, const ArenaBlock& block)
{
    return withLineEnd(std::string(file.bytes.substr(block.begin, block.end - block.begin)));
}

bool lacksType(const ArenaBlock& block)
{
    const std::string types = block.value("type");
    // A missing type key and one holding only blanks both count as lacking.
    return types == kMissingValue || types.find_first_not_of(" \t\r\n") == std::string::npos;
}

std::vector<TextEdit> freeForAllEdits(const ArenaFile& file, const ArenaBlock& block)
{
    MapRow asRead;
    readBlockDetails(asRead, block);
    MapRow typed = asRead;
    // Only the first type is set, to the first game type's caption; blockEdits turns the
    // difference between the row as read and as typed into edits of the block's text.
    typed.types[0] = std::string(kGameTypes[0].caption);
    return blockEdits(file, block, asRead, typed);
}

std::string typedBlockText(const ArenaFile& file, const ArenaBlock& block)
{
    // A block with a type is copied unchanged.
    if (!lacksType(block))
        return blockText(file, block);
    return withLineEnd(editedBlockText(file, block, freeForAllEdits(file, block)));
}


std::string ownLongName(std::string_view rawMapName, std::string_view inMapName)
{
    // The BSP's name wins; the raw name, converted from Latin-1, is used only when that trims to
    // empty.
    std::string name(trimSpaces(longNameAsWritten(inMapName)));
    if (name.empty())
        name = std::string(trimSpaces(longNameAsWritten(utf8FromLatin1(rawMapName))));
    return name;
}

std::unordered_map<std::string, std::string> inMapNames(const DoctorPack& pack, const std::vector<std::string>& maps)
{
    std::unordered_map<std::string, std::string> names;
    ZipArchive zip;
    if (!zip.open(pack.place.path))
        return names;
    // Each entry is keyed once, so each map costs one lookup instead of a scan of the zip.
    std::unordered_map<std::string, const ZipEntry*> bsp; // "maps/<map>.bsp" looked up as the game does
    for (const ZipEntry& entry : zip.entries())
        bsp.emplace(entryLookupKey(entry.name), &entry);
    for (const std::string& map : maps) {
        const auto found = bsp.find(entryLookupKey("maps/" + map + ".bsp"));
        if (found == bsp.end())
            continue;
        ZipEntryStream stream = zip.openEntry(*found->second);
        // A map whose BSP entry fails to open gets no name, as does one without a BSP.
        if (!stream.outcome())
            continue;
        names[map] = bspMapName([&](char* buffer, std::size_t capacity) { return stream.read(buffer, capacity); },
                                found->second->size);
    }
    return names;
}

std::string newMapBlockText(std::string_view rawMapName, std::string_view inMapName, const BotChoices& bots)
{
    MapTable table;
    // One row is given the bot choices and the defaults with the long name; it is written under
    // the raw name converted to UTF-8.
    table.setMapCount(1);
    table.setBotChoices(bots);
    table.giveDefaults(0, ownLongName(rawMapName, inMapName));
    return writeArenaBlock(utf8FromLatin1(rawMapName), table.row(0));
}

} // namespace korvelin
