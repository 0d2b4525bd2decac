/*
 * Loads a zip pack of maps into a LoadedArchive and a MapTable. loadArchive opens the zip, and a
 * Loader then runs its steps in order: describe sorts the entries, reads the pack scripts and
 * places each map; readDetails fills each row; unpackPictures extracts the paired level shots; the
 * in-map names can be streamed last. describe must run first, because it sizes m_places and m_shot
 * by map index and the later steps read them. readInMapNames and describeAgain open the archive
 * again later, and reopenAsLoaded refuses a file whose fingerprint no longer matches the one from
 * the load.
 */
#include "archive/ArchiveLoader.h"

#include "archive/BspMapName.h"
#include "files/DiskFile.h"
#include "archive/EngineMessages.h"
#include "archive/zip/EntryName.h"
#include "archive/PackScriptSet.h"
#include "archive/ScriptEntries.h"
#include "model/ArenaScript.h"
#include "files/Text.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace korvelin {

namespace {

// Works on one open zip and fills one LoadedArchive, holding both by reference, so both must
// outlive the Loader.
class Loader {
public:
    Loader(const ZipArchive& zip, LoadedArchive& loaded) : m_zip(zip), m_loaded(loaded) {}

    // Lists, script placements, visibility, pairing by name.
    void describe(bool pairPictures);

    // Each map's details into `table` (sized to the maps), and into asRead.
    void readDetails(MapTable& table, const std::string& defaultLongName);
    // Unpacks each paired level shot into the work folder at most once, even when several maps
    // pair with it, and sets each map's picture path.
    void unpackPictures(const WorkFolder& work);

private:
    // Only appends; describe never clears notices, so a caller describing again clears them
    // itself, as describeAgain does.
    void notice(const std::string& entry, FileOutcome outcome)
    {
        m_loaded.notices.push_back({entry, std::move(outcome)});
    }

    const ZipArchive& m_zip;
    LoadedArchive& m_loaded;
    PackScriptSet m_scripts;
    std::vector<MapPlacement> m_places;             // per map
    // nullopt when the map has no paired shot or pairing was off.
    std::vector<std::optional<std::size_t>> m_shot; // per map: index into levelShotEntries
};

std::size_t lineOf(std::string_view bytes, std::size_t offset)
{
    return 1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + offset, '\n'));
}

void Loader::describe(bool pairPictures)
{
    EntryClassifier classifier;
    for (const ZipEntry& entry : m_zip.entries())
        classifier.addEntry(entry.fileName, entry.folder, entry.index);
    m_loaded.lists = classifier.lists();
    const EntryLists& lists = m_loaded.lists;
    // Kept so that reopenAsLoaded can later tell whether the file changed since this read.
    m_loaded.fingerprint = m_zip.fingerprint();
    m_loaded.maps.clear();
    m_loaded.scriptReports.clear();
    m_loaded.visible = false;

    m_scripts = PackScriptSet::read(m_zip);
    const auto arenas = m_scripts.arenasFile();
    m_loaded.arenasFile = arenas ? m_scripts.scripts[*arenas].script.name : std::string();
    m_loaded.hasArenasFile = arenas.has_value();
    for (const ReadScript& script : m_scripts.scripts) {
        // FileOutcome tests false on failure: each script that failed to read becomes a notice.
        if (!script.readOutcome)
            notice(script.script.name, script.readOutcome);
        if (script.tooLarge || script.file.stopsAt)
            m_loaded.scriptReports.push_back({script.script.name, script.tooLarge, script.file.stopsAt});
    }

    // With no maps it returns before m_places and m_shot are resized, and loadArchive stops before
    // the steps that read them.
    if (lists.mapNames.empty()) {
        m_loaded.status = LoadStatus::NoMaps;
        return;
    }
    m_loaded.status = LoadStatus::Loaded;

    // Level shots by bare name, the first in levelShotEntries' order winning.
    std::unordered_map<std::string, std::size_t> shots;
    if (pairPictures) {
        for (std::size_t p = 0; p < lists.levelShotEntries.size(); ++p) {
            const std::string bare =
                asciiUpperCopy(bareNameOfFileName(splitEntryName(lists.levelShotEntries[p]).fileName));
            shots.try_emplace(bare, p);
        }
    }

    // Reset to one slot per map, so a second describe leaves nothing from the first.
    m_places.assign(lists.mapNames.size(), MapPlacement{});
    m_shot.assign(lists.mapNames.size(), std::nullopt);
    bool allVisible = true;
    for (std::size_t i = 0; i < lists.mapNames.size(); ++i) {
        LoadedMap map;
        map.entry = lists.mapEntries[i];
        map.name = lists.mapNames[i];
        // Map names are held as UTF-8, but script blocks are matched against the raw Latin-1 name.
        const MapPlacement place = m_scripts.place(latin1FromUtf8(map.name));
        m_places[i] = place;
        if (place.details) {
            const ReadScript& script = m_scripts.scripts[place.details->script];
            map.source = script.script.name;
            map.sourceOffset = m_scripts.block(*place.details).begin;
            // sourceLine is derived from sourceOffset in the script's own bytes.
            map.sourceLine = lineOf(script.file.bytes, map.sourceOffset);
        }
        map.blocksNaming = place.blocksNaming;
        map.visible = place.visible;
        map.inArenasFile = place.inArenasFile;
        map.hidden = place.hidden;
        // A single map that does not count as visible makes the whole archive not visible.
        allVisible = allVisible && map.visible;

        if (pairPictures) {
            const std::string bare =
                asciiUpperCopy(mapNameOfFileName(splitEntryName(map.entry).fileName));
            if (const auto shot = shots.find(bare); shot != shots.end()) {
                map.pictureEntry = lists.levelShotEntries[shot->second];
                m_shot[i] = shot->second;
            }
        }
        m_loaded.maps.push_back(std::move(map));
    }
    m_loaded.visible = allVisible;
}

// The table must already have a row for every map that describe placed.
void Loader::readDetails(MapTable& table, const std::string& defaultLongName)
{
    m_loaded.defaultLongName = defaultLongName;
    for (std::size_t i = 0; i < m_places.size(); ++i) {
        if (const auto& details = m_places[i].details)
            readBlockDetails(table.row(i), m_scripts.block(*details));
        else
            table.giveDefaults(i, defaultLongName);
        // The row as filled is kept as the baseline that a save compares against.
        m_loaded.maps[i].asRead = table.row(i);
    }
}

void Loader::unpackPictures(const WorkFolder& work)
{
    // A failed unpack stores an empty path, so later maps sharing that shot get no picture and
    // raise no second notice.
    std::unordered_map<std::size_t, std::string> unpacked; // levelShotEntries position -> picture path
    for (std::size_t i = 0; i < m_loaded.maps.size(); ++i) {
        LoadedMap& map = m_loaded.maps[i];
        if (!m_shot[i])
            continue;
        const std::size_t p = *m_shot[i];
        if (const auto done = unpacked.find(p); done != unpacked.end()) {
            map.picture = done->second;
            continue;
        }
        std::string picture;
        // The copy takes the file name in UTF-8, so that the picture path,
        // which is UTF-8 text, names it.
        const EntryNameParts parts = splitEntryName(map.pictureEntry);
        const std::string utf8Name = utf8FromLatin1(parts.fileName);
        // Empty when the name may not be written under the work folder, which gives an UnsafeName
        // notice.
        const auto destination = work.fileFor(parts.folder, utf8Name);
        // levelShotIndices turns the list position into the zip entry index; at() throws if that
        // index is out of range.
        const ZipEntry& entry = m_zip.entries().at(m_loaded.lists.levelShotIndices[p]);
        if (!destination) {
            notice(map.pictureEntry,
                   FileOutcome::failure(FileProblem::UnsafeName,
                                        "the entry's name may not be written to disk"));
        } else if (FileOutcome done = m_zip.unpack(entry, *destination, kLevelShotUnpackLimit); !done) {
            notice(map.pictureEntry, std::move(done));
        } else {
            picture = "levelshots/" + utf8Name;
        }
        unpacked.emplace(p, picture);
        map.picture = picture;
    }
}

// The in-map name of one map entry, inflating it only up to its first entity.
std::string inMapNameOf(const ZipArchive& zip, const ZipEntry& entry)
{
    // Gives an empty name when the entry cannot be opened; otherwise it reads through the stream,
    // with the entry's size as the bound.
    ZipEntryStream stream = zip.openEntry(entry);
    if (!stream.outcome())
        return {};
    const ByteReader read = [&](char* buffer, std::size_t capacity) {
        return stream.read(buffer, capacity);
    };
    return bspMapName(read, entry.size);
}

} // namespace

std::string LoadedArchive::fileName() const
{
    // Copies the UTF-8 bytes of the file name into a plain std::string.
    const std::u8string name = path.filename().u8string();
    return std::string(name.begin(), name.end());
}

std::string LoadedArchive::arenasEntry() const
{
    return arenasFile;
}

LoadedArchive loadArchive(const std::filesystem::path& archive, const LoadOptions& options,
                          MapTable& table, const WorkFolder* workFolder)
{
    LoadedArchive loaded;
    loaded.path = archive;
    // The table is emptied before anything can fail, so an unreadable or mapless archive leaves it
    // with no rows.
    table.clearCells();
    table.setMapCount(0);
    // Unpacking happens only outside the filter pass and only when a work folder is given.
    const bool unpack = !options.filterPass && workFolder != nullptr;
    if (unpack) {
        // What cannot be deleted is overwritten or left unused.
        (void)workFolder->removeLevelShots();
        (void)workFolder->removeScripts();
        (void)workFolder->removeMaps();
    }

    ZipArchive zip;
    if (FileOutcome opened = zip.open(archive); !opened) {
        loaded.status = LoadStatus::Unreadable;
        loaded.problem = std::move(opened);
        return loaded;
    }
    Loader loader(zip, loaded);
    // Pictures are paired only outside the filter pass.
    loader.describe(!options.filterPass);
    // Set even when there are no maps, so describeAgain has it later.
    loaded.defaultLongName = options.defaultLongName;
    if (loaded.status != LoadStatus::Loaded)
        return loaded;

    // The table is sized before readDetails writes to the rows by index.
    table.setMapCount(loaded.maps.size());
    loader.readDetails(table, options.defaultLongName);
    if (unpack)
        loader.unpackPictures(*workFolder);
    // Rows whose map has no unpacked shot get an empty picture.
    for (std::size_t i = 0; i < loaded.maps.size(); ++i)
        table.row(i).picture = loaded.maps[i].picture;
    if (options.inMapNames && !options.filterPass) {
        // Without the in-place read's fingerprint check: this is the file just read.
        loaded.inMapNames.clear();
        for (std::size_t i = 0; i < loaded.maps.size(); ++i) {
            // mapIndices maps each map index to its zip entry.
            std::string name = inMapNameOf(zip, zip.entries().at(loaded.lists.mapIndices[i]));
            table.row(i).bspName = name;
            loaded.inMapNames.push_back(std::move(name));
        }
    }
    return loaded;
}

// Every name is read before the table or loaded is touched, so a failed reopen changes neither.
// The table only grows and never shrinks.
FileOutcome readInMapNames(LoadedArchive& loaded, MapTable& table)
{
    if (loaded.status != LoadStatus::Loaded)
        return FileOutcome::failure(FileProblem::Failed, "no archive with maps is loaded");
    ZipArchive zip;
    if (FileOutcome opened = reopenAsLoaded(zip, loaded); !opened)
        return opened;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < loaded.maps.size(); ++i)
        names.push_back(inMapNameOf(zip, zip.entries().at(loaded.lists.mapIndices[i])));
    if (table.mapCount() < names.size())
        table.setMapCount(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        table.row(i).bspName = names[i];
    loaded.inMapNames = std::move(names);
    return FileOutcome::success();
}

// A file that went missing is reported as ChangedOnDisk, the same as one whose fingerprint
// differs.
FileOutcome reopenAsLoaded(ZipArchive& zip, const LoadedArchive& loaded)
{
    if (FileOutcome opened = zip.open(loaded.path); !opened) {
        if (opened.problem() == FileProblem::Missing)
            return FileOutcome::failure(FileProblem::ChangedOnDisk,
                                        "the archive is no longer there since it was loaded");
        return opened;
    }
    if (zip.fingerprint() != loaded.fingerprint)
        return FileOutcome::failure(FileProblem::ChangedOnDisk, engine_reason::kChangedOnDisk);
    return FileOutcome::success();
}

FileOutcome describeAgain(LoadedArchive& loaded)
{
    ZipArchive zip;
    if (FileOutcome opened = zip.open(loaded.path); !opened)
        return opened;
    // The maps stay the ones loaded: keep what the load unpacked for them.
    std::unordered_map<std::string, std::string> pictures;
    for (const LoadedMap& map : loaded.maps)
        pictures.emplace(map.entry, map.picture);
    loaded.notices.clear();
    Loader loader(zip, loaded);
    loader.describe(true);
    if (loaded.status == LoadStatus::Loaded) {
        // This throwaway table lets each map's asRead show the archive as it is now written, while
        // the caller's table stays as it is.
        MapTable written;
        written.setMapCount(loaded.maps.size());
        loader.readDetails(written, loaded.defaultLongName);
    }
    for (LoadedMap& map : loaded.maps) {
        if (const auto found = pictures.find(map.entry); found != pictures.end())
            map.picture = found->second;
    }
    // Succeeds once the archive opens, even when it now has no maps.
    return FileOutcome::success();
}

} // namespace korvelin
