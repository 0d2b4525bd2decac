/*
 * Holds one row of edit values per map and changes them for the window. Roster bots and known game
 * types sit in fixed slots by table index; other names and words go in kept lists, each once
 * without regard to case. Edits on a chosen map do nothing when no map is chosen or its index is
 * past the rows. Each toggle and set that would leave a row with no bot or no type puts back the
 * fallback bot or the first game type.
 */
#include "model/MapTable.h"

#include "model/FragLimit.h"
#include "files/Text.h"

#include <algorithm>

namespace korvelin {

namespace {

constexpr std::size_t kRosterSize = kBotRoster.size();
constexpr int kGameTypeCount = static_cast<int>(kGameTypes.size());

bool anyNonEmpty(const std::string* first, const std::string* last)
{
    return std::any_of(first, last, [](const std::string& slot) { return !slot.empty(); });
}

// No more players than this can be in one game, bots included; a script
// listing more (a hostile one with thousands) would make keeping words once
// cost the square of their number.
constexpr std::size_t kKeptWordLimit = 64;

// Past 64 kept words, further ones are dropped without notice; a repeat in another case keeps the
// first spelling.
void keepOnce(std::vector<std::string>& kept, std::string_view word)
{
    if (kept.size() >= kKeptWordLimit)
        return;
    const bool known = std::any_of(kept.begin(), kept.end(),
                                   [&](const std::string& k) { return equalsNoCase(k, word); });
    if (!known)
        kept.emplace_back(word);
}

} // namespace

bool MapRow::hasAnyRosterBot() const
{
    // Only slots 0 to 31 are looked at, one per roster name.
    return anyNonEmpty(bots.data(), bots.data() + kRosterSize);
}

bool MapRow::hasAnyGameType() const
{
    return anyNonEmpty(types.data(), types.data() + kGameTypeCount);
}

void MapRow::keepBot(std::string_view name)
{
    keepOnce(keptBots, name);
}

void MapRow::keepType(std::string_view word)
{
    keepOnce(keptTypes, word);
}

// Growing keeps existing rows and adds empty ones; shrinking drops rows from the end.
void MapTable::setMapCount(std::size_t count)
{
    m_rows.resize(count);
}

void MapTable::clearCells()
{
    for (auto& row : m_rows)
        row = MapRow{};
}

// Adds the fallback bot without clearing bots already marked.
void MapTable::giveDefaults(std::size_t map, std::string_view defaultLongName)
{
    MapRow& r = row(map);
    r.longName = std::string(defaultLongName);
    r.fragLimit = "20";
    chooseFallbackBot(r);
    r.types[0] = std::string(kGameTypes[0].caption);
}

void MapTable::editLongName(std::optional<std::size_t> chosenMap, std::string_view text)
{
    if (!chosenMap || *chosenMap >= m_rows.size())
        return;
    m_rows[*chosenMap].longName = std::string(trimSpaces(text));
}

// An empty paste is ignored, and unlike a typed long name the text is stored without trimming.
void MapTable::pasteBspName(std::optional<std::size_t> chosenMap, std::string_view text)
{
    if (text.empty() || !chosenMap || *chosenMap >= m_rows.size())
        return;
    m_rows[*chosenMap].longName = std::string(text);
}

// True when no map is chosen; false keeps the old value, as when "1e10" gives "10000000000", past
// the int range. Blanks are dropped first, so "2 5" is stored as "25".
bool MapTable::editFragLimit(std::optional<std::size_t> chosenMap, std::string_view text)
{
    if (!chosenMap || *chosenMap >= m_rows.size())
        return true;
    std::string number = fragLimitNumber(text);
    if (!fragLimitFitsGame(number))
        return false;
    m_rows[*chosenMap].fragLimit = std::move(number);
    return true;
}

namespace {

// Marks or clears bot `name` in a row: a roster name by its slot, any other
// among the kept names.
void setBotChosen(MapRow& row, std::string_view name, bool marked)
{
    if (const auto k = rosterIndex(name)) {
        // A roster name is stored in the roster's spelling, whatever case it came in.
        row.bots[*k] = marked ? std::string(kBotRoster[*k]) : std::string();
        return;
    }
    // Clearing removes every kept spelling of the name, not only the first.
    if (marked)
        row.keepBot(name);
    else
        std::erase_if(row.keptBots, [&](const std::string& kept) { return equalsNoCase(kept, name); });
}

bool rowNamesBot(const MapRow& row, std::string_view name)
{
    if (const auto k = rosterIndex(name))
        return !row.bots[*k].empty();
    return std::any_of(row.keptBots.begin(), row.keptBots.end(),
                       [&](const std::string& kept) { return equalsNoCase(kept, name); });
}

} // namespace

bool MapTable::botChosen(std::size_t map, std::string_view name) const
{
    return rowNamesBot(row(map), name);
}

std::vector<std::string> MapTable::undefinedBots(std::size_t map) const
{
    std::vector<std::string> names;
    // With roster choices nothing is listed.
    if (!m_botChoices.fromGame())
        return names;
    const MapRow& r = row(map);
    for (std::size_t k = 0; k < kBotRoster.size(); ++k) {
        if (!r.bots[k].empty() && !m_botChoices.defines(kBotRoster[k]))
            names.emplace_back(kBotRoster[k]);
    }
    for (const std::string& kept : r.keptBots) {
        if (!m_botChoices.defines(kept))
            names.push_back(kept);
    }
    return names;
}

bool MapTable::hasShownBot(const MapRow& row) const
{
    // Kept names count only when the list shows the game's bots; with the roster list, a row
    // holding only kept names gets the fallback on the next toggle.
    if (m_botChoices.fromGame())
        return row.hasAnyRosterBot() || !row.keptBots.empty();
    return row.hasAnyRosterBot();
}

void MapTable::chooseFallbackBot(MapRow& row) const
{
    setBotChosen(row, m_botChoices.fallback(), true);
}

bool MapTable::toggleBot(std::optional<std::size_t> chosenMap, int k, bool marked)
{
    // k indexes the choices list, not the roster slots.
    if (k < 0 || static_cast<std::size_t>(k) >= m_botChoices.names().size())
        return false;
    return toggleBotNamed(chosenMap, m_botChoices.names()[static_cast<std::size_t>(k)], marked);
}

bool MapTable::toggleBotNamed(std::optional<std::size_t> chosenMap, std::string_view name, bool marked)
{
    if (!chosenMap || *chosenMap >= m_rows.size() || name.empty())
        return false;
    MapRow& r = m_rows[*chosenMap];
    setBotChosen(r, name, marked);
    // Returns true only when the fallback was put back; clearing the last shown bot marks the
    // fallback, even when that is the bot just cleared.
    if (hasShownBot(r))
        return false;
    // Fallback whichever mark was cleared: a map always has a bot.
    chooseFallbackBot(r);
    return true;
}

bool MapTable::toggleType(std::optional<std::size_t> chosenMap, int k, bool marked)
{
    if (!chosenMap || *chosenMap >= m_rows.size() || k < 0 || k >= kGameTypeCount)
        return false;
    MapRow& r = m_rows[*chosenMap];
    r.types[k] = marked ? std::string(kGameTypes[k].caption) : std::string();
    // True only when type 0 was put back.
    if (r.hasAnyGameType())
        return false;
    r.types[0] = std::string(kGameTypes[0].caption);
    return true;
}

void MapTable::setBots(std::size_t map, const std::vector<std::string>& names)
{
    MapRow& r = row(map);
    r.bots.fill(std::string());
    r.keptBots.clear();
    for (const auto& name : names) {
        if (name.empty())
            continue;
        if (const auto k = rosterIndex(name))
            r.bots[*k] = std::string(kBotRoster[*k]);
        else
            r.keepBot(name);
    }
    // Kept names count here whatever the choices, unlike hasShownBot.
    if (!r.hasAnyRosterBot() && r.keptBots.empty())
        chooseFallbackBot(r);
}

void MapTable::setTypes(std::size_t map, const std::vector<std::string>& words)
{
    MapRow& r = row(map);
    r.types.fill(std::string());
    r.keptTypes.clear();
    for (const auto& word : words) {
        if (word.empty())
            continue;
        // A known word is stored as the table's keyword: {"CTF", "team", "bogus"} fills slots 3
        // and 2 with "ctf" and "team" and keeps "bogus"; {"x"} alone is kept and adds no default
        // type.
        if (const auto k = gameTypeIndexOfKeyword(word))
            r.types[*k] = std::string(kGameTypes[*k].keyword);
        else
            r.keepType(word);
    }
    if (!r.hasAnyGameType() && r.keptTypes.empty())
        r.types[0] = std::string(kGameTypes[0].caption);
}

} // namespace korvelin
