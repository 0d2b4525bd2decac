/*
 * The constructor records, by pack index and lookup key, which arena scripts stood in the game's
 * and the menus' lists. nothingPushedOut refills both lists with the proposed removals and
 * additions and reports whether any recorded script would now fall past a limit. The reading is
 * held by reference and must outlive the room.
 */
#include "archive/ScriptListRoom.h"

#include "archive/PackScripts.h"
#include "model/NameKeys.h"

#include <string_view>

namespace korvelin {

namespace {

// List entries are counted without this prefix, so it is cut from each name before its length is
// taken.
constexpr std::string_view kScripts = "scripts/";

} // namespace

ScriptListRoom::ScriptListRoom(const FolderReading& reading) : m_reading(reading)
{
    for (const ListedScript& listed : reading.listed) {
        const std::string key = entryLookupKey(listed.listedName);
        if (listed.inGameList)
            m_inGameBefore.emplace(listed.pack, key);
        if (listed.inMenuList)
            m_inMenusBefore.emplace(listed.pack, key);
    }
}

bool ScriptListRoom::nothingPushedOut(const std::vector<std::unordered_set<std::string>>& removed,
                                      const std::vector<std::vector<std::string>>& added) const
{
    std::unordered_set<std::string> seen;
    std::size_t gameUsed = 0;
    std::size_t menuUsed = 0;
    bool gameFull = false;
    bool menuFull = false;
    bool lost = false;
    // As readGameFolder fills the lists: each name once without case, and
    // FS_GetFileList stops at the first name for which
    // used + length + 1 < size fails.
    const auto add = [&](std::size_t p, std::string_view name) {
        const std::string key = entryLookupKey(name);
        if (!seen.insert(key).second)
            return;
        const std::size_t length = name.size() + 1;
        const std::pair<std::size_t, std::string> at(p, key);
        // Once full, a list stays full, so later names are never counted even when short. Example:
        // a limit of 10 with 6 used and the name "ab" gives a length of 3, and 6 + 3 + 1 = 10 is
        // not below 10, so the list is full.
        gameFull = gameFull || gameUsed + length + 1 >= m_reading.limits.gameArenas;
        menuFull = menuFull || menuUsed + length + 1 >= m_reading.limits.menuArenas;
        // A name past the limit is a loss only if it stood in that list before; new names that do
        // not fit are not reported.
        if (!gameFull)
            gameUsed += length;
        else if (m_inGameBefore.contains(at))
            lost = true;
        if (!menuFull)
            menuUsed += length;
        else if (m_inMenusBefore.contains(at))
            lost = true;
    };
    for (std::size_t p = 0; p < m_reading.packs.size() && !lost; ++p) {
        const DoctorPack& pack = m_reading.packs[p];
        if (!pack.readable())
            continue;
        for (const ReadScript& script : pack.scripts.scripts) {
            if (script.kind != ScriptKind::Arena)
                continue;
            if (p < removed.size() && removed[p].contains(entryLookupKey(script.script.name)))
                continue;
            add(p, std::string_view(script.script.name).substr(kScripts.size()));
        }
        if (p < added.size()) {
            for (const std::string& name : added[p])
                add(p, std::string_view(name).substr(kScripts.size()));
        }
    }
    return !lost;
}

} // namespace korvelin
