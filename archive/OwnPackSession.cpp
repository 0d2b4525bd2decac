/*
 * Sees a loaded archive through a folder reading that holds an own pack. readFolderWithOwnPack
 * gives that reading. judgeThroughOwnPack then sets each map's visible and hidden flags, and
 * readDetailsThroughOwnPack fills the table rows and resets asRead from the blocks found.
 * ownPackSaveChanges later compares the rows with asRead to build the blocks, unhides and level
 * shots for Save. Map names are turned from UTF-8 into Latin-1 before any lookup in the reading,
 * and maps and table rows are walked in step by index.
 */
#include "archive/OwnPackSession.h"

#include "archive/OwnPackLevelShot.h"
#include "files/CleanPath.h"
#include "files/Text.h"
#include "model/ArenaScriptWriter.h"
#include "model/NameKeys.h"
#include "archive/zip/ZipArchive.h"

#include <algorithm>

#include <unordered_set>

namespace korvelin {

namespace {

// A block and the script it stands in, for an edit made where it stands.
struct BlockInFile {
    // Both fields are null when nothing was found; callers test only block.
    const ArenaFile* file = nullptr;
    const ArenaBlock* block = nullptr;
};

BlockInFile blockTheGameReadsIn(const FolderReading& reading, std::string_view rawMap)
{
    // Null when the game reads no block for the map. Otherwise it gives the pack, script and block
    // indexes into reading.packs.
    const ReadBlock* place = placeTheGameReads(reading, rawMap);
    if (place == nullptr)
        return {};
    const ArenaFile& file = reading.packs[place->pack].scripts.scripts[place->script].file;
    return {&file, &file.blocks[place->block]};
}

// The block an own pack keeps for a map hidden in it, when the player had
// edited it.
BlockInFile keptInOwnPack(const FolderReading& reading, std::string_view rawMap)
{
    // The first own pack in reading order that places the map as hidden, with details, gives the
    // block.
    for (const DoctorPack& pack : reading.packs) {
        if (!pack.isOwnPack())
            continue;
        const MapPlacement place = pack.scripts.place(rawMap);
        if (place.hidden && place.details) {
            const ArenaFile& file = pack.scripts.scripts[place.details->script].file;
            return {&file, &file.blocks[place.details->block]};
        }
    }
    return {};
}

BlockInFile detailsBlock(const FolderReading& reading, std::string_view rawMap)
{
    // The block the game reads comes first; a kept block is used only for a map the game reads
    // none of.
    const BlockInFile read = blockTheGameReadsIn(reading, rawMap);
    return read.block != nullptr ? read : keptInOwnPack(reading, rawMap);
}

// The maps the own packs' records keep hidden, by mapMatchKey.
std::unordered_set<std::string> hiddenInOwnPacks(const FolderReading& reading)
{
    std::unordered_set<std::string> hidden;
    for (const DoctorPack& pack : reading.packs) {
        if (!pack.isOwnPack())
            continue;
        // A pack whose record is missing or does not parse adds no names.
        const std::optional<OwnPackRecord> record = parseOwnPackRecord(pack.ownPackRecord.value_or(""));
        for (const std::string& map : record ? record->hiddenMaps : std::vector<std::string>{})
            hidden.insert(mapMatchKey(map));
    }
    return hidden;
}


// The block text Save gives an edited map: the block whose details the
// window showed, with only the values the player changed edited, so that
// keys Korvelin does not show keep their bytes; a new block without one.
std::string editedBlock(const FolderReading& reading, const LoadedMap& map, const MapRow& row)
{
    const BlockInFile found = detailsBlock(reading, latin1FromUtf8(map.name));
    // With no block to edit, a new one is written from the row alone.
    if (found.block == nullptr)
        return writeArenaBlock(map.name, row);
    // blockEdits compares asRead with row, so only the values the player changed are rewritten in
    // the found block's text.
    return editedBlockText(*found.file, *found.block, blockEdits(*found.file, *found.block, map.asRead, row));
}

} // namespace

std::unique_ptr<FolderReading> readFolderWithOwnPack(const std::filesystem::path& folder,
                                                     const std::optional<std::filesystem::path>& base)
{
    // Only a folder holding a pack named as an own pack is read whole.
    if (!ownPackAllowedIn(folder) || !mayHoldOwnPack(folder))
        return nullptr;
    // The folder is read whole only after both cheap checks pass. A failed read, or one with no
    // own pack, also gives null.
    auto reading = std::make_unique<FolderReading>(readGameFolder(folder, base));
    if (!reading->outcome || !hasOwnPack(*reading))
        return nullptr;
    return reading;
}

void judgeThroughOwnPack(const FolderReading& reading, LoadedArchive& loaded)
{
    const std::unordered_set<std::string> hidden = hiddenInOwnPacks(reading);
    // It starts true only when there are maps, so an archive with none is never counted as
    // visible.
    bool allVisible = !loaded.maps.empty();
    for (LoadedMap& map : loaded.maps) {
        const std::string raw = latin1FromUtf8(map.name);
        map.visible = blockTheGameReads(reading, raw) != nullptr;
        // A visible map is never hidden. A map the game does not read stays hidden if the load hid
        // it, or becomes hidden if an own pack's record names it.
        map.hidden = !map.visible && (map.hidden || hidden.contains(mapMatchKey(raw)));
        // This is false for every map because the own pack lists every map itself.
        map.inArenasFile = false;
        allVisible = allVisible && map.visible;
    }
    loaded.visible = allVisible;
}

void readDetailsThroughOwnPack(const FolderReading& reading, LoadedArchive& loaded, MapTable& table)
{
    // Indexes past the shorter of maps and rows are skipped.
    for (std::size_t i = 0; i < loaded.maps.size() && i < table.mapCount(); ++i) {
        const BlockInFile found = detailsBlock(reading, latin1FromUtf8(loaded.maps[i].name));
        if (found.block != nullptr)
            readBlockDetails(table.row(i), *found.block);
        // asRead is reset even when no block was found, so a later Save sees only the player's own
        // changes.
        loaded.maps[i].asRead = table.row(i);
    }
}

OwnPackSaveChanges ownPackSaveChanges(const FolderReading& reading, const LoadedArchive& loaded,
                                      const MapTable& table, const WorkFolder& workFolder)
{
    OwnPackSaveChanges save;
    for (std::size_t i = 0; i < loaded.maps.size() && i < table.mapCount(); ++i) {
        const LoadedMap& map = loaded.maps[i];
        const MapRow& row = table.row(i);
        const std::string raw = latin1FromUtf8(map.name);
        // Only script values are compared, so a changed picture alone adds no block.
        if (scriptValuesOf(row) != scriptValuesOf(map.asRead)) {
            save.changes.blocks.emplace_back(raw, editedBlock(reading, map, row));
            // Saving an edit to a hidden map brings it back.
            if (map.hidden)
                save.changes.unhide.push_back(raw);
        }
        // An empty picture, or the one the load gave, makes no new level shot.
        if (row.picture.empty() || row.picture == map.picture)
            continue;
        std::filesystem::path picture = pathOfUtf8(row.picture);
        if (picture.is_relative())
            picture = workFolder.root() / picture;
        Result<std::vector<WholeArchiveEntry>> shots = ownPackLevelShots(reading, raw, picture, workFolder.root());
        // A failed level shot is recorded with the row's index and skips only this map's picture.
        if (!shots) {
            save.copyFailures.push_back({i, row.picture, shots.whyNot()});
            continue;
        }
        for (WholeArchiveEntry& shot : *shots)
            save.changes.levelShots.push_back(std::move(shot));
    }
    return save;
}

void takeOwnPackLevelShots(const FolderReading& reading, LoadedArchive& loaded, MapTable& table,
                           const WorkFolder& workFolder)
{
    // Level shots are unpacked from the first own pack in reading order only.
    const auto own = std::find_if(reading.packs.begin(), reading.packs.end(),
                                  [](const DoctorPack& pack) { return pack.isOwnPack(); });
    if (own == reading.packs.end())
        return;
    ZipArchive zip;
    for (std::size_t i = 0; i < loaded.maps.size() && i < table.mapCount(); ++i) {
        const std::string utf8Name = loaded.lists.mapNames[i];
        // The key uses the lower-cased Latin-1 name: map "Q3DM1" gives "levelshots/q3dm1.tga".
        const std::string entryKey = "levelshots/" + asciiLowerCopy(latin1FromUtf8(utf8Name)) + ".tga";
        // The zip is opened on the first map the pack holds a shot for. If opening fails, the next
        // such map tries again.
        if (!own->holds(entryKey) || (!zip.isOpen() && !zip.open(own->place.path)))
            continue;
        const auto entry = std::find_if(zip.entries().begin(), zip.entries().end(),
                                        [&](const ZipEntry& e) { return entryLookupKey(e.name) == entryKey; });
        const auto destination = workFolder.fileFor("levelshots/", utf8Name + ".tga");
        // A missing entry, no destination, or a failed unpack leaves that map with the picture the
        // load gave.
        if (entry == zip.entries().end() || !destination || !zip.unpack(*entry, *destination, kLevelShotUnpackLimit))
            continue;
        loaded.maps[i].pictureEntry = entry->name;
        // The path is relative to the work folder and matches map.picture, so ownPackSaveChanges
        // skips this shot as unchanged.
        loaded.maps[i].picture = "levelshots/" + utf8Name + ".tga";
        table.row(i).picture = loaded.maps[i].picture;
    }
}

} // namespace korvelin
