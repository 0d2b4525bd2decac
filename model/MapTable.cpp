#include "model/MapTable.h"

#include "model/FragLimit.h"
#include "model/Text.h"

#include <algorithm>

namespace korvelin {

namespace {

constexpr int kRosterSize = static_cast<int>(kBotRoster.size());
constexpr int kGameTypeCount = static_cast<int>(kGameTypes.size());

bool anyNonEmpty(const std::string* first, const std::string* last)
{
    return std::any_of(first, last, [](const std::string& slot) { return !slot.empty(); });
}

// No more players than this can be in one game, bots included; a script
// listing more (a hostile one with thousands) would make keeping words once
// cost the square of their number.
constexpr std::size_t kKeptWordLimit = 64;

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

void MapTable::setMapCount(std::size_t count)
{
    m_rows.resize(count);
}

void MapTable::clearCells()
{
    for (auto& row : m_rows)
        row = MapRow{};
}

void MapTable::giveDefaults(std::size_t map, std::string_view defaultLongName)
{
    MapRow& r = row(map);
    r.longName = std::string(defaultLongName);
    r.fragLimit = "20";
    r.bots[0] = std::string(kBotRoster[0]);
    r.types[0] = std::string(kGameTypes[0].caption);
}

void MapTable::editLongName(std::optional<std::size_t> chosenMap, std::string_view text)
{
    if (!chosenMap || *chosenMap >= m_rows.size())
        return;
    m_rows[*chosenMap].longName = std::string(trimSpaces(text));
}

void MapTable::pasteBspName(std::optional<std::size_t> chosenMap, std::string_view text)
{
    if (text.empty() || !chosenMap || *chosenMap >= m_rows.size())
        return;
    m_rows[*chosenMap].longName = std::string(text);
}

void MapTable::editFragLimit(std::optional<std::size_t> chosenMap, std::string_view text)
{
    if (!chosenMap || *chosenMap >= m_rows.size())
        return;
    m_rows[*chosenMap].fragLimit = fragLimitNumber(text);
}

bool MapTable::toggleBot(std::optional<std::size_t> chosenMap, int k, bool marked)
{
    if (!chosenMap || *chosenMap >= m_rows.size() || k < 0 || k >= kRosterSize)
        return false;
    MapRow& r = m_rows[*chosenMap];
    r.bots[k] = marked ? std::string(kBotRoster[k]) : std::string();
    if (r.hasAnyRosterBot())
        return false;
    // Fallback to item 0 whichever mark was cleared: a map always has a bot.
    r.bots[0] = std::string(kBotRoster[0]);
    return true;
}

bool MapTable::toggleType(std::optional<std::size_t> chosenMap, int k, bool marked)
{
    if (!chosenMap || *chosenMap >= m_rows.size() || k < 0 || k >= kGameTypeCount)
        return false;
    MapRow& r = m_rows[*chosenMap];
    r.types[k] = marked ? std::string(kGameTypes[k].caption) : std::string();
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
    if (!r.hasAnyRosterBot() && r.keptBots.empty())
        r.bots[0] = std::string(kBotRoster[0]);
}

void MapTable::setTypes(std::size_t map, const std::vector<std::string>& words)
{
    MapRow& r = row(map);
    r.types.fill(std::string());
    r.keptTypes.clear();
    for (const auto& word : words) {
        if (word.empty())
            continue;
        if (const auto k = gameTypeIndexOfKeyword(word))
            r.types[*k] = std::string(kGameTypes[*k].keyword);
        else
            r.keepType(word);
    }
    if (!r.hasAnyGameType() && r.keptTypes.empty())
        r.types[0] = std::string(kGameTypes[0].caption);
}

} // namespace korvelin
