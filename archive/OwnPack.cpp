#include "archive/OwnPack.h"

#include "archive/EngineMessages.h"
#include "archive/GameBots.h"
#include "archive/GameMemoryCeiling.h"
#include "archive/GameSearchOrder.h"
#include "archive/InstallOfFolder.h"
#include "archive/LevelShotLimit.h"
#include "archive/NewMapBlock.h"
#include "archive/OwnPackTrace.h"
#include "archive/PackScripts.h"
#include "archive/ScriptEntries.h"
#include "archive/ScriptWriting.h"
#include "archive/zip/ZipArchive.h"
#include "files/Text.h"
#include "model/ArenaScript.h"
#include "model/NameKeys.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include <unistd.h>
#include <zlib.h>

namespace korvelin {

namespace {

constexpr std::string_view kScripts = "scripts/";
constexpr std::string_view kArenasFile = "scripts/arenas.txt";
constexpr std::string_view kBotsFile = "scripts/bots.txt";
// The player's bots when their pack's bots file is replaced by the game's.
constexpr std::string_view kOwnBotList = "scripts/k.bot";
// Every entry gets this date: the same entries make the same bytes.
constexpr std::time_t kEntryDate = 946684800; // 2000-01-01

// "scripts/k1.arena", "k2" …: short, so that the names take little of the
// game's 1024-byte list.
std::string ownScriptName(std::size_t number)
{
    return std::string(kScripts) + "k" + std::to_string(number) + ".arena";
}

// An entry of a pack read again, by the name the game looks it up by (the
// last of that name, as the game opens it); none when it cannot be read.
std::optional<std::string> readEntryAgain(const std::filesystem::path& pack, std::string_view entryName)
{
    ZipArchive zip;
    if (!zip.open(pack))
        return std::nullopt;
    const std::string key = entryLookupKey(entryName);
    const ZipEntry* found = nullptr;
    for (const ZipEntry& entry : zip.entries()) {
        if (!entry.isFolder() && entryLookupKey(entry.name) == key)
            found = &entry;
    }
    std::string bytes;
    if (found == nullptr || !zip.read(*found, kScriptEntryLimit, bytes))
        return std::nullopt;
    return bytes;
}

bool isLevelShot(const ZipEntry& entry)
{
    return !entry.isFolder() && entryLookupKey(entry.folder) == "levelshots/";
}

struct PlannedBlock {
    std::string key;    // mapMatchKey
    std::string rawMap;
    std::string text;   // with its line end
};

class OwnPackPlanner {
public:
    OwnPackPlanner(const FolderReading& reading, const std::filesystem::path& folder, const OwnPackChanges& changes,
                   const std::optional<std::filesystem::path>& base)
        : m_reading(reading), m_packs(reading.packs), m_folder(folder), m_changes(changes)
    {
        std::error_code error;
        if (base)
            m_plan.record.base = std::filesystem::absolute(*base, error).lexically_normal().string();
    }

    Result<OwnPackPlan> plan()
    {
        if (FileOutcome read = readOwnPacks(); !read)
            return read;
        if (FileOutcome name = nameIsFree(); !name)
            return name;
        takeChanges();
        findSourcesReadFirst();
        keepGameLists();
        if (!m_refused)
            return m_refused;
        startCeiling();
        takeFavourites();
        takeReadBlocks();
        takeUnreadBlocks();
        findUnknownFavourites();
        if (FileOutcome room = roomForTheChanges(); !room)
            return room;
        m_plan.maps = m_blocks.size();
        writeEntries();
        compareWithCurrent();
        return std::move(m_plan);
    }

private:
    bool player(std::size_t p) const { return m_packs[p].readable() && !m_packs[p].place.context(); }

    // What the own packs hold that only they hold: the player's edits, the
    // maps hidden, the level shots set. The first pack's wins.
    FileOutcome readOwnPacks()
    {
        for (const DoctorPack& own : m_reading.ownPacks) {
            if (m_plan.path.empty()) {
                m_plan.path = own.place.path;
                m_plan.exists = true;
            } else {
                m_plan.merged.push_back(own.place.path);
            }
            const std::optional<OwnPackRecord> record = parseOwnPackRecord(own.ownPackRecord.value_or(""));
            if (record)
                takeChoices(own, *record);
            if (record && own.place.path == m_plan.path)
                m_first = record->firstMaps; // the first pack's list wins
            if (FileOutcome kept = keepLevelShots(own); !kept)
                return kept;
        }
        if (m_plan.path.empty())
            m_plan.path = m_folder / kOwnPackFileName;
        for (const DoctorPack& pack : m_packs) {
            for (const std::string& map : pack.hiddenMaps)
                m_hidden.insert(mapMatchKey(map));
        }
        return FileOutcome::success();
    }

    // A player's pack of the own pack's name (one holding maps, or a
    // record Korvelin did not write) is never written in its place.
    FileOutcome nameIsFree() const
    {
        for (const DoctorPack& pack : m_packs) {
            if (pack.place.isPack() && !pack.place.inBase && isOwnPackFileName(pack.place.fileName))
                return FileOutcome::failure(FileProblem::Failed, engine_reason::kOwnPackNameTaken);
        }
        return FileOutcome::success();
    }

    void takeChoices(const DoctorPack& own, const OwnPackRecord& record)
    {
        std::unordered_set<std::string> edited;
        for (const std::string& map : record.editedMaps)
            edited.insert(mapMatchKey(map));
        for (const ReadScript& script : own.scripts.scripts) {
            if (!script.readable())
                continue;
            for (const ArenaBlock& block : script.file.blocks) {
                const auto map = block.mapName();
                if (map && edited.contains(mapMatchKey(*map)))
                    m_edited.emplace(mapMatchKey(*map), std::make_pair(*map, typedBlockText(script.file, block)));
                else if (map && script.kind == ScriptKind::Arena)
                    m_ownBlocks.emplace(mapMatchKey(*map), typedBlockText(script.file, block));
            }
        }
        for (const std::string& map : record.hiddenMaps) {
            if (m_ownHidden.emplace(mapMatchKey(map), map).second)
                m_hidden.insert(mapMatchKey(map));
        }
    }

    // The player's changes over what the own packs held.
    void takeChanges()
    {
        for (const auto& [map, text] : m_changes.blocks) {
            m_edited[mapMatchKey(map)] = {map, withLineEnd(text)};
            m_unhidden.insert(mapMatchKey(map)); // an edit brings a hidden map back
        }
        for (const std::string& map : m_changes.unhide)
            m_unhidden.insert(mapMatchKey(map));
        for (const std::string& key : m_unhidden) {
            m_hidden.erase(key);
            m_ownHidden.erase(key);
        }
        for (const std::string& map : m_changes.hide) {
            m_hidden.insert(mapMatchKey(map));
            m_ownHidden.emplace(mapMatchKey(map), map);
        }
        for (const auto& [key, map] : m_ownHidden)
            m_plan.record.hiddenMaps.push_back(map);
        std::sort(m_plan.record.hiddenMaps.begin(), m_plan.record.hiddenMaps.end());
        takeFavouriteList();
        // A new picture replaces every picture the own pack held for the map.
        const auto stem = [](std::string_view name) {
            const std::string key = entryLookupKey(name);
            return key.substr(0, key.rfind('.'));
        };
        for (const WholeArchiveEntry& shot : m_changes.levelShots)
            std::erase_if(m_levelShots, [&](const WholeArchiveEntry& kept) { return stem(kept.name) == stem(shot.name); });
        m_levelShots.insert(m_levelShots.end(), m_changes.levelShots.begin(), m_changes.levelShots.end());
    }

    // The favourites given, else those the record held; each map once, as
    // the game compares names.
    void takeFavouriteList()
    {
        if (m_changes.first)
            m_first = *m_changes.first;
        for (const std::string& map : m_first) {
            if (m_firstIndex.emplace(mapMatchKey(map), m_firstIndex.size()).second)
                m_plan.record.firstMaps.push_back(map);
        }
    }

    // The favourites' blocks, found as every other map's are but taken
    // before them, so the ceiling cuts the rest: a first pass over the
    // same sources that only collects them, then each in the player's order.
    void takeFavourites()
    {
        if (m_firstIndex.empty())
            return;
        m_collectingFavourites = true;
        takeReadBlocks();
        takeUnreadBlocks();
        m_collectingFavourites = false;
        std::stable_sort(m_favourites.begin(), m_favourites.end(),
                         [](const Favourite& a, const Favourite& b) { return a.index < b.index; });
        for (Favourite& favourite : m_favourites)
            take(std::move(favourite.key), std::move(favourite.rawMap), std::move(favourite.text));
    }

    // Whether the pass under way takes the map: the first pass only the
    // favourites.
    bool wanted(const std::string& key) const { return !m_collectingFavourites || m_firstIndex.contains(key); }

    void findUnknownFavourites()
    {
        std::unordered_set<std::string> maps;
        for (const DoctorPack& pack : m_packs) {
            for (const std::string& map : pack.maps)
                maps.insert(mapMatchKey(map));
        }
        for (const std::string& map : m_plan.record.firstMaps) {
            if (!maps.contains(mapMatchKey(map)))
                m_plan.firstUnknown.push_back(map);
        }
    }

    // The own pack's level shots, and for the first what it holds now.
    FileOutcome keepLevelShots(const DoctorPack& own)
    {
        ZipArchive zip;
        if (FileOutcome opened = zip.open(own.place.path); !opened)
            return opened;
        if (m_current.empty())
            m_current = zip.entries();
        for (const ZipEntry& entry : zip.entries()) {
            if (!isLevelShot(entry) || !m_keptNames.insert(entryLookupKey(entry.name)).second)
                continue;
            std::string bytes;
            if (FileOutcome read = zip.read(entry, kLevelShotUnpackLimit, bytes); !read)
                return FileOutcome::failure(read.problem(), entry.name + ": " + read.reason());
            m_levelShots.push_back({entry.name, std::move(bytes)});
        }
        return FileOutcome::success();
    }

    // The first of the game's own packs holding an arenas file.
    std::optional<std::size_t> gameArenasPack() const
    {
        for (std::size_t p = 0; p < m_packs.size(); ++p) {
            if (m_packs[p].place.context() && m_packs[p].scripts.arenasFile())
                return p;
        }
        return std::nullopt;
    }

    // When a player's pack replaces the game's arenas or bots file, the own
    // pack holds the file the game reads without it (none: an empty one).
    void keepGameLists()
    {
        const std::optional<std::size_t> game = gameArenasPack();
        if (m_reading.arenasFile && player(*m_reading.arenasFile)) {
            // An empty list in its place would take the game's own maps out
            // of the menus: without the install's list nothing is written.
            if (!game || !m_packs[*game].scripts.scripts[*m_packs[*game].scripts.arenasFile()].readable()) {
                m_refused = FileOutcome::failure(FileProblem::Failed, engine_reason::kGameListNotFound);
                return;
            }
            m_arenasCopy = *m_packs[*game].scripts.scripts[*m_packs[*game].scripts.arenasFile()].bytes;
        }
        if (game) {
            const ReadScript& list = m_packs[*game].scripts.scripts[*m_packs[*game].scripts.arenasFile()];
            if (list.readable()) {
                m_gameList = &list.file;
                for (const ArenaBlock& block : list.file.blocks) {
                    if (const auto map = block.mapName())
                        m_gameListed.insert(mapMatchKey(*map));
                }
                editGameList(list);
            }
        }
        if (m_reading.botsFile && player(*m_reading.botsFile)) {
            const DoctorPack& pack = m_packs[*m_reading.botsFile];
            for (const DoctorPack& other : m_packs) {
                if (other.place.context() && other.botsFile) {
                    m_botsCopy = readEntryAgain(other.place.path, *other.botsFile);
                    break;
                }
            }
            if (!m_botsCopy) {
                m_refused = FileOutcome::failure(FileProblem::Failed, engine_reason::kGameBotsNotFound);
                return;
            }
            m_playerBots = readEntryAgain(pack.place.path, *pack.botsFile);
        }
    }

    // An edit of a map the game lists in its own arenas file goes into the
    // own pack's copy of that file, which the game then reads instead.
    void editGameList(const ReadScript& list)
    {
        std::string copy = *list.bytes;
        for (auto block = list.file.blocks.rbegin(); block != list.file.blocks.rend(); ++block) {
            const auto map = block->mapName();
            const auto edited = map ? m_edited.find(mapMatchKey(*map)) : m_edited.end();
            if (edited == m_edited.end())
                continue;
            std::string_view text = edited->second.second;
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.remove_suffix(1);
            copy.replace(block->begin, block->end - block->begin, text);
            m_editedInGameList.push_back(*map);
        }
        if (m_editedInGameList.empty())
            return;
        if (copy.size() >= kMaxArenaFileBytes)
            m_refused = FileOutcome::failure(FileProblem::Failed,
                                             "the game's list of maps would grow to " + std::to_string(copy.size())
                                                 + " bytes with the edit, and the game reads only files under 8192");
        m_arenasCopy = std::move(copy);
    }

    bool taken(const std::string& key) const { return m_takenKeys.contains(key); }

    // The game's own list counts first against what the game can hold.
    void startCeiling()
    {
        m_ceiling.emplace(m_reading.botNames.size());
        if (m_arenasCopy) {
            for (const ArenaBlock& block : parseArenaFile(*m_arenasCopy).blocks)
                m_ceiling->take(block);
        } else if (m_gameList) {
            for (const ArenaBlock& block : m_gameList->blocks)
                m_ceiling->take(block);
        }
    }

    // A map's block, in order, while the game can hold it; past that the map
    // is left out. `parsed`: the block as it stands, when `text` is its text.
    void take(std::string key, std::string rawMap, std::string text, const ArenaBlock* parsed = nullptr)
    {
        if (m_collectingFavourites) {
            // Kept as text: a block parsed from bytes read again lives no longer than this call.
            m_takenKeys.insert(key);
            const std::size_t index = m_firstIndex.at(key);
            m_favourites.push_back({index, std::move(key), std::move(rawMap), std::move(text)});
            return;
        }
        if (const auto edited = m_edited.find(key); edited != m_edited.end()) {
            text = edited->second.second;
            parsed = nullptr;
        }
        if (text.size() >= kMaxArenaFileBytes)
            return; // no script the game reads can hold it
        m_takenKeys.insert(key);
        const ArenaFile file = parsed ? ArenaFile{} : parseArenaFile(text);
        if (!parsed && file.blocks.empty())
            return;
        if (!m_ceiling->take(parsed ? *parsed : file.blocks.front())) {
            leaveOut(rawMap);
            return;
        }
        m_blocks.push_back({std::move(key), std::move(rawMap), std::move(text)});
    }

    // A map the player edits or brings back that the game could not hold
    // would lose the change without a word: the save is refused instead.
    FileOutcome roomForTheChanges() const
    {
        std::unordered_set<std::string> changed;
        for (const auto& [map, text] : m_changes.blocks)
            changed.insert(mapMatchKey(map));
        for (const std::string& map : m_changes.unhide)
            changed.insert(mapMatchKey(map));
        for (const std::string& map : m_plan.leftOut) {
            if (changed.contains(mapMatchKey(map)))
                return FileOutcome::failure(FileProblem::Failed,
                                            "the game can hold no more maps, so the map " + utf8FromLatin1(map)
                                                + " cannot be listed: hide other maps to make room");
        }
        return FileOutcome::success();
    }

    void leaveOut(const std::string& rawMap)
    {
        m_plan.leftOut.push_back(rawMap);
        m_plan.record.leftOutMaps.push_back(rawMap);
    }

    // What the game reads before the own pack, where it would be: ioquake3
    // reads a folder's loose files before its packs, and a pack or
    // ".pk3dir" whose name sorts after the own pack's comes first. Their
    // blocks stay theirs (the doctor names them), and their maps get none.
    void findSourcesReadFirst()
    {
        const std::string own = m_plan.path.filename().string();
        bool packSeen = false;
        m_readFirst.assign(m_packs.size(), false);
        for (std::size_t p = 0; p < m_packs.size(); ++p) {
            const SearchPack& place = m_packs[p].place;
            if (place.inBase)
                continue;
            if (place.kind == SourceKind::LooseFiles)
                m_readFirst[p] = !packSeen;
            else
                m_readFirst[p] = comparePackNames(place.fileName, own) > 0;
            packSeen = packSeen || place.kind == SourceKind::Pack;
        }
        for (const ListedScript& listed : m_reading.listed) {
            const ReadScript& script = m_packs[listed.pack].scripts.scripts[listed.script];
            if (!m_readFirst[listed.pack] || !script.readable())
                continue;
            for (const ArenaBlock& block : script.file.blocks) {
                if (const auto map = block.mapName())
                    m_takenKeys.insert(mapMatchKey(*map));
            }
        }
    }

    void takeBlocksOf(const ArenaFile& file)
    {
        for (const ArenaBlock& block : file.blocks) {
            const auto map = block.mapName();
            if (!map)
                continue;
            std::string key = mapMatchKey(*map);
            if (wanted(key) && !taken(key) && !m_hidden.contains(key) && !m_gameListed.contains(key))
                take(std::move(key), *map, typedBlockText(file, block), lacksType(block) ? nullptr : &block);
        }
    }

    // The blocks the game reads, in its order, the list's limits aside: a
    // player's arenas file that replaces the game's, then the listed
    // scripts (those too large for the game read again).
    void takeReadBlocks()
    {
        if (m_reading.arenasFile && player(*m_reading.arenasFile) && !m_readFirst[*m_reading.arenasFile]) {
            const DoctorPack& pack = m_packs[*m_reading.arenasFile];
            const ReadScript& file = pack.scripts.scripts[*pack.scripts.arenasFile()];
            if (file.readable())
                takeBlocksOf(file.file);
        }
        for (const ListedScript& listed : m_reading.listed) {
            if (m_readFirst[listed.pack])
                continue;
            const DoctorPack& pack = m_packs[listed.pack];
            const ReadScript& script = pack.scripts.scripts[listed.script];
            if (script.readable()) {
                takeBlocksOf(script.file);
            } else if (script.tooLarge && pack.readable()) {
                if (std::optional<std::string> bytes = readEntryAgain(pack.place.path, script.script.name))
                    takeBlocksOf(parseArenaFile(keepBytes(std::move(*bytes))));
            }
        }
    }

    const std::string& keepBytes(std::string bytes)
    {
        m_readAgain.push_back(std::make_unique<std::string>(std::move(bytes)));
        return *m_readAgain.back();
    }

    // The pack whose map file the game loads, by map key.
    std::unordered_map<std::string, std::size_t> mapOwners() const
    {
        std::unordered_map<std::string, std::size_t> owners;
        for (std::size_t p = 0; p < m_packs.size(); ++p) {
            for (const std::string& map : m_packs[p].maps)
                owners.emplace(mapMatchKey(map), p);
        }
        return owners;
    }

    // Blocks the player's packs hold where the game does not read them: an
    // arenas file another pack's replaces, a copy an earlier fix kept.
    std::unordered_map<std::string, std::pair<std::string, std::string>> unreadBlocks()
    {
        std::unordered_map<std::string, std::pair<std::string, std::string>> found;
        const auto collect = [&](const ArenaFile& file) {
            for (const ArenaBlock& block : file.blocks) {
                if (const auto map = block.mapName())
                    found.emplace(mapMatchKey(*map), std::make_pair(*map, typedBlockText(file, block)));
            }
        };
        for (std::size_t p = 0; p < m_packs.size(); ++p) {
            if (!player(p))
                continue;
            const auto file = m_packs[p].scripts.arenasFile();
            if (file && m_reading.arenasFile != p && m_packs[p].scripts.scripts[*file].readable())
                collect(m_packs[p].scripts.scripts[*file].file);
            for (const ReadScript& script : m_packs[p].scripts.scripts) {
                if (script.kind == ScriptKind::Hidden && script.readable())
                    collect(script.file); // a map Korvelin hid in its own pack, brought back
            }
            const std::vector<std::string>& names = m_packs[p].lookupNames; // sorted
            for (auto kept = std::lower_bound(names.begin(), names.end(), std::string_view("korvelin/arenas"));
                 kept != names.end() && kept->starts_with("korvelin/arenas"); ++kept) {
                if (!isKeptArenasFile(*kept))
                    continue;
                if (std::optional<std::string> bytes = readEntryAgain(m_packs[p].place.path, *kept))
                    collect(parseArenaFile(keepBytes(std::move(*bytes))));
            }
        }
        return found;
    }

    // Each map of the player's packs that nothing gave a block yet: an
    // unread block of it, else a new one (the game's own maps get none).
    void takeUnreadBlocks()
    {
        const auto owners = mapOwners();
        std::optional<std::unordered_map<std::string, std::pair<std::string, std::string>>>& unread = m_unread;
        const BotChoices bots = gameBotChoices(m_reading);
        for (std::size_t p = 0; p < m_packs.size(); ++p) {
            if (!player(p))
                continue;
            std::vector<std::string> unnamed;
            for (const std::string& map : m_packs[p].maps) {
                const std::string key = mapMatchKey(map);
                if (!wanted(key) || owners.at(key) != p || taken(key) || m_hidden.contains(key)
                    || m_gameListed.contains(key) || badMapName(map))
                    continue;
                if (!unread)
                    unread = unreadBlocks();
                if (const auto found = unread->find(key); found != unread->end())
                    take(key, found->second.first, found->second.second);
                else if (m_edited.contains(key))
                    take(key, map, std::string());
                else if (const auto kept = m_ownBlocks.find(key); kept != m_ownBlocks.end())
                    take(key, map, kept->second); // given by an earlier build: the map's own name again
                else
                    unnamed.push_back(map);
            }
            if (unnamed.empty())
                continue;
            // The smallest block costs 32 bytes: with no room for it, the
            // maps' own names need not be read.
            if (!m_ceiling->roomFor(32)) {
                for (const std::string& map : unnamed) {
                    m_takenKeys.insert(mapMatchKey(map));
                    leaveOut(map);
                }
                continue;
            }
            const auto named = inMapNames(m_packs[p], unnamed);
            for (const std::string& map : unnamed) {
                const auto inMap = named.find(map);
                take(mapMatchKey(map), map, newMapBlockText(map, inMap == named.end() ? "" : inMap->second, bots));
            }
        }
    }

    void writeScripts(EntryNamesInUse& names)
    {
        const auto textOf = [](const PlannedBlock& block) -> const std::string& { return block.text; };
        std::size_t number = 0;
        for (const auto& [begin, end] : groupUnderLimit(m_blocks, 0, textOf)) {
            std::string text;
            for (std::size_t b = begin; b < end; ++b)
                text += m_blocks[b].text;
            m_plan.entries.push_back({ownScriptName(++number), std::move(text)});
            names.add(m_plan.entries.back().name);
        }
    }

    void writeEntries()
    {
        EntryNamesInUse names;
        writeScripts(names);
        const auto add = [&](std::string_view name, std::string bytes) {
            names.add(name);
            m_plan.entries.push_back({std::string(name), std::move(bytes)});
        };
        if (m_arenasCopy)
            add(kArenasFile, *m_arenasCopy);
        if (m_botsCopy)
            add(kBotsFile, *m_botsCopy);
        if (m_playerBots)
            add(kOwnBotList, *m_playerBots);
        for (std::size_t p = 0; p < m_packs.size(); ++p) {
            if (m_readFirst[p])
                continue; // no entry of the own pack would hide it
            for (const std::string& listed : m_packs[p].scripts.listedNames) {
                const std::string name = std::string(kScripts) + listed;
                if (!names.contains(name))
                    add(name, std::string());
            }
        }
        for (const auto& [key, map] : m_ownHidden) {
            if (const auto edited = m_edited.find(key); edited != m_edited.end())
                add(hiddenEntryName(utf8FromLatin1(map)), edited->second.second);
        }
        for (WholeArchiveEntry& shot : m_levelShots)
            m_plan.entries.push_back(std::move(shot));
        writeRecord();
    }

    void writeRecord()
    {
        OwnPackRecord& record = m_plan.record;
        for (const DoctorPack& pack : m_packs) {
            // The folder's own packs: the install folder is read only when given.
            if (pack.place.isPack() && !pack.place.inBase)
                record.packs.push_back({pack.place.fileName, pack.gameChecksum});
        }
        for (const PlannedBlock& block : m_blocks) {
            if (m_edited.contains(block.key))
                record.editedMaps.push_back(block.rawMap);
        }
        for (const auto& [key, map] : m_ownHidden) {
            if (m_edited.contains(key))
                record.editedMaps.push_back(map);
        }
        record.editedMaps.insert(record.editedMaps.end(), m_editedInGameList.rbegin(), m_editedInGameList.rend());
        m_plan.entries.push_back({std::string(kOwnPackRecordEntry), ownPackRecordText(record)});
    }

    // Unchanged: one own pack holding exactly the planned entries, in order.
    void compareWithCurrent()
    {
        if (!m_plan.exists || !m_plan.merged.empty() || m_current.size() != m_plan.entries.size())
            return;
        // By name, size and CRC-32, as the pack's directory gives them.
        for (std::size_t e = 0; e < m_plan.entries.size(); ++e) {
            const ZipEntry& entry = m_current[e];
            const std::string& bytes = m_plan.entries[e].bytes;
            if (entry.name != m_plan.entries[e].name || entry.size != bytes.size()
                || entry.crc != crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())))
                return;
        }
        m_plan.unchanged = true;
    }

    const FolderReading& m_reading;
    const std::vector<DoctorPack>& m_packs;
    std::filesystem::path m_folder;
    OwnPackPlan m_plan;
    const OwnPackChanges& m_changes;
    std::optional<GameMemoryCeiling> m_ceiling;
    std::vector<ZipEntry> m_current; // the first own pack's entries
    std::unordered_map<std::string, std::string> m_ownBlocks; // key -> block text the own pack holds
    FileOutcome m_refused = FileOutcome::success(); // why the changes cannot be made
    std::unordered_set<std::string> m_hidden;     // every map hidden, by key
    std::map<std::string, std::string> m_ownHidden; // hidden in the own pack: key -> raw map
    std::unordered_set<std::string> m_unhidden;
    std::unordered_map<std::string, std::pair<std::string, std::string>> m_edited; // key -> raw map, block text
    std::unordered_set<std::string> m_keptNames;
    std::vector<WholeArchiveEntry> m_levelShots;
    std::optional<std::string> m_arenasCopy;
    std::optional<std::string> m_botsCopy;
    std::optional<std::string> m_playerBots;
    const ArenaFile* m_gameList = nullptr;
    std::unordered_set<std::string> m_gameListed;
    std::vector<std::string> m_editedInGameList; // raw maps, last first
    std::unordered_set<std::string> m_takenKeys;
    std::vector<bool> m_readFirst; // by pack: read before the own pack
    std::vector<PlannedBlock> m_blocks;
    std::vector<std::unique_ptr<std::string>> m_readAgain; // bytes blocks were parsed from
    std::optional<std::unordered_map<std::string, std::pair<std::string, std::string>>> m_unread; // unreadBlocks()
    struct Favourite {
        std::size_t index; // in the player's list
        std::string key;
        std::string rawMap;
        std::string text;
    };
    std::vector<std::string> m_first;                        // raw, as given or recorded
    std::unordered_map<std::string, std::size_t> m_firstIndex; // key -> place in the list
    std::vector<Favourite> m_favourites;
    bool m_collectingFavourites = false;
};

} // namespace

bool ownPackAllowedIn(const std::filesystem::path& folder)
{
    const std::string name = asciiLowerCopy(folderOwnName(folder));
    return name == "baseq3" || name == "baseoa";
}

Result<OwnPackPlan> planOwnPack(const FolderReading& reading, const std::filesystem::path& folder,
                                const OwnPackChanges& changes, const std::optional<std::filesystem::path>& base)
{
    return OwnPackPlanner(reading, folder, changes, base).plan();
}

FolderReading readForOwnPack(const std::filesystem::path& folder, std::optional<std::filesystem::path>& base,
                             GameEngine engine, const DoctorProgress& progress)
{
    FolderReadOptions options;
    options.engine = engine;
    options.setOwnPacksAside = true;
    if (!base) {
        if (const std::optional<FolderInstall> found = installOfFolder(folder))
            base = found->base;
    }
    FolderReading reading = readGameFolder(folder, base, progress, options);
    if (base || !reading.outcome || reading.ownPacks.empty())
        return reading;
    const std::optional<OwnPackRecord> record = parseOwnPackRecord(reading.ownPacks.front().ownPackRecord.value_or(""));
    if (!record || record->base.empty() || !std::filesystem::is_directory(record->base)
        || baseOverlapsFolder(folder, record->base))
        return reading;
    base = std::filesystem::path(record->base);
    return readGameFolder(folder, base, progress, options);
}

namespace {

// Every pack of the player's folder the plan was made from is still the
// file read. One being written (a download) or unreadable gave the plan
// nothing to rely on, and a download must not stop the build.
FileOutcome packsStillAsRead(const FolderReading& reading)
{
    for (const DoctorPack& pack : reading.packs) {
        if (!pack.place.isPack() || pack.place.inBase || !pack.readable() || pack.beingWritten)
            continue;
        if (fingerprintOf(pack.place.path) != pack.fingerprint)
            return FileOutcome::failure(FileProblem::ChangedOnDisk, engine_reason::kFolderChangedWhilePlanned);
    }
    return FileOutcome::success();
}

// The own packs merged into the first, each under its commit lock and only
// while it is still the file read.
FileOutcome removeMergedOwnPacks(const FolderReading& reading)
{
    for (std::size_t o = 1; o < reading.ownPacks.size(); ++o) {
        const DoctorPack& own = reading.ownPacks[o];
        CommitLock lock;
        if (FileOutcome locked = lock.acquire(own.fingerprint.device, own.fingerprint.inode, ZipUpdate::kLockWait);
            !locked)
            return locked;
        if (!checkStillAsLoaded(own.place.path, own.fingerprint))
            continue; // changed since: no longer the copy that was merged
        if (::unlink(own.place.path.c_str()) != 0 && errno != ENOENT)
            return failureFromErrno(errno, "cannot remove the other own pack");
    }
    return FileOutcome::success();
}

} // namespace

FileOutcome writeOwnPack(const FolderReading& reading, const OwnPackPlan& plan, const OwnPackObserver& observe)
{
    if (plan.unchanged)
        return FileOutcome::success();
    Result<std::string> bytes = wholeArchiveBytes(plan.entries, kEntryDate);
    if (!bytes)
        return bytes.whyNot();
    CommitLock folderLock;
    if (FileOutcome locked = lockOwnPackFolder(plan.path.parent_path(), folderLock); !locked)
        return locked;
    if (FileOutcome same = packsStillAsRead(reading); !same)
        return same;
    if (observe)
        observe(OwnPackStep::Checked);
    const std::optional<FileFingerprint> loaded =
        plan.exists ? std::optional<FileFingerprint>(reading.ownPacks.front().fingerprint) : std::nullopt;
    const CommitObserver written = [&](CommitPoint point, int) {
        if (observe && point == CommitPoint::BeforeSwap)
            observe(OwnPackStep::Written);
    };
    if (FileOutcome put = writeWholeArchive(plan.path, loaded, *bytes, written); !put)
        return put;
    rememberOwnPack(plan.path.parent_path());
    return removeMergedOwnPacks(reading);
}

bool folderChangedWhilePlanned(const FileOutcome& outcome)
{
    return !outcome && outcome.reason() == engine_reason::kFolderChangedWhilePlanned;
}

bool hasOwnPack(const FolderReading& reading)
{
    return std::any_of(reading.packs.begin(), reading.packs.end(), [](const DoctorPack& pack) { return pack.isOwnPack(); });
}

const ReadBlock* placeTheGameReads(const FolderReading& reading, std::string_view rawMap)
{
    const std::string key = mapMatchKey(rawMap);
    for (const auto& [mapKey, place] : reading.blocks) {
        if (mapKey == key)
            return &place;
    }
    return nullptr;
}

const ArenaBlock* blockTheGameReads(const FolderReading& reading, std::string_view rawMap)
{
    const ReadBlock* place = placeTheGameReads(reading, rawMap);
    return place ? &reading.packs[place->pack].scripts.scripts[place->script].file.blocks[place->block] : nullptr;
}

const DoctorPack* packTheGameReadsFrom(const FolderReading& reading, std::string_view rawMap)
{
    const ReadBlock* place = placeTheGameReads(reading, rawMap);
    return place ? &reading.packs[place->pack] : nullptr;
}

bool mayHoldOwnPack(const std::filesystem::path& folder)
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (isOwnPackFileName(it->path().filename().string()))
            return true;
    }
    return false;
}

const ArenaBlock* ownPackBlockOf(const DoctorPack& own, std::string_view rawMap)
{
    for (const ReadScript& script : own.scripts.scripts) {
        if (script.kind != ScriptKind::Arena || !script.readable())
            continue;
        for (const ArenaBlock& block : script.file.blocks) {
            if (block.names(rawMap))
                return &block;
        }
    }
    return nullptr;
}

Result<OwnPackPlan> saveIntoOwnPack(const std::filesystem::path& folder, std::optional<std::filesystem::path> base,
                                    const OwnPackChanges& changes, GameEngine engine)
{
    for (int attempt = 1;; ++attempt) {
        const FolderReading reading = readForOwnPack(folder, base, engine);
        if (!reading.outcome)
            return reading.outcome;
        Result<OwnPackPlan> saved = saveIntoOwnPack(reading, folder, base, changes);
        if (saved || !folderChangedWhilePlanned(saved.whyNot()) || attempt == kOwnPackPlanTries)
            return saved;
    }
}

Result<OwnPackPlan> saveIntoOwnPack(const FolderReading& reading, const std::filesystem::path& folder,
                                    const std::optional<std::filesystem::path>& base, const OwnPackChanges& changes)
{
    Result<OwnPackPlan> plan = planOwnPack(reading, folder, changes, base);
    if (!plan)
        return plan;
    if (FileOutcome written = writeOwnPack(reading, *plan); !written)
        return written;
    return plan;
}

} // namespace korvelin
