/*
 * Sorts a zip's entries into four lists, one addEntry call per entry, keeping each entry's path
 * (folder plus file name), its index in the archive and, for a map, its name. lists() then copies
 * them out in their report orders: maps by name, then path, without regard to case; scripts and
 * level shots by path without case; arenas files in the order they were added.
 */
#include "archive/EntryClassification.h"

#include "archive/zip/EntryName.h"
#include "files/Text.h"

#include <algorithm>

namespace korvelin {

namespace {

constexpr std::size_t kEndingLength = 4; // ".bsp", ".jpg", ".tga"

// Cuts the last four bytes whatever they are, so "q3dm1.bsp" gives "q3dm1" and "bsp" gives an
// empty name.
std::string withoutEnding(std::string_view fileName)
{
    if (fileName.size() < kEndingLength)
        return {};
    return std::string(fileName.substr(0, fileName.size() - kEndingLength));
}

bool folderIs(std::string_view folder, std::string_view upperName)
{
    // entryPathKey evens out the slashes before upper-casing, so "Maps\" and "maps/" both match
    // "MAPS/".
    return asciiUpperCopy(entryPathKey(folder)) == upperName;
}

} // namespace

std::string mapNameOfFileName(std::string_view fileName)
{
    return withoutEnding(fileName);
}

std::string bareNameOfFileName(std::string_view fileName)
{
    return withoutEnding(fileName);
}

void EntryClassifier::addEntry(std::string_view fileName, std::string_view folder, std::uint64_t index)
{
    if (fileName.empty())
        return; // a folder entry
    const std::string upperName = asciiUpperCopy(fileName);
    std::string path(folder);
    path.append(fileName);

    // The test runs on the upper-cased name, so "Q3DM1.Bsp" counts as a map too.
    if (folderIs(folder, "MAPS/") && upperName.ends_with("BSP")) {
        std::string name = mapNameOfFileName(fileName);
        if (!trimSpaces(name).empty())
            m_maps.push_back({path, std::move(name), index});
    }
    // The next two tests are independent, so "scripts/arena1.arena" lands in both the script and
    // the arenas-file lists.
    if (folderIs(folder, "SCRIPTS/") && upperName.ends_with("ARENA"))
        m_scripts.push_back({path, index});
    if (folderIs(folder, "SCRIPTS/") && upperName.starts_with("ARENA"))
        m_arenas.push_back({path, index});
    if (folderIs(folder, "LEVELSHOTS/"))
        m_levelShots.push_back({path, index});
}

EntryLists EntryClassifier::lists() const
{
    EntryLists lists;

    std::vector<MapItem> maps = m_maps;
    // A stable sort keeps entries that tie on name and path (duplicate entries) in the order they
    // were added, so their indices stay in archive order.
    std::stable_sort(maps.begin(), maps.end(), [](const MapItem& a, const MapItem& b) {
        if (const int byName = compareNoCase(a.name, b.name); byName != 0)
            return byName < 0;
        return compareNoCase(a.path, b.path) < 0;
    });
    for (const MapItem& map : maps) {
        lists.mapEntries.push_back(map.path);
        // Names are converted only after sorting, so the comparison works on the raw bytes.
        lists.mapNames.push_back(utf8FromLatin1(map.name));
        lists.mapIndices.push_back(map.index);
    }

    const auto sortedNoCase = [](std::vector<Item> items) {
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            return compareNoCase(a.path, b.path) < 0;
        });
        return items;
    };
    for (const Item& item : sortedNoCase(m_scripts)) {
        lists.scriptEntries.push_back(item.path);
        lists.scriptIndices.push_back(item.index);
    }
    for (const Item& item : m_arenas) {
        lists.arenasFileEntries.push_back(item.path);
        lists.arenasIndices.push_back(item.index);
    }
    for (const Item& item : sortedNoCase(m_levelShots)) {
        lists.levelShotEntries.push_back(item.path);
        lists.levelShotIndices.push_back(item.index);
    }
    return lists;
}

} // namespace korvelin
