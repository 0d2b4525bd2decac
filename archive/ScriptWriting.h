#pragma once
// How Korvelin writes arena scripts into packs, one way for a save and for
// fix: the line end it adds, names for new scripts and for an arenas file
// kept out of the game's sight, and blocks gathered into as few scripts as
// the game's size limit allows.

#include "model/ArenaScript.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace korvelin {

// What ends a line Korvelin writes. The game's tokenizer reads any line
// end; Korvelin has always written this one, so a pack's scripts stay alike.
inline constexpr std::string_view kScriptLineEnd = "\r\n";

// `text`, with a line end after it when it has none.
std::string withLineEnd(std::string text);

// Whether an entry is an arenas file a save or fix kept out of the game's
// sight: "korvelin/arenas.txt" or "korvelin/arenas-<n>.txt", in any case.
bool isKeptArenasFile(std::string_view entryName);

// The names of a pack's entries (or of a folder's), compared as the game
// compares them, and new names that clash with none of them.
class EntryNamesInUse {
public:
    EntryNamesInUse() = default;
    template <typename Entries>
    explicit EntryNamesInUse(const Entries& entries)
    {
        for (const auto& entry : entries)
            add(entry.name);
    }

    bool contains(std::string_view entryName) const;
    void add(std::string_view entryName);
    void remove(std::string_view entryName);

    // "scripts/<map>.arena" for a map name (UTF-8), else "<map>-2", "-3" …;
    // the name is then in use.
    std::string takeScriptName(std::string_view utf8MapName);
    // "korvelin/arenas.txt", else "korvelin/arenas-2.txt" …; then in use.
    std::string takeKeptArenasFileName();

private:
    std::unordered_set<std::string> m_keys;
};

// How far, from `from`, the texts of `items` (`textOf(item)`) can follow
// `used` bytes in one script the game reads whole: the index after the last
// that fits.
template <typename Items, typename TextOf>
std::size_t fitUnderLimit(std::size_t used, const Items& items, std::size_t from, TextOf textOf)
{
    while (from < items.size() && used + textOf(items[from]).size() < kMaxArenaFileBytes)
        used += textOf(items[from++]).size();
    return from;
}

// The items from `from` on gathered in order into as few scripts as the
// limit allows: [begin, end) of each. An item too large alone gets a script
// of its own (which the game will ignore: callers check).
template <typename Items, typename TextOf>
std::vector<std::pair<std::size_t, std::size_t>> groupUnderLimit(const Items& items, std::size_t from, TextOf textOf)
{
    std::vector<std::pair<std::size_t, std::size_t>> groups;
    while (from < items.size()) {
        const std::size_t begin = from;
        from = fitUnderLimit(textOf(items[begin]).size(), items, begin + 1, textOf);
        groups.emplace_back(begin, from);
    }
    return groups;
}

} // namespace korvelin
