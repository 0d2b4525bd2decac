#include "archive/FolderDoctor.h"

#include "archive/DoctorPackReading.h"
#include "archive/EngineMessages.h"
#include "archive/EngineZone.h"
#include "archive/FolderEntrySource.h"
#include "archive/GameJpeg.h"
#include "archive/PackRecordFile.h"
#include "archive/PackScripts.h"
#include "archive/ScriptEntries.h"
#include "archive/UnwrittenSources.h"
#include "archive/zip/OpenWriters.h"
#include "archive/zip/PackChecksum.h"
#include "archive/LevelShotLimit.h"
#include "archive/OwnPackRecord.h"
#include "archive/OwnPackRemoval.h"
#include "archive/OwnPackTrace.h"
#include "model/AddedBots.h"
#include "model/ArenaScript.h"
#include "files/SortedByPlace.h"
#include "files/Text.h"
#include "model/NameKeys.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace korvelin {

namespace {

// MAX_QPATH: the game cannot open a path this long ("maps/<map>.bsp").
constexpr std::size_t kMaxGamePath = 64;

constexpr std::string_view kScripts = "scripts/";

bool isInFolder(const ZipEntry& entry, std::string_view folder)
{
    return !entry.isFolder() && entryLookupKey(entry.folder) == folder;
}

// The "name" values of a bots file's blocks, as written.
std::vector<std::string> botNamesOf(std::string_view bytes)
{
    std::vector<std::string> names;
    const ArenaFile file = parseArenaFile(bytes);
    for (const ArenaBlock& block : file.blocks) {
        if (const InfoString::Pair* pair = block.info.find("name"))
            names.emplace_back(pair->value);
    }
    return names;
}

void addBotNames(FolderReading& reading, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        reading.bots.push_back(asciiUpperCopy(name));
        reading.botNames.push_back(name);
    }
}

// The bot names a bots entry defines; none when the game ignores it.
std::optional<std::vector<std::string>> readBotsEntry(const EntrySource& zip, const ZipEntry& entry)
{
    if (entry.size >= kMaxBotsFileBytes)
        return std::nullopt;
    std::string bytes;
    if (!zip.read(entry, kScriptEntryLimit, bytes) || bytes.size() >= kMaxBotsFileBytes)
        return std::nullopt;
    return botNamesOf(bytes);
}

// What one look over a pack's directory finds for the doctor.
struct PackSurvey {
    std::vector<std::string> botLists; // listed ".bot" names, in order, each once
    std::unordered_map<std::string, const ZipEntry*> opened; // the entry the game opens by a name
    std::unordered_map<std::string, const ZipEntry*> levelShots; // lower-case file name
    const ZipEntry* botsFile = nullptr;
};

PackSurvey surveyEntries(const std::vector<ZipEntry>& entries, DoctorPack& pack)
{
    PackSurvey survey;
    std::unordered_set<std::string> seenMaps;
    std::unordered_set<std::string> seenBots;
    for (const ZipEntry& entry : entries) {
        std::string key = entryLookupKey(entry.name);
        if (!entry.isFolder() && lookedUpAcrossFolder(key))
            pack.lookupNames.push_back(key);
        if (isInFolder(entry, "maps/") && endsWithNoCase(entry.fileName, ".bsp")
            && entry.fileName.size() > 4) {
            const std::string name = entry.fileName.substr(0, entry.fileName.size() - 4);
            if (seenMaps.insert(asciiUpperCopy(name)).second)
                pack.maps.push_back(name);
        } else if (key == "scripts/bots.txt") {
            survey.botsFile = &entry; // the game opens the last of that name
        } else if (auto listed = listedScriptName(entry.name, ".bot")) {
            if (seenBots.insert(entryLookupKey(*listed)).second)
                survey.botLists.push_back(std::move(*listed));
        } else if (isInFolder(entry, "levelshots/")) {
            survey.levelShots[asciiLowerCopy(entry.fileName)] = &entry;
        }
        survey.opened[std::move(key)] = &entry; // the last of a name
    }
    std::sort(pack.lookupNames.begin(), pack.lookupNames.end());
    pack.lookupNames.erase(std::unique(pack.lookupNames.begin(), pack.lookupNames.end()), pack.lookupNames.end());
    pack.lookupNames.shrink_to_fit();
    return survey;
}

// The bots of the pack's bots file and listed ".bot" files. Each listed
// name opens "scripts/<name>"; one this pack does not hold still takes its
// room in the list.
void readPackBots(const EntrySource& zip, PackSurvey& survey, DoctorPack& pack, PackBots& bots)
{
    for (std::string& name : survey.botLists) {
        const auto target = survey.opened.find(entryLookupKey(std::string(kScripts) + name));
        std::optional<std::vector<std::string>> names;
        if (target != survey.opened.end() && !target->second->isFolder())
            names = readBotsEntry(zip, *target->second);
        bots.listed.emplace_back(std::move(name), names.value_or(std::vector<std::string>{}));
    }
    if (survey.botsFile != nullptr && !survey.botsFile->isFolder()) {
        pack.botsFile = survey.botsFile->name;
        bots.botsFile = readBotsEntry(zip, *survey.botsFile).value_or(std::vector<std::string>{});
    }
}

// The record that makes a pack Korvelin's own (OwnPack.h).
void readOwnPackRecord(const EntrySource& zip, const PackSurvey& survey, DoctorPack& pack)
{
    const auto record = survey.opened.find(std::string(kOwnPackRecordEntry));
    std::string bytes;
    if (record != survey.opened.end() && !record->second->isFolder()
        && zip.read(*record->second, kScriptEntryLimit, bytes))
        pack.ownPackRecord = std::move(bytes);
}

// The renderer tries ".tga" before ".jpg" (R_FindImageFile); a JPG the
// game would pick is judged as the game's loader would take it.
void judgeLevelShots(const EntrySource& zip, const PackSurvey& survey, DoctorPack& pack)
{
    for (const std::string& map : pack.maps) {
        const std::string bare = asciiLowerCopy(map);
        if (survey.levelShots.contains(bare + ".tga"))
            continue;
        const auto jpg = survey.levelShots.find(bare + ".jpg");
        if (jpg == survey.levelShots.end())
            continue;
        std::string bytes;
        const FileOutcome read = zip.read(*jpg->second, kLevelShotUnpackLimit, bytes);
        const JpegJudgement judged = read ? judgeGameJpeg(bytes) : JpegJudgement{JpegVerdict::NotShown, read.reason()};
        if (judged.verdict == JpegVerdict::NotShown)
            pack.badJpegs.emplace_back(map, judged.reason);
        else if (judged.verdict == JpegVerdict::ShownWithFlaw)
            pack.flawedJpegs.emplace_back(map, judged.reason);
    }
}

DoctorPack readPack(const SearchPack& place, PackBots& bots, bool askWriters)
{
    DoctorPack pack;
    pack.place = place;
    ZipArchive archive;
    FolderEntrySource folder;
    pack.outcome = place.isPack() ? archive.open(place.path) : folder.open(place.path);
    pack.beingWritten = askWriters && !place.context() && openForWriting(place.path);
    if (!pack.outcome) {
        if (pack.beingWritten)
            pack.outcome = FileOutcome::failure(FileProblem::Failed, engine_reason::kBeingWritten);
        return pack;
    }
    const ZipEntrySource archiveSource(archive);
    const EntrySource& zip = place.isPack() ? static_cast<const EntrySource&>(archiveSource) : folder;
    pack.fingerprint = zip.fingerprint();
    const std::vector<ZipEntry>& entries = zip.entries();
    pack.entryCount = entries.size();
    pack.entryNameBytes = engineNameBytes(entries);
    pack.scripts = PackScriptSet::read(zip);
    for (const ReadScript& script : pack.scripts.scripts) {
        pack.scriptSizes.push_back(entries.at(script.script.index).size);
        if (script.kind == ScriptKind::Hidden)
            pack.hiddenMaps.push_back(mapOfHiddenEntry(script.script.name));
    }
    if (place.isPack())
        pack.gameChecksum = gamePackChecksum(entries);
    PackSurvey survey = surveyEntries(entries, pack);
    readOwnPackRecord(zip, survey, pack);
    readPackBots(zip, survey, pack, bots);
    if (!place.context())
        judgeLevelShots(zip, survey, pack);
    return pack;
}

std::string utf8(std::string_view raw)
{
    return utf8FromLatin1(raw);
}

// Whether `fix` writes the pack at all: never one another program is
// writing or whose file lies outside the folder, and only when it can read
// again every script it may change (it leaves the pack whole otherwise):
// one the doctor could not read, or one too large for the game that is
// also over the size Korvelin reads, leaves it as it is.
bool fixWritesPack(const DoctorPack& pack)
{
    if (pack.beingWritten || pack.place.outsideFolder)
        return false;
    for (std::size_t s = 0; s < pack.scripts.scripts.size(); ++s) {
        const ReadScript& script = pack.scripts.scripts[s];
        if (script.kind == ScriptKind::Hidden || script.readable())
            continue;
        if (!script.tooLarge || pack.scriptSizes.at(s) > kScriptEntryLimit)
            return false;
    }
    return true;
}

// Grouped by pack as the archive list orders names, then a stable order.
// Thousands of problems are sorted by place, and each moved once.
std::vector<FolderProblem> inReportOrder(std::vector<FolderProblem> problems)
{
    return stableSortedByPlace(std::move(problems), [](const FolderProblem& a, const FolderProblem& b) {
        const int byPack = compareNoCase(a.archive, b.archive);
        if (byPack != 0)
            return byPack < 0;
        if (a.archive != b.archive)
            return a.archive < b.archive;
        return std::tie(a.kind, a.map, a.entry, a.other) < std::tie(b.kind, b.map, b.entry, b.other);
    });
}

// What the doctor's cache records depend on besides each pack: the
// program, the folders (a pack of the install folder is read for context
// only, its level shots unjudged) and the engine's search order.
PackReadingSetup doctorReadingSetup(const std::filesystem::path& folder,
                                    const std::optional<std::filesystem::path>& base, GameEngine engine)
{
    std::error_code error;
    const auto absolute = [&](const std::filesystem::path& path) {
        const std::filesystem::path full = std::filesystem::weakly_canonical(path, error);
        return error ? path.string() : full.string();
    };
    PackReadingSetup setup;
    setup.cacheKey = std::string("korvelin ") + std::string(programVersion()) + "\nfolder " + absolute(folder)
        + "\nbase " + (base ? absolute(*base) : std::string("-")) + "\nengine "
        + (engine == GameEngine::Quake3e ? "quake3e" : "ioquake3") + "\n";
    return setup;
}

} // namespace

bool lookedUpAcrossFolder(std::string_view key)
{
    return key.starts_with("levelshots/") || (key.starts_with("maps/") && key.ends_with(".aas"))
        || (key.starts_with(kScripts) && key.ends_with(".arena")) || key.starts_with("korvelin/arenas");
}

bool DoctorPack::holds(std::string_view lookupKey) const
{
    return std::binary_search(lookupNames.begin(), lookupNames.end(), lookupKey);
}

bool DoctorPack::isOwnPack() const
{
    return carriesOwnPackRecordInPlayersFolder() && maps.empty() && isOwnPackFileName(place.fileName);
}

bool DoctorPack::carriesStrayOwnPackRecord() const
{
    return carriesOwnPackRecordInPlayersFolder() && !isOwnPack();
}

bool DoctorPack::carriesOwnPackRecordInPlayersFolder() const
{
    return ownPackRecord && place.isPack() && !place.context() && isOwnPackRecordText(*ownPackRecord);
}

bool badMapName(std::string_view raw)
{
    if (raw.empty())
        return true;
    for (const char c : raw) {
        // Info_SetValueForKey refuses a value holding "\\", ";" or '"'.
        if (isScriptBlank(c) || c == ';' || c == '"' || c == '\\')
            return true;
    }
    return std::string("maps/").size() + raw.size() + 4 >= kMaxGamePath;
}

std::string_view problemKindName(ProblemKind kind)
{
    switch (kind) {
    case ProblemKind::NotInMenus: return "not-in-menus";
    case ProblemKind::ArenasFileReplacesGameList: return "arenas-file-replaces-game-list";
    case ProblemKind::ArenasFileOverridden: return "arenas-file-overridden";
    case ProblemKind::MapListedTwice: return "map-listed-twice";
    case ProblemKind::MapInTwoPacks: return "map-in-two-packs";
    case ProblemKind::ScriptIgnoredTooLarge: return "script-ignored-too-large";
    case ProblemKind::ScriptStopsEarly: return "script-stops-early";
    case ProblemKind::ScriptListFull: return "script-list-full";
    case ProblemKind::BotsFileReplacesGameBots: return "bots-file-replaces-game-bots";
    case ProblemKind::NoBotNavigation: return "no-bot-navigation";
    case ProblemKind::UnknownBot: return "unknown-bot";
    case ProblemKind::NoLevelShot: return "no-level-shot";
    case ProblemKind::LevelShotUnreadable: return "level-shot-unreadable";
    case ProblemKind::LevelShotFlawed: return "level-shot-flawed";
    case ProblemKind::BadMapName: return "bad-map-name";
    case ProblemKind::PackBeingWritten: return "pack-being-written";
    case ProblemKind::PackUnreadable: return "pack-unreadable";
    case ProblemKind::SaveLeftover: return "save-leftover";
    case ProblemKind::NoType: return "no-type";
    case ProblemKind::OwnPackOutOfDate: return "own-pack-out-of-date";
    case ProblemKind::ReadBeforeOwnPack: return "read-before-own-pack";
    case ProblemKind::OwnPackTwice: return "own-pack-twice";
    case ProblemKind::OwnPackLeftOut: return "own-pack-full";
    case ProblemKind::OwnPackGone: return "own-pack-gone";
    case ProblemKind::StrayOwnPackRecord: return "stray-own-pack-record";
    case ProblemKind::OwnPackGameListWrong: return "own-pack-game-list";
    case ProblemKind::ZoneTooSmall: return "zone-too-small";
    }
    return "unknown";
}

bool fixMends(ProblemKind kind)
{
    switch (kind) {
    case ProblemKind::NotInMenus:
    case ProblemKind::ArenasFileReplacesGameList:
    case ProblemKind::ArenasFileOverridden:
    case ProblemKind::MapListedTwice:
    case ProblemKind::ScriptIgnoredTooLarge:
    case ProblemKind::NoType:
    case ProblemKind::OwnPackOutOfDate:
    case ProblemKind::OwnPackTwice:
    case ProblemKind::OwnPackGone:
    case ProblemKind::OwnPackGameListWrong:
        return true;
    default:
        return false;
    }
}

namespace {

// One of the game's name lists (FS_GetFileList): a name of `length` bytes
// with its end fits while used + length + 1 < size; the list stops at the
// first name that does not.
class NameList {
public:
    explicit NameList(std::size_t size) : m_size(size) {}
    bool take(std::size_t length)
    {
        if (!m_full && m_used + length + 1 < m_size) {
            m_used += length;
            return true;
        }
        m_full = true;
        return false;
    }

private:
    std::size_t m_size;
    std::size_t m_used = 0;
    bool m_full = false;
};

// The one arenas file and bots file: the first found (FS_FOpenFileRead).
void findArenasAndBotsFiles(FolderReading& reading)
{
    for (std::size_t p = 0; p < reading.packs.size(); ++p) {
        if (!reading.arenasFile && reading.packs[p].scripts.arenasFile())
            reading.arenasFile = p;
        if (!reading.botsFile && reading.packs[p].botsFile)
            reading.botsFile = p;
    }
}

// The ".arena" names in search order, each once without case
// (FS_AddFileToList), and which of them fit the game's name lists. A name
// is then opened as "scripts/<name>" from the first source holding it
// (FS_FOpenFileRead); one that no source holds took its room all the same.
void listArenaScripts(FolderReading& reading)
{
    std::unordered_map<std::string, std::pair<std::size_t, std::size_t>> holder;
    for (std::size_t p = 0; p < reading.packs.size(); ++p) {
        const DoctorPack& pack = reading.packs[p];
        for (std::size_t s = 0; s < pack.scripts.scripts.size(); ++s) {
            if (pack.scripts.scripts[s].kind == ScriptKind::Arena)
                holder.emplace(entryLookupKey(pack.scripts.scripts[s].script.name), std::make_pair(p, s));
        }
    }
    std::unordered_set<std::string> listedNames;
    NameList gameList(reading.limits.gameArenas);
    NameList menuList(reading.limits.menuArenas);
    std::size_t allNames = 0;
    for (const DoctorPack& pack : reading.packs) {
        for (const std::string& name : pack.scripts.listedNames) {
            if (!listedNames.insert(entryLookupKey(name)).second)
                continue;
            const std::size_t length = name.size() + 1;
            const bool inGame = gameList.take(length);
            const bool inMenus = menuList.take(length);
            allNames += length;
            const auto held = holder.find(entryLookupKey(std::string(kScripts) + name));
            if (held != holder.end())
                reading.listed.push_back(ListedScript{held->second.first, held->second.second, name, inGame, inMenus});
        }
    }
    reading.listBytes = allNames + 1;
}

// Every block the game reads: the arenas file's, then the listed files'.
void collectBlocks(FolderReading& reading)
{
    const auto addBlocks = [&](std::size_t p, std::size_t s) {
        const ReadScript& script = reading.packs[p].scripts.scripts[s];
        if (!script.readable())
            return;
        for (std::size_t b = 0; b < script.file.blocks.size(); ++b) {
            if (const auto map = script.file.blocks[b].mapName())
                reading.blocks.emplace_back(mapMatchKey(*map), ReadBlock{p, s, b});
        }
    };
    if (reading.arenasFile)
        addBlocks(*reading.arenasFile, *reading.packs[*reading.arenasFile].scripts.arenasFile());
    for (const ListedScript& listed : reading.listed)
        addBlocks(listed.pack, listed.script);
}

// Bots: the one bots file, then the listed ".bot" files that fit the
// game's 1024-byte list (G_LoadBots).
void collectBots(FolderReading& reading, const std::vector<PackBots>& bots)
{
    bool anyBots = false;
    if (reading.botsFile && bots[*reading.botsFile].botsFile) {
        anyBots = true;
        addBotNames(reading, *bots[*reading.botsFile].botsFile);
    }
    std::unordered_set<std::string> botFileNames;
    NameList botList(reading.limits.gameBots);
    for (const PackBots& pack : bots) {
        for (const auto& [name, names] : pack.listed) {
            if (!botFileNames.insert(entryLookupKey(name)).second || !botList.take(name.size() + 1))
                continue;
            anyBots = true;
            addBotNames(reading, names);
        }
    }
    if (anyBots && reading.bots.empty())
        reading.bots.emplace_back(); // seen, but defining none: every bot is unknown
}

// Moves Korvelin's own packs out of the search order, and their bots.
void setOwnPacksAside(FolderReading& reading, std::vector<PackBots>& bots)
{
    std::vector<DoctorPack> kept;
    std::vector<PackBots> keptBots;
    for (std::size_t p = 0; p < reading.packs.size(); ++p) {
        if (reading.packs[p].isOwnPack()) {
            reading.ownPacks.push_back(std::move(reading.packs[p]));
            continue;
        }
        kept.push_back(std::move(reading.packs[p]));
        keptBots.push_back(std::move(bots[p]));
    }
    reading.packs = std::move(kept);
    bots = std::move(keptBots);
}

} // namespace

FolderReading readGameFolder(const std::filesystem::path& folder,
                             const std::optional<std::filesystem::path>& base,
                             const DoctorProgress& progress, const FolderReadOptions& options,
                             std::stop_token stop)
{
    FolderReading reading;
    reading.folder = folder;
    reading.engine = options.engine;
    if (base && baseOverlapsFolder(folder, *base)) {
        reading.outcome = FileOutcome::failure(FileProblem::Failed, engine_reason::kBaseOverlapsFolder);
        return reading;
    }
    // What saves that died left goes first; what cannot go is reported.
    reading.leftovers = removeDeadCommitLeftovers(folder);
    finishOwnPackRemoval(folder);
    reading.game = gameOfFolder(folder, base);
    reading.limits = options.limits.value_or(listLimitsOf(reading.game));
    SearchOrder order = gameSearchOrder(folder, base, options.engine);
    if (!order.outcome) {
        reading.outcome = std::move(order.outcome);
        return reading;
    }
    PackReadingSetup setup = doctorReadingSetup(folder, base, options.engine);
    setup.askWriters = options.askWriters;
    const ReadOnePack readOne = [askWriters = options.askWriters](const SearchPack& place, PackBots& bots) {
        return readPack(place, bots, askWriters);
    };
    PackReadingResult read = readDoctorPacks(std::move(order.packs), readOne, setup, progress, stop);
    if (read.stopped) {
        reading.outcome = FileOutcome::failure(FileProblem::Failed, "the reading was stopped");
        return reading;
    }
    reading.packs = std::move(read.packs);
    reading.fromCache = read.fromCache;
    if (options.setOwnPacksAside)
        setOwnPacksAside(reading, read.bots);
    findArenasAndBotsFiles(reading);
    listArenaScripts(reading);
    collectBlocks(reading);
    collectBots(reading, read.bots);
    return reading;
}

namespace {

// The doctor's checks over one reading, one method per family of problems.
class FolderDiagnosis {
public:
    explicit FolderDiagnosis(const FolderReading& reading) : m_reading(reading), m_packs(reading.packs) {}

    std::vector<FolderProblem> run()
    {
        checkOwnPacks();
        checkArenasFiles();
        checkPackStates();
        checkListedScripts();
        checkBlocks();
        findMapOwners();
        reportLeftOut();
        std::unordered_set<std::string_view> folderEntries;
        for (const DoctorPack& pack : m_packs)
            folderEntries.insert(pack.lookupNames.begin(), pack.lookupNames.end());
        for (std::size_t p = 0; p < m_packs.size(); ++p) {
            if (!reported(p))
                continue;
            checkMapsOf(p, folderEntries);
            checkLevelShotsOf(p, folderEntries);
        }
        addUnwrittenSourceProblems(m_reading, m_problems);
        checkZone();
        return inReportOrder(std::move(m_problems));
    }

private:
    bool reported(std::size_t p) const { return m_packs[p].readable() && !m_packs[p].place.context(); }

    const ReadScript& scriptOf(std::size_t p, std::size_t s) const { return m_packs[p].scripts.scripts[s]; }

    // The game cannot start when its zone cannot hold the packs' file
    // tables (EngineZone.h): the folder's problem, which no pack written
    // mends; the command line does.
    void checkZone()
    {
        const EngineZone zone = engineZone(m_reading.engine);
        const std::optional<int> megs = zoneMegsNeeded(m_reading, zone);
        if (!megs)
            return;
        FolderProblem problem;
        problem.kind = ProblemKind::ZoneTooSmall;
        problem.archive = m_reading.folder.empty() ? std::string() : folderOwnName(m_reading.folder) + "/";
        problem.used = static_cast<std::size_t>(*megs);
        problem.capacity = static_cast<std::size_t>(zone.defaultMegs);
        m_problems.push_back(std::move(problem));
    }

    FolderProblem& add(ProblemKind kind, std::size_t p, std::string map, std::string entry)
    {
        FolderProblem problem;
        problem.kind = kind;
        problem.archive = m_packs[p].place.fileName;
        problem.map = std::move(map);
        problem.entry = std::move(entry);
        problem.fix = fixMends(kind) && fixWritesPack(m_packs[p]);
        m_problems.push_back(std::move(problem));
        return m_problems.back();
    }

    // A script the game drops as too large, or whose reading stops early.
    void checkScriptWhole(std::size_t p, std::size_t s)
    {
        const ReadScript& script = scriptOf(p, s);
        if (script.tooLarge)
            add(ProblemKind::ScriptIgnoredTooLarge, p, "", utf8(script.script.name)).capacity =
                m_packs[p].scriptSizes.at(s);
        else if (script.readable() && script.file.stopsAt)
            add(ProblemKind::ScriptStopsEarly, p, "", utf8(script.script.name));
    }

    // Arenas files: the one the game reads replaces the game's own list;
    // the others are never read.
    void checkArenasFiles()
    {
        for (std::size_t p = 0; p < m_packs.size(); ++p) {
            const auto file = m_packs[p].scripts.arenasFile();
            // The own pack's copy is the game's list; an arenas file it
            // overrides has its blocks in the own pack's scripts.
            if (!file || !reported(p) || m_packs[p].isOwnPack()
                || (m_reading.arenasFile && m_packs[*m_reading.arenasFile].isOwnPack()))
                continue;
            const ReadScript& script = scriptOf(p, *file);
            if (m_reading.arenasFile == p) {
                add(ProblemKind::ArenasFileReplacesGameList, p, "", utf8(script.script.name));
                checkScriptWhole(p, *file);
            } else {
                add(ProblemKind::ArenasFileOverridden, p, "", utf8(script.script.name)).other =
                    m_packs[*m_reading.arenasFile].place.fileName;
            }
        }
    }

    // Packs being written, what dead saves left, the bots file that
    // replaces the game's.
    void checkPackStates()
    {
        for (std::size_t p = 0; p < m_packs.size(); ++p) {
            if (reported(p) && m_packs[p].beingWritten)
                add(ProblemKind::PackBeingWritten, p, "", "");
            // FS_LoadZipFile gives up on a file unzOpen cannot open and the
            // search path goes on without it (files.c).
            else if (!m_packs[p].readable() && !m_packs[p].beingWritten && !m_packs[p].place.context())
                {
                FolderProblem& problem = add(ProblemKind::PackUnreadable, p, "", "");
                problem.other = m_packs[p].outcome.reason();
                problem.packProblem = m_packs[p].outcome.problem();
            }
        }
        for (const CommitLeftover& leftover : m_reading.leftovers) {
            FolderProblem problem;
            problem.kind = ProblemKind::SaveLeftover;
            problem.archive = leftover.archiveName;
            problem.entry = leftover.name;
            problem.other = leftover.why.reason();
            problem.capacity = leftover.size;
            m_problems.push_back(std::move(problem));
        }
        if (m_reading.botsFile && reported(*m_reading.botsFile) && !m_packs[*m_reading.botsFile].isOwnPack()) {
            const std::size_t p = *m_reading.botsFile;
            add(ProblemKind::BotsFileReplacesGameBots, p, "", utf8(*m_packs[p].botsFile));
        }
    }

    // The listed files: too large, cut short, or beyond the game's list.
    void checkListedScripts()
    {
        for (const ListedScript& listed : m_reading.listed) {
            if (!reported(listed.pack))
                continue;
            checkScriptWhole(listed.pack, listed.script);
            // The own pack's entries without blocks only hide other scripts.
            const ReadScript& script = scriptOf(listed.pack, listed.script);
            const bool blockless = script.readable() && script.file.blocks.empty();
            if (!listed.inGameList && !(m_packs[listed.pack].isOwnPack() && blockless))
                reportOutsideTheList(listed);
        }
    }

    void reportOutsideTheList(const ListedScript& listed)
    {
        const ReadScript& script = scriptOf(listed.pack, listed.script);
        std::vector<std::string> maps;
        if (script.readable()) {
            for (const ArenaBlock& block : script.file.blocks) {
                if (const auto map = block.mapName())
                    maps.push_back(utf8(*map));
            }
        }
        if (maps.empty())
            maps.emplace_back();
        for (std::string& map : maps) {
            FolderProblem& problem =
                add(ProblemKind::ScriptListFull, listed.pack, std::move(map), utf8(script.script.name));
            problem.menusLose = !listed.inMenuList;
            problem.used = m_reading.listBytes;
            problem.capacity = listed.inMenuList ? m_reading.limits.gameArenas : m_reading.limits.menuArenas;
        }
    }

    // Blocks: a map named twice, a block without a type, bots nobody defines.
    void checkBlocks()
    {
        for (std::size_t i = 0; i < m_reading.blocks.size(); ++i) {
            const auto& [key, place] = m_reading.blocks[i];
            const auto [first, isFirst] = m_firstBlock.emplace(key, i);
            if (!reported(place.pack))
                continue;
            const ReadScript& script = scriptOf(place.pack, place.script);
            const ArenaBlock& block = script.file.blocks[place.block];
            const std::string map = utf8(block.mapName().value_or(""));
            if (!isFirst) {
                add(ProblemKind::MapListedTwice, place.pack, map, utf8(script.script.name)).other =
                    m_packs[m_reading.blocks[first->second].second.pack].place.fileName;
                continue;
            }
            // The menus of the original game and of ioquake3 list a map under
            // the game types its "type" words name (q3_ui GametypeBits): none, no list.
            const std::string types = block.value("type");
            if (types == kMissingValue || types.find_first_not_of(" \t\r\n") == std::string::npos)
                add(ProblemKind::NoType, place.pack, map, utf8(script.script.name));
            checkBots(place.pack, block, map, utf8(script.script.name));
        }
    }

    void checkBots(std::size_t p, const ArenaBlock& block, const std::string& map, const std::string& entry)
    {
        const auto& known = m_reading.bots;
        if (known.empty())
            return;
        const std::string bots = block.value("bots"); // the words below are views into it
        for (const std::string_view word : botsTheGameAdds(bots)) {
            if (std::find(known.begin(), known.end(), asciiUpperCopy(word)) == known.end())
                add(ProblemKind::UnknownBot, p, map, entry).other = utf8(word);
        }
    }

    // Which pack's file the game loads for each map; a later copy is dead.
    void findMapOwners()
    {
        for (std::size_t p = 0; p < m_packs.size(); ++p) {
            for (const std::string& map : m_packs[p].maps) {
                const auto [owner, first] = m_mapOwner.emplace(mapMatchKey(map), p);
                if (!first)
                    reportMapInTwoPacks(map, owner->second, p);
            }
        }
    }

    void reportMapInTwoPacks(const std::string& map, std::size_t winner, std::size_t p)
    {
        const std::string entry = "maps/" + utf8(map) + ".bsp";
        if (reported(p)) {
            FolderProblem& problem = add(ProblemKind::MapInTwoPacks, p, utf8(map), entry);
            problem.other = m_packs[winner].place.fileName;
            problem.otherIsGameOwn = m_packs[winner].place.context();
        } else if (reported(winner) && m_packs[p].place.isPack()) {
            // The player's pack replaces one of the game's own maps (a loose
            // copy is no map of the game's).
            FolderProblem& problem = add(ProblemKind::MapInTwoPacks, winner, utf8(map), entry);
            problem.other = m_packs[p].place.fileName;
            problem.otherIsGameOwn = true;
            problem.wins = true;
        }
    }

    // Maps this pack's own arenas file or too-large scripts name: covered
    // by those files' problems.
    static std::unordered_set<std::string> coveredByOwnScripts(const DoctorPack& pack)
    {
        std::unordered_set<std::string> covered;
        for (const ReadScript& script : pack.scripts.scripts) {
            if (script.kind != ScriptKind::ArenasFile && !script.tooLarge)
                continue;
            if (script.readable()) {
                for (const ArenaBlock& block : script.file.blocks) {
                    if (const auto map = block.mapName())
                        covered.insert(mapMatchKey(*map));
                }
            } else if (script.tooLarge) {
                for (const std::string& map : pack.maps)
                    covered.insert(mapMatchKey(map)); // its blocks are unknown until split
            }
        }
        return covered;
    }

    // Each map the pack owns: its name, its place in the menus, its bot
    // navigation and its level shot (which may lie in another pack).
    void checkMapsOf(std::size_t p, const std::unordered_set<std::string_view>& folderEntries)
    {
        const DoctorPack& pack = m_packs[p];
        const std::unordered_set<std::string> coveredHere = coveredByOwnScripts(pack);
        for (const std::string& map : pack.maps) {
            const std::string key = mapMatchKey(map);
            if (m_mapOwner.at(key) != p)
                continue; // a dead copy: reported as in two packs
            const std::string name = utf8(map);
            const std::string lower = asciiLowerCopy(map);
            const bool hidden = m_ownHidden.contains(key)
                || std::any_of(pack.hiddenMaps.begin(), pack.hiddenMaps.end(),
                               [&](const std::string& h) { return mapMatchKey(h) == key; });
            const bool listed = m_firstBlock.contains(key) || hidden || coveredHere.contains(key);
            if (badMapName(map))
                add(ProblemKind::BadMapName, p, name, "maps/" + name + ".bsp");
            // A bad name is told as such alone: no block can list the map.
            // One the own pack leaves out is told with the others it leaves out.
            else if (!listed && !m_ownLeftOut.contains(key))
                add(ProblemKind::NotInMenus, p, name, "maps/" + name + ".bsp");
            if (!folderEntries.contains("maps/" + lower + ".aas"))
                add(ProblemKind::NoBotNavigation, p, name, "maps/" + name + ".aas");
            const std::string shot = "levelshots/" + lower;
            if (!folderEntries.contains(shot + ".tga") && !folderEntries.contains(shot + ".jpg")) {
                FolderProblem& problem = add(ProblemKind::NoLevelShot, p, name, "");
                for (const char* extension : {".jpeg", ".png", ".pcx", ".bmp"}) {
                    if (folderEntries.contains(shot + extension)) {
                        problem.other = extension; // only ioquake3 shows it
                        break;
                    }
                }
            }
        }
    }

    // The maps the own pack leaves out, every one `own-pack` named
    // (mapsLeftOut), the game's own among them: each under the pack whose
    // map file the game loads, else under the own pack.
    void reportLeftOut()
    {
        for (const std::string& map : m_ownLeftOutMaps) {
            const auto owner = m_mapOwner.find(mapMatchKey(map));
            const std::size_t p = owner != m_mapOwner.end() ? owner->second : *m_ownPack;
            add(ProblemKind::OwnPackLeftOut, p, utf8(map), "maps/" + utf8(map) + ".bsp");
        }
    }

    // JPG level shots the game drops or shows with a flaw, unless a TGA of
    // the same name is read first.
    void checkLevelShotsOf(std::size_t p, const std::unordered_set<std::string_view>& folderEntries)
    {
        const auto report = [&](ProblemKind kind, const std::vector<std::pair<std::string, std::string>>& shots) {
            for (const auto& [map, reason] : shots) {
                if (!folderEntries.contains("levelshots/" + asciiLowerCopy(map) + ".tga"))
                    add(kind, p, utf8(map), "levelshots/" + utf8(map) + ".jpg").other = reason;
            }
        };
        report(ProblemKind::LevelShotUnreadable, m_packs[p].badJpegs);
        report(ProblemKind::LevelShotFlawed, m_packs[p].flawedJpegs);
    }

    // Korvelin's own packs: a second one, what the game reads before the
    // first, and whether the packs it was made from are still those.
    void checkOwnPacks()
    {
        std::optional<std::size_t> first;
        for (std::size_t p = 0; p < m_packs.size(); ++p) {
            if (m_packs[p].carriesStrayOwnPackRecord())
                add(ProblemKind::StrayOwnPackRecord, p, "", std::string(kOwnPackRecordEntry));
            if (!m_packs[p].isOwnPack())
                continue;
            if (first)
                add(ProblemKind::OwnPackTwice, p, "", "").other = m_packs[*first].place.fileName;
            else
                first = p;
        }
        if (!first) {
            if (!m_reading.folder.empty() && hadOwnPack(m_reading.folder)) {
                FolderProblem problem;
                problem.kind = ProblemKind::OwnPackGone;
                problem.archive = std::string(kOwnPackFileName);
                problem.fix = true;
                m_problems.push_back(std::move(problem));
            }
            return;
        }
        for (std::size_t p = 0; p < *first; ++p) {
            const DoctorPack& pack = m_packs[p];
            if (pack.readable() && !pack.place.inBase && !pack.place.gameOwn
                && (!pack.scripts.listedNames.empty() || pack.scripts.arenasFile() || pack.botsFile))
                add(ProblemKind::ReadBeforeOwnPack, p, "", "").other = m_packs[*first].place.fileName;
        }
        const std::optional<OwnPackRecord> record = parseOwnPackRecord(*m_packs[*first].ownPackRecord);
        if (!record)
            return;
        for (const std::string& map : record->hiddenMaps)
            m_ownHidden.insert(mapMatchKey(map));
        m_ownPack = first;
        m_ownLeftOutMaps = mapsLeftOut(*record);
        for (const std::string& map : m_ownLeftOutMaps)
            m_ownLeftOut.insert(mapMatchKey(map));
        checkOwnPackSources(*first, *record);
        checkOwnPackGameList(*first);
    }

    // The own pack's copy of the game's list of maps, held where a player's
    // arenas file replaces the game's, must list every map the game's own
    // list does (an edit changes a block, never which maps there are); an
    // empty copy takes them all out of the menus. Without the install folder
    // in the reading only an empty copy can be told.
    void checkOwnPackGameList(std::size_t own)
    {
        const auto copy = m_packs[own].scripts.arenasFile();
        if (!copy)
            return;
        // One that cannot be read lists nothing to the game either.
        const ReadScript& copyRead = m_packs[own].scripts.scripts[*copy];
        const std::set<std::string> copied = copyRead.readable() ? mapKeysOf(copyRead.file) : std::set<std::string>{};
        std::optional<std::set<std::string>> game;
        for (const DoctorPack& pack : m_packs) {
            const auto list = pack.place.context() ? pack.scripts.arenasFile() : std::nullopt;
            if (list && pack.scripts.scripts[*list].readable()) {
                game = mapKeysOf(pack.scripts.scripts[*list].file);
                break;
            }
        }
        const bool lacking = game ? !std::includes(copied.begin(), copied.end(), game->begin(), game->end())
                                  : copied.empty();
        if (lacking)
            add(ProblemKind::OwnPackGameListWrong, own, "", "scripts/arenas.txt");
    }

    static std::set<std::string> mapKeysOf(const ArenaFile& file)
    {
        std::set<std::string> keys;
        for (const ArenaBlock& block : file.blocks) {
            if (const auto map = block.mapName())
                keys.insert(mapMatchKey(*map));
        }
        return keys;
    }

    // Every pack the own pack was made from, by name and the game's checksum.
    void checkOwnPackSources(std::size_t own, const OwnPackRecord& record)
    {
        std::unordered_map<std::string, std::int32_t> made;
        for (const OwnPackRecord::Pack& pack : record.packs)
            made.emplace(pack.fileName, pack.checksum);
        const auto outOfDate = [&](const std::string& name, const char* how) {
            FolderProblem& problem = add(ProblemKind::OwnPackOutOfDate, own, "", name);
            problem.other = how;
        };
        for (const DoctorPack& pack : m_packs) {
            if (!pack.place.isPack() || pack.place.inBase || pack.isOwnPack())
                continue;
            const auto found = made.find(pack.place.fileName);
            if (found == made.end())
                outOfDate(pack.place.fileName, "added");
            else if (found->second != pack.gameChecksum)
                outOfDate(pack.place.fileName, "changed");
            if (found != made.end())
                made.erase(found);
        }
        for (const OwnPackRecord::Pack& pack : record.packs) {
            if (made.contains(pack.fileName))
                outOfDate(pack.fileName, "removed");
        }
    }

    const FolderReading& m_reading;
    const std::vector<DoctorPack>& m_packs;
    std::vector<FolderProblem> m_problems;
    std::unordered_set<std::string> m_ownHidden;  // map keys the own pack hides
    std::unordered_set<std::string> m_ownLeftOut; // map keys it leaves out
    std::vector<std::string> m_ownLeftOutMaps;    // raw, as mapsLeftOut gives them
    std::optional<std::size_t> m_ownPack;         // the own pack whose record counts
    std::unordered_map<std::string, std::size_t> m_firstBlock; // map key -> first block read
    std::unordered_map<std::string, std::size_t> m_mapOwner;   // map key -> pack whose file loads
};

} // namespace

std::vector<FolderProblem> diagnoseFolder(const FolderReading& reading)
{
    return FolderDiagnosis(reading).run();
}

} // namespace korvelin
