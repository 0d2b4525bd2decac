/*
 * Line ends and new entry names for arena scripts Korvelin writes. EntryNamesInUse stores names as
 * entryLookupKey keys, so a name clashes with any other that has the same key. Its take methods
 * try numbered variants from 2 upward until a key is free, then claim it.
 */
#include "archive/ScriptWriting.h"

#include "archive/PackScripts.h"
#include "model/ArenaScriptWriter.h"
#include "model/NameKeys.h"

#include <algorithm>

namespace korvelin {

namespace {

constexpr std::string_view kKeptArenasFile = "korvelin/arenas";

} // namespace

std::string withLineEnd(std::string text)
{
    // An empty text stays empty; only a text that does not end in LF gets CR LF appended.
    if (!text.empty() && text.back() != '\n')
        text.append(kScriptLineEnd);
    return text;
}

bool isKeptArenasFile(std::string_view entryName)
{
    const std::string key = entryLookupKey(entryName);
    const std::string prefix(kKeptArenasFile);
    if (key == prefix + ".txt")
        return true;
    if (!key.starts_with(prefix + "-") || !key.ends_with(".txt"))
        return false;
    // Takes the digits between the dash and ".txt"; the 5 covers the dash plus ".txt". For
    // "korvelin/arenas-12.txt" (22 bytes, prefix 15), substr(16, 2) gives "12".
    const std::string_view number = std::string_view(key).substr(prefix.size() + 1, key.size() - prefix.size() - 5);
    return !number.empty() && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool EntryNamesInUse::contains(std::string_view entryName) const
{
    return m_keys.contains(entryLookupKey(entryName));
}

void EntryNamesInUse::add(std::string_view entryName)
{
    m_keys.insert(entryLookupKey(entryName));
}

void EntryNamesInUse::remove(std::string_view entryName)
{
    m_keys.erase(entryLookupKey(entryName));
}

std::string EntryNamesInUse::takeScriptName(std::string_view utf8MapName)
{
    std::string name = arenaScriptEntryName(utf8MapName);
    // The number goes on the map name before arenaScriptEntryName builds the entry, so a taken
    // "dm1" gives "dm1-2", then "dm1-3".
    for (int n = 2; contains(name); ++n)
        name = arenaScriptEntryName(std::string(utf8MapName) + "-" + std::to_string(n));
    add(name);
    return name;
}

std::string EntryNamesInUse::takeKeptArenasFileName()
{
    std::string name = std::string(kKeptArenasFile) + ".txt";
    for (int n = 2; contains(name); ++n)
        name = std::string(kKeptArenasFile) + "-" + std::to_string(n) + ".txt";
    add(name);
    return name;
}

} // namespace korvelin
