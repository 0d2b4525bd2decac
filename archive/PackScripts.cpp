/*
 * Works out which entries of a pack the game reads as arena scripts, and names Korvelin's hidden
 * entries. packScriptsOf maps each lookup key to the last entry of that name and takes the arenas
 * file from that map. It then walks the entries in order, resolving each listed name to the entry
 * opened and collecting hidden entries. isGameOwnPack judges a pack's file name alone.
 */
#include "archive/PackScripts.h"

#include "files/Text.h"
#include "model/NameKeys.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace korvelin {

namespace {

} // namespace

PackScriptList packScriptsOf(const std::vector<ZipEntry>& entries)
{
    // The entry the game opens for each name: the last one of that name.
    std::unordered_map<std::string, std::uint64_t> opened;
    for (const ZipEntry& entry : entries)
        opened[entryLookupKey(entry.name)] = entry.index;
    const auto entryAt = [&](std::uint64_t index) -> const ZipEntry* {
        // An entry whose index does not match its position gives null, so a name pointing at it is
        // treated as not found.
        return index < entries.size() && entries[index].index == index ? &entries[index] : nullptr;
    };

    PackScriptList list;
    if (const auto found = opened.find(std::string(kArenasFileName)); found != opened.end()) {
        if (const ZipEntry* entry = entryAt(found->second); entry != nullptr && !entry->isFolder())
            list.arenasFile = PackScript{entry->name, entry->index};
    }
    std::unordered_set<std::string> listed;
    for (const ZipEntry& entry : entries) {
        if (auto name = listedScriptName(entry.name, ".arena")) {
            const std::string key = entryLookupKey(std::string(kScriptsFolder) + *name);
            // The key includes "scripts/" and folds case, so "X.arena" after "x.arena" adds
            // nothing.
            if (!listed.insert(key).second)
                continue;
            // The name is listed even when nothing opens under it, and it still takes room in the
            // game's list.
            list.listed.push_back(std::move(*name));
            const auto found = opened.find(key);
            const ZipEntry* target = found == opened.end() ? nullptr : entryAt(found->second);
            if (target != nullptr && !target->isFolder())
                list.arenas.push_back(PackScript{target->name, target->index});
        } else if (!mapOfHiddenEntry(entry.name).empty()) {
            list.hidden.push_back(PackScript{entry.name, entry.index});
        }
    }
    return list;
}

std::optional<std::string> listedScriptName(std::string_view entryName, std::string_view extension)
{
    constexpr std::string_view kPrefix = "scripts";
    if (!startsWithNoCase(entryName, kPrefix) || !endsWithNoCase(entryName, extension))
        return std::nullopt;
    const std::size_t lastSlash = entryName.rfind('/');
    if (lastSlash == std::string_view::npos || lastSlash < kPrefix.size())
        return std::nullopt;
    // Three "/", as in "scripts/a/b/c.arena", are deeper than the game lists.
    if (std::count(entryName.begin(), entryName.end(), '/') > 2 || entryName.size() <= kPrefix.size() + 1)
        return std::nullopt;
    return std::string(entryName.substr(kPrefix.size() + 1));
}

std::string hiddenEntryName(std::string_view mapName)
{
    return std::string(kHiddenFolder) + latin1FromUtf8(mapName) + ".arena";
}

std::string mapOfHiddenEntry(std::string_view entryName)
{
    if (!entryName.starts_with(kHiddenFolder) || !entryName.ends_with(".arena"))
        return {};
    // The 6 is the length of ".arena"; matching here keeps case, unlike the listed scripts.
    const std::string_view map =
        entryName.substr(kHiddenFolder.size(), entryName.size() - kHiddenFolder.size() - 6);
    if (map.empty() || map.find('/') != std::string_view::npos)
        return {};
    return std::string(map);
}

bool isGameOwnPack(std::string_view fileName)
{
    const std::string name = asciiLowerCopy(fileName);
    if (name.size() < 8 || !name.starts_with("pak") || !name.ends_with(".pk3"))
        return false;
    const char digit = name[3];
    if (digit < '0' || digit > '9')
        return false;
    // Exactly eight characters means "pakN.pk3", so "pak9.pk3" is not the game's own; longer names
    // need "-" right after the digit, as in "pak3-x.pk3".
    if (name.size() == 8)
        return digit <= '8';
    return name[4] == '-';
}

} // namespace korvelin
