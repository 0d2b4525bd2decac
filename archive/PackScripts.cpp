#include "archive/PackScripts.h"

#include "model/Text.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace korvelin {

namespace {

// Whether the game lists the entry as a script: under "scripts/" (no case),
// at most one folder deeper, counted by "/" only, name ending ".arena".
bool isListedArena(std::string_view name)
{
    constexpr std::string_view kScripts = "scripts/";
    if (!startsWithNoCase(name, kScripts) || !endsWithNoCase(name, ".arena"))
        return false;
    const auto depth = std::count(name.begin(), name.end(), '/');
    return depth <= 2 && name.size() > kScripts.size() && name.back() != '/';
}

} // namespace

PackScriptList packScriptsOf(const std::vector<ZipEntry>& entries)
{
    // The entry the game opens for each name: the last one of that name.
    std::unordered_map<std::string, std::uint64_t> opened;
    for (const ZipEntry& entry : entries)
        opened[gameLookupKey(entry.name)] = entry.index;
    const auto entryAt = [&](std::uint64_t index) -> const ZipEntry* {
        return index < entries.size() && entries[index].index == index ? &entries[index] : nullptr;
    };

    PackScriptList list;
    if (const auto found = opened.find(std::string(kArenasFileName)); found != opened.end()) {
        if (const ZipEntry* entry = entryAt(found->second); entry != nullptr && !entry->isFolder())
            list.arenasFile = PackScript{entry->name, entry->index};
    }
    std::unordered_set<std::string> listed;
    for (const ZipEntry& entry : entries) {
        if (isListedArena(entry.name)) {
            const std::string key = gameLookupKey(entry.name);
            if (!listed.insert(key).second)
                continue;
            const ZipEntry* target = entryAt(opened.at(key));
            if (target != nullptr)
                list.arenas.push_back(PackScript{target->name, target->index});
        } else if (!mapOfHiddenEntry(entry.name).empty()) {
            list.hidden.push_back(PackScript{entry.name, entry.index});
        }
    }
    return list;
}

std::string gameLookupKey(std::string_view entryName)
{
    std::string key = asciiLowerCopy(entryName);
    std::replace(key.begin(), key.end(), '\\', '/');
    std::replace(key.begin(), key.end(), ':', '/');
    return key;
}

std::string hiddenEntryName(std::string_view mapName)
{
    return std::string(kHiddenFolder) + latin1FromUtf8(mapName) + ".arena";
}

std::string mapOfHiddenEntry(std::string_view entryName)
{
    if (!entryName.starts_with(kHiddenFolder) || !entryName.ends_with(".arena"))
        return {};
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
    if (name.size() == 8)
        return digit <= '8';
    return name[4] == '-';
}

} // namespace korvelin
