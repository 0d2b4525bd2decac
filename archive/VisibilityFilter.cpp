#include "archive/VisibilityFilter.h"

#include "archive/OwnPack.h"
#include "files/CleanPath.h"
#include "files/Text.h"

#include <optional>
#include <unordered_map>

#include "archive/ArchiveFolder.h"
#include "archive/PackRecordFile.h"
#include "model/ScriptTokenizer.h"

#include <algorithm>

#include <optional>
#include <system_error>

namespace korvelin {

namespace {

// What the filter needs of a pack, kept in the cache (PackRecordFile.h):
// the same for both choices.
struct FilterRecord {
    bool hasMaps = false; // loaded with at least one map
    bool visible = false;
    std::string firstLongName; // UTF-8
};

std::string filterRecordBytes(const FilterRecord& record)
{
    RecordWriter out;
    out.flag(record.hasMaps);
    out.flag(record.visible);
    out.text(record.firstLongName);
    return out.take();
}

std::optional<FilterRecord> filterRecordFrom(std::string_view bytes)
{
    RecordReader in(bytes);
    FilterRecord record;
    record.hasMaps = in.flag();
    record.visible = in.flag();
    record.firstLongName = in.text();
    if (!in.ok() || !in.atEnd())
        return std::nullopt;
    return record;
}

// A record's ceiling when the cache file is read: two flags and the long
// name, which is one word of a script (kMaxTokenBytes, each byte at most two
// in UTF-8) or the name given to a map without one.
std::uint64_t mostFilterRecordBytes(std::string_view defaultLongName)
{
    return 2 + 10 + std::max<std::uint64_t>(2 * kMaxTokenBytes, defaultLongName.size());
}

// Records depend on the program and, through the long name a map without
// details gets, on the language.
std::string filterCacheKey(const std::filesystem::path& folder, std::string_view defaultLongName)
{
    std::error_code error;
    const std::filesystem::path full = std::filesystem::weakly_canonical(folder, error);
    return std::string("korvelin ") + std::string(programVersion()) + "\nfilter pass\nfolder "
        + (error ? folder.string() : full.string()) + "\nno name " + std::string(defaultLongName) + "\n";
}

} // namespace

bool filterKeeps(const LoadedArchive& filterPassLoad, VisibilityChoice choice)
{
    if (filterPassLoad.status != LoadStatus::Loaded || filterPassLoad.maps.empty())
        return false;
    return filterPassLoad.visible == (choice == VisibilityChoice::Visible);
}

std::vector<KeptArchive> filterFolder(const std::filesystem::path& folder, VisibilityChoice choice,
                                      std::string_view defaultLongName)
{
    return filterFolderWithUnread(folder, choice, defaultLongName).kept;
}

FilterWalk filterFolderWithUnread(const std::filesystem::path& folder, VisibilityChoice choice,
                                  std::string_view defaultLongName, const std::optional<std::filesystem::path>& base)
{
    return filterArchivesWithUnread(folder, archiveListNames(folder), choice, defaultLongName, {}, base);
}

namespace {

// In a folder with Korvelin's own pack the menus show what the game reads
// there, not what each pack's own scripts say: a pack counts as visible
// when the game reads a block for each of its maps, and its first map's
// long name is the one read.
class OwnPackView {
public:
    OwnPackView(const std::filesystem::path& folder, const std::optional<std::filesystem::path>& base)
    {
        if (!mayHoldOwnPack(folder))
            return;
        // The filter writes nothing and says nothing of downloads still
        // being written: it need not ask each pack whether one is.
        FolderReadOptions options;
        options.askWriters = false;
        m_reading = readGameFolder(folder, base, {}, options);
        if (!m_reading->outcome || !hasOwnPack(*m_reading)) {
            m_reading.reset();
            return;
        }
        for (std::size_t p = 0; p < m_reading->packs.size(); ++p)
            m_packs.emplace(m_reading->packs[p].place.fileName, p);
    }

    void judge(const std::string& name, FilterRecord& record) const
    {
        const auto found = m_reading ? m_packs.find(name) : m_packs.end();
        if (found == m_packs.end())
            return;
        const DoctorPack& pack = m_reading->packs[found->second];
        record.visible = !pack.maps.empty();
        for (const std::string& map : pack.maps)
            record.visible = record.visible && blockTheGameReads(*m_reading, map) != nullptr;
        if (const ArenaBlock* first = pack.maps.empty() ? nullptr : blockTheGameReads(*m_reading, pack.maps.front()))
            record.firstLongName = utf8FromLatin1(first->value("longname"));
    }

private:
    std::optional<FolderReading> m_reading;
    std::unordered_map<std::string, std::size_t> m_packs; // file name -> index
};

} // namespace

FilterWalk filterArchivesWithUnread(const std::filesystem::path& folder, const std::vector<std::string>& names,
                                    VisibilityChoice choice, std::string_view defaultLongName,
                                    const std::function<void()>& beforeEachArchive,
                                    const std::optional<std::filesystem::path>& base)
{
    FilterWalk walk;
    LoadOptions options;
    options.filterPass = true;
    options.defaultLongName = std::string(defaultLongName);
    MapTable table;
    PackRecordFile cache("filter", filterCacheKey(folder, defaultLongName));
    cache.load(names.size(), mostFilterRecordBytes(defaultLongName));
    const OwnPackView ownPack(folder, base);
    for (const std::string& name : names) {
        if (beforeEachArchive)
            beforeEachArchive();
        const std::filesystem::path archive =
            folder / pathOfUtf8(name);
        const std::optional<PackStamp> stamp = packStampOf(archive);
        std::optional<FilterRecord> record;
        if (const std::optional<std::string_view> kept = stamp ? cache.find(name, *stamp) : std::nullopt) {
            record = filterRecordFrom(*kept);
            if (record)
                cache.keepFound(name);
        }
        if (!record) {
            const LoadedArchive load = loadArchive(archive, options, table, nullptr);
            if (load.status == LoadStatus::Unreadable) {
                walk.unread.push_back({name, load.problem});
                continue;
            }
            record = FilterRecord{load.status == LoadStatus::Loaded && !load.maps.empty(), load.visible,
                                  load.maps.empty() ? std::string() : table.row(0).longName};
            if (stamp)
                cache.keep(name, *stamp, filterRecordBytes(*record));
        }
        ownPack.judge(name, *record);
        if (record->hasMaps && record->visible == (choice == VisibilityChoice::Visible))
            walk.kept.push_back({name, record->firstLongName});
    }
    cache.save();
    return walk;
}

} // namespace korvelin
