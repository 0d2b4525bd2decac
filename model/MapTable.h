#pragma once
// The in-memory table of the loaded archive's maps: what the game's menu shows
// for each map, its picture and its in-map name. It grows with the archive.

#include "model/BotRoster.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

struct MapRow {
    std::string longName;  // the name the menus show (UTF-8)
    std::string fragLimit; // the frag limit, as typed or read
    std::string picture;   // the level shot: "", a level-shot entry path, or a full path chosen from disk
    std::string bspName;   // the name inside the map's file, when read
    std::array<std::string, kBotSlotCount> bots;   // the bots: slot k non-empty = roster bot k chosen
    std::array<std::string, kTypeSlotCount> types; // the game types: slot k non-empty = game type k chosen

    // What a script held beyond the roster and the five keywords, kept so a
    // save loses nothing: custom bots and other type words ("oneflag"), in
    // the order read.
    std::vector<std::string> keptBots;
    std::vector<std::string> keptTypes;

    bool hasAnyRosterBot() const;
    bool hasAnyGameType() const;

    // Add a word to keptBots (keptTypes) unless one equal to it without
    // regard to case is there already: a kept word is chosen or not, like a slot.
    // At most 64 words are kept (no game has more players).
    void keepBot(std::string_view name);
    void keepType(std::string_view word);
};

class MapTable {
public:
    // Sets the number of maps; new rows are empty, rows beyond the count go.
    void setMapCount(std::size_t count);
    std::size_t mapCount() const { return m_rows.size(); }

    MapRow& row(std::size_t map) { return m_rows.at(map); }
    const MapRow& row(std::size_t map) const { return m_rows.at(map); }

    // Empties every cell of every row, long name and frag limit included, so
    // nothing of one archive survives into the next.
    void clearCells();

    // The bots a player picks from, and the fallback bot (BotRoster.h);
    // the roster and Anarki until the game's own bots are given.
    void setBotChoices(BotChoices choices) { m_botChoices = std::move(choices); }
    const BotChoices& botChoices() const { return m_botChoices; }
    // Whether the map's row names bot `name` (no case).
    bool botChosen(std::size_t map, std::string_view name) const;
    // The bots the row names that the game's own bots do not define, in the
    // order a script gets them; empty without the game's bots.
    std::vector<std::string> undefinedBots(std::size_t map) const;

    // The details of a map the archive has no script for: long name
    // `defaultLongName` (the window's no-name text), frag limit "20", the
    // fallback bot, type "Free for all". Other cells keep their values.
    void giveDefaults(std::size_t map, std::string_view defaultLongName);

    // Edits of the chosen map; `chosenMap` empty (no map chosen) or out of
    // range means the edit is ignored.
    void editLongName(std::optional<std::size_t> chosenMap, std::string_view text); // trims spaces
    void pasteBspName(std::optional<std::size_t> chosenMap, std::string_view text); // only when text is not empty; not trimmed
    // The frag-limit number rule. A number the game cannot read (its whole
    // part beyond a 32-bit int) is refused: false, and the row keeps its value.
    bool editFragLimit(std::optional<std::size_t> chosenMap, std::string_view text);

    // The toggle rule for the user's own mark of bot (type) item k. Returns
    // true when the fallback set its item (the bot choices' fallback index,
    // item 0 for types), which the caller must then mark. A bot item k is the
    // bot choices' name k; toggleBotNamed marks any name, one the game does
    // not define too. The fallback comes when no bot the list shows is left:
    // with the game's bots every bot the row names is shown, without them
    // only the roster's.
    bool toggleBot(std::optional<std::size_t> chosenMap, int k, bool marked);
    bool toggleBotNamed(std::optional<std::size_t> chosenMap, std::string_view name, bool marked);
    bool toggleType(std::optional<std::size_t> chosenMap, int k, bool marked);

    // Sets the map's marks to exactly `names` (`words`): roster names (no case)
    // and keywords fill the slots, anything else is kept as written. When
    // nothing at all results, the toggle rule's fallback applies.
    void setBots(std::size_t map, const std::vector<std::string>& names);
    void setTypes(std::size_t map, const std::vector<std::string>& words);

private:
    bool hasShownBot(const MapRow& row) const;
    void chooseFallbackBot(MapRow& row) const;

    std::vector<MapRow> m_rows;
    BotChoices m_botChoices = BotChoices::roster();
};

} // namespace korvelin
