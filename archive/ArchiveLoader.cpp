#include "archive/ArchiveLoader.h"

#include "archive/BspMapName.h"
#include "archive/DiskFile.h"
#include "archive/EntryName.h"
#include "archive/ScriptEntries.h"
#include "model/ArenaScript.h"
#include "model/Text.h"

#include <map>
#include <unordered_map>

namespace korvelin {

namespace {

// A level shot is a picture of a few hundred kilobytes; anything far larger
// is not unpacked.
constexpr std::uint64_t kLevelShotLimit = 32 * 1024 * 1024;

// Script bytes kept between reading a script for its map names and reading
// the details out of it; past this much they are read again instead.
constexpr std::size_t kScriptCacheBudget = 16 * 1024 * 1024;

// Where a map's details stand: a block of one script or arenas entry, or the
// whole of its own script.
struct DetailsPlace {
    std::size_t script = 0; // index into the scanned scripts
    std::optional<std::size_t> block; // none: the whole file
};

// One script or arenas entry, as far as matching needs it.
struct ScannedScript {
    std::string name; // raw entry path
    const ZipEntry* entry = nullptr;
    bool readable = false;
    bool namesAnyMap = false;
    std::vector<std::string> blockKeys; // per block: mapNameKey of its map, or empty
    std::optional<std::string> bytes;   // kept while within the budget
};

class Loader {
public:
    Loader(const ZipArchive& zip, LoadedArchive& loaded) : m_zip(zip), m_loaded(loaded) {}

    // Lists, own scripts, details sources, visibility, pairing by name.
    // Returns where each map's details stand.
    std::vector<std::optional<DetailsPlace>> describe(bool pairPictures);

    void readDetails(MapTable& table, const std::vector<std::optional<DetailsPlace>>& places,
                     const std::string& defaultLongName);
    void unpackPictures(const WorkFolder& work);

private:
    std::size_t scan(const std::string& name, std::uint64_t index);
    void claimOwnScripts();
    const std::string* bytesOf(ScannedScript& script);
    void notice(const std::string& entry, FileOutcome outcome)
    {
        m_loaded.notices.push_back({entry, std::move(outcome)});
    }

    const ZipArchive& m_zip;
    LoadedArchive& m_loaded;
    std::vector<ScannedScript> m_scripts; // List4 in order, then the arenas entry when apart
    std::size_t m_cached = 0;
    std::vector<std::optional<std::size_t>> m_ownScript; // per map: index into List4
    std::vector<std::optional<std::size_t>> m_shot;      // per map: index into List5
};

std::size_t Loader::scan(const std::string& name, std::uint64_t index)
{
    ScannedScript script;
    script.name = name;
    script.entry = index < m_zip.entries().size() ? &m_zip.entries()[index] : nullptr;
    std::string bytes;
    FileOutcome read = script.entry != nullptr
        ? readScriptEntry(m_zip, *script.entry, bytes)
        : FileOutcome::failure(FileProblem::Missing, "no such entry");
    if (read) {
        script.readable = true;
        const ArenaFile file = parseArenaFile(bytes);
        script.namesAnyMap = file.namesAnyMap();
        script.blockKeys.reserve(file.blocks.size());
        for (const ArenaBlock& block : file.blocks)
            script.blockKeys.push_back(block.mapName ? mapNameKey(*block.mapName) : std::string());
        if (m_cached + bytes.size() <= kScriptCacheBudget) {
            m_cached += bytes.size();
            script.bytes = std::move(bytes);
        }
    } else {
        notice(name, std::move(read));
    }
    m_scripts.push_back(std::move(script));
    return m_scripts.size() - 1;
}

const std::string* Loader::bytesOf(ScannedScript& script)
{
    if (!script.readable || script.entry == nullptr)
        return nullptr;
    if (!script.bytes) {
        std::string bytes;
        if (FileOutcome read = readScriptEntry(m_zip, *script.entry, bytes); !read) {
            notice(script.name, std::move(read));
            script.readable = false;
            return nullptr;
        }
        script.bytes = std::move(bytes);
    }
    return &*script.bytes;
}

// Each map's own script: first one whose file name is exactly
// "<map>.arena", then one that matches without regard to case; a script is
// the own script of one map only.
void Loader::claimOwnScripts()
{
    const EntryLists& lists = m_loaded.lists;
    const std::size_t mapCount = lists.Combo1.size();
    m_ownScript.assign(mapCount, std::nullopt);

    std::unordered_map<std::string, std::vector<std::size_t>> exact;
    std::unordered_map<std::string, std::vector<std::size_t>> noCase;
    for (std::size_t s = 0; s < lists.List4.size(); ++s) {
        const std::string fileName = splitEntryName(lists.List4[s]).fileName;
        exact[fileName].push_back(s);
        noCase[asciiUpperCopy(fileName)].push_back(s);
    }
    std::vector<bool> claimed(lists.List4.size(), false);
    const auto claim = [&](std::size_t map, const std::vector<std::size_t>* candidates) {
        if (candidates == nullptr || m_ownScript[map])
            return;
        for (const std::size_t s : *candidates) {
            if (!claimed[s]) {
                claimed[s] = true;
                m_ownScript[map] = s;
                return;
            }
        }
    };
    std::vector<std::string> wanted(mapCount);
    for (std::size_t i = 0; i < mapCount; ++i)
        wanted[i] = latin1FromUtf8(trimSpaces(lists.Combo1[i])) + ".arena";
    for (std::size_t i = 0; i < mapCount; ++i) {
        const auto found = exact.find(wanted[i]);
        claim(i, found == exact.end() ? nullptr : &found->second);
    }
    for (std::size_t i = 0; i < mapCount; ++i) {
        const auto found = noCase.find(asciiUpperCopy(wanted[i]));
        claim(i, found == noCase.end() ? nullptr : &found->second);
    }
}

std::vector<std::optional<DetailsPlace>> Loader::describe(bool pairPictures)
{
    EntryClassifier classifier;
    for (const ZipEntry& entry : m_zip.entries())
        classifier.VFunzip1_FileInfo(entry.fileName, entry.folder, entry.index);
    m_loaded.lists = classifier.lists();
    const EntryLists& lists = m_loaded.lists;
    m_loaded.fingerprint = m_zip.fingerprint();
    m_loaded.Label15 = !lists.List7.empty();
    m_loaded.maps.clear();
    m_loaded.visible = false;
    if (lists.Combo1.empty()) {
        m_loaded.status = LoadStatus::NoMaps;
        return {};
    }
    m_loaded.status = LoadStatus::Loaded;

    for (std::size_t s = 0; s < lists.List4.size(); ++s)
        scan(lists.List4[s], lists.scriptIndices[s]);
    // The first arenas entry, read apart when it is no script entry too.
    std::optional<std::size_t> arenas;
    if (!lists.List7.empty()) {
        for (std::size_t s = 0; s < lists.List4.size() && !arenas; ++s) {
            if (lists.scriptIndices[s] == lists.arenasIndices[0])
                arenas = s;
        }
        if (!arenas)
            arenas = scan(lists.List7[0], lists.arenasIndices[0]);
    }
    claimOwnScripts();

    // The first block naming each map among the script entries, and in the
    // arenas entry.
    std::unordered_map<std::string, DetailsPlace> inScripts;
    for (std::size_t s = 0; s < lists.List4.size(); ++s) {
        const ScannedScript& script = m_scripts[s];
        for (std::size_t b = 0; b < script.blockKeys.size(); ++b) {
            if (!script.blockKeys[b].empty())
                inScripts.try_emplace(script.blockKeys[b], DetailsPlace{s, b});
        }
    }
    std::unordered_map<std::string, DetailsPlace> inArenas;
    if (arenas) {
        const ScannedScript& script = m_scripts[*arenas];
        for (std::size_t b = 0; b < script.blockKeys.size(); ++b) {
            if (!script.blockKeys[b].empty())
                inArenas.try_emplace(script.blockKeys[b], DetailsPlace{*arenas, b});
        }
    }

    // Level shots by bare name, the first in List5's order winning.
    std::unordered_map<std::string, std::size_t> shots;
    if (pairPictures) {
        for (std::size_t p = 0; p < lists.List5.size(); ++p) {
            const std::string bare =
                asciiUpperCopy(bareNameOfFileName(splitEntryName(lists.List5[p]).fileName));
            shots.try_emplace(bare, p);
        }
    }

    std::vector<std::optional<DetailsPlace>> places(lists.Combo1.size());
    m_shot.assign(lists.Combo1.size(), std::nullopt);
    bool allVisible = true;
    for (std::size_t i = 0; i < lists.Combo1.size(); ++i) {
        LoadedMap map;
        map.entry = lists.List6[i];
        map.name = lists.Combo1[i];
        const std::string key = mapNameKey(map.name);

        if (const auto own = m_ownScript[i]) {
            map.ownScript = lists.List4[*own];
            const ScannedScript& script = m_scripts[*own];
            if (script.readable) {
                for (std::size_t b = 0; b < script.blockKeys.size() && !places[i]; ++b) {
                    if (script.blockKeys[b] == key)
                        places[i] = DetailsPlace{*own, b};
                }
                if (!places[i] && !script.namesAnyMap)
                    places[i] = DetailsPlace{*own, std::nullopt};
            }
        }
        const auto named = inScripts.find(key);
        if (!places[i] && named != inScripts.end())
            places[i] = named->second;
        if (!places[i]) {
            if (const auto found = inArenas.find(key); found != inArenas.end())
                places[i] = found->second;
        }
        if (places[i])
            map.source = m_scripts[places[i]->script].name;
        map.visible = named != inScripts.end();
        allVisible = allVisible && map.visible;

        if (pairPictures) {
            const std::string bare =
                asciiUpperCopy(mapNameOfFileName(splitEntryName(map.entry).fileName));
            if (const auto shot = shots.find(bare); shot != shots.end()) {
                map.pictureEntry = lists.List5[shot->second];
                m_shot[i] = shot->second;
            }
        }
        m_loaded.maps.push_back(std::move(map));
    }
    m_loaded.visible = allVisible;
    return places;
}

void Loader::readDetails(MapTable& table, const std::vector<std::optional<DetailsPlace>>& places,
                         const std::string& defaultLongName)
{
    // Maps by the script their details stand in, so each script is parsed once.
    std::map<std::size_t, std::vector<std::size_t>> byScript;
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (places[i])
            byScript[places[i]->script].push_back(i);
        else
            table.giveDefaults(i, defaultLongName);
    }
    for (const auto& [s, maps] : byScript) {
        const std::string* bytes = bytesOf(m_scripts[s]);
        if (bytes == nullptr) {
            for (const std::size_t i : maps) {
                table.giveDefaults(i, defaultLongName);
                m_loaded.maps[i].source.reset();
            }
            continue;
        }
        const ArenaFile file = parseArenaFile(*bytes);
        for (const std::size_t i : maps) {
            MapRow& row = table.row(i);
            if (const auto block = places[i]->block; block && *block < file.blocks.size())
                PokazSzczegoly(row, file.blocks[*block].lines);
            else
                readMapDetails(row, file, m_loaded.maps[i].name, UnnamedFile::ReadWhole);
        }
        // Done with this script: free its bytes.
        m_scripts[s].bytes.reset();
    }
}

void Loader::unpackPictures(const WorkFolder& work)
{
    std::unordered_map<std::size_t, std::string> unpacked; // List5 position -> picture path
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
        const auto destination = work.fileFor(parts.folder, utf8Name);
        const ZipEntry& entry = m_zip.entries().at(m_loaded.lists.levelShotIndices[p]);
        if (!destination) {
            notice(map.pictureEntry,
                   FileOutcome::failure(FileProblem::UnsafeName,
                                        "the entry's name may not be written to disk"));
        } else if (FileOutcome done = m_zip.unpack(entry, *destination, kLevelShotLimit); !done) {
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
    ZipEntryStream stream = zip.openEntry(entry);
    if (!stream.outcome())
        return {};
    const ByteReader read = [&](char* buffer, std::size_t capacity) {
        return stream.read(buffer, capacity);
    };
    return BspMapName(read, entry.size);
}

} // namespace

std::string LoadedArchive::fileName() const
{
    const std::u8string name = path.filename().u8string();
    return std::string(name.begin(), name.end());
}

std::string LoadedArchive::arenasEntry() const
{
    return lists.List7.empty() ? std::string() : lists.List7.front();
}

LoadedArchive loadArchive(const std::filesystem::path& archive, const LoadOptions& options,
                          MapTable& table, const WorkFolder* workFolder)
{
    LoadedArchive loaded;
    loaded.path = archive;
    table.CzyscTablice();
    table.setMapCount(0);
    const bool unpack = !options.filterPass && workFolder != nullptr;
    if (unpack) {
        // What cannot be deleted is overwritten or left unused.
        (void)workFolder->KasujLevelShots();
        (void)workFolder->KasujScripts();
        (void)workFolder->KasujMaps();
    }

    ZipArchive zip;
    if (FileOutcome opened = zip.open(archive); !opened) {
        loaded.status = LoadStatus::Unreadable;
        loaded.problem = std::move(opened);
        return loaded;
    }
    Loader loader(zip, loaded);
    const auto places = loader.describe(!options.filterPass);
    if (loaded.status != LoadStatus::Loaded)
        return loaded;

    table.setMapCount(loaded.maps.size());
    loader.readDetails(table, places, options.defaultLongName);
    if (unpack)
        loader.unpackPictures(*workFolder);
    for (std::size_t i = 0; i < loaded.maps.size(); ++i)
        table.row(i).picture = loaded.maps[i].picture;
    if (options.inMapNames && !options.filterPass) {
        // Without the in-place read's fingerprint check: this is the file just read.
        loaded.List9.clear();
        for (std::size_t i = 0; i < loaded.maps.size(); ++i) {
            std::string name = inMapNameOf(zip, zip.entries().at(loaded.lists.mapIndices[i]));
            table.row(i).bspName = name;
            loaded.List9.push_back(std::move(name));
        }
    }
    return loaded;
}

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
    loaded.List9 = std::move(names);
    return FileOutcome::success();
}

FileOutcome reopenAsLoaded(ZipArchive& zip, const LoadedArchive& loaded)
{
    if (FileOutcome opened = zip.open(loaded.path); !opened) {
        if (opened.problem() == FileProblem::Missing)
            return FileOutcome::failure(FileProblem::ChangedOnDisk,
                                        "the archive is no longer there since it was loaded");
        return opened;
    }
    if (zip.fingerprint() != loaded.fingerprint)
        return FileOutcome::failure(FileProblem::ChangedOnDisk,
                                    "the archive changed on disk since it was loaded");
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
    (void)loader.describe(true);
    for (LoadedMap& map : loaded.maps) {
        if (const auto found = pictures.find(map.entry); found != pictures.end())
            map.picture = found->second;
    }
    return FileOutcome::success();
}

} // namespace korvelin
