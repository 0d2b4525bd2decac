/*
 * Checks how MapTable edits its rows: marking and clearing bots and game types, with a fallback
 * when the last visible mark goes; text and frag-limit edits; clearing, resizing and defaults; and
 * setting bots and types from exact word lists. Each test builds a table, calls the edit methods
 * and reads the row back through chosenBots and chosenTypes, which list non-empty slots in slot
 * order. The toggle tests share ToggleCase, whose `fellBack` is the value the toggle returns. The
 * later tests pass a BotChoices built from the game's own bots, which changes both the list
 * indexes and the fallback bot.
 */
#include "model/MapTable.h"

#include "RowInspection.h"

#include <gtest/gtest.h>

using namespace korvelin;
using korvelin::test::chosenBots;
using korvelin::test::chosenTypes;
using Texts = std::vector<std::string>;

namespace {

// One row, so index 0 is the only valid map; the tests use index 1 as a map that is not there.
MapTable tableOfOneMap()
{
    MapTable table;
    table.setMapCount(1);
    return table;
}

} // namespace

struct ToggleCase {
    const char* name;
    Texts before;   // roster names (bots) or captions (types) already set by hand
    // Slot index passed to the toggle: a roster index for bots, a kGameTypes index for types.
    int item;
    // True marks the item, false clears it.
    bool marked;
    // Expected non-empty slot texts afterwards, in slot order.
    Texts after;
    // Expected return of the toggle: true when clearing left no visible mark and the fallback item
    // was marked instead.
    bool fellBack;
};

// Lets gtest print a case by its name instead of dumping its fields.
void PrintTo(const ToggleCase& c, std::ostream* os)
{
    *os << c.name;
}

class BotToggle : public testing::TestWithParam<ToggleCase> {};

TEST_P(BotToggle, FollowsTheToggleRule)
{
    const ToggleCase& c = GetParam();
    MapTable table = tableOfOneMap();
    for (const auto& name : c.before)
        table.toggleBot(0, *rosterIndex(name), true);
    // Returns false when at least one other bot stays marked, so nothing falls back.
    EXPECT_EQ(table.toggleBot(0, c.item, c.marked), c.fellBack);
    EXPECT_EQ(chosenBots(table.row(0)), c.after);
}

// Slot 23 is Sarge, 0 is Anarki and 27 is TankJr; the marked slot holds the roster's spelling, not
// the typed one. The last argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    MapTable, BotToggle,
    testing::Values(
        ToggleCase{"ClearingTheOnlySargeFallsBackToAnarki", {"Sarge"}, 23, false, {"Anarki"}, true},
        ToggleCase{"ClearingTheOnlyAnarkiMarksItAgain", {"Anarki"}, 0, false, {"Anarki"}, true},
        ToggleCase{"ClearingOneOfTwoLeavesTheOther", {"Anarki", "Sarge"}, 0, false, {"Sarge"}, false},
        ToggleCase{"MarkingStoresTheRosterSpelling", {"Anarki"}, 27, true, {"Anarki", "TankJr"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

class TypeToggle : public testing::TestWithParam<ToggleCase> {};

TEST_P(TypeToggle, FollowsTheToggleRule)
{
    const ToggleCase& c = GetParam();
    MapTable table = tableOfOneMap();
    for (const auto& caption : c.before) {
        // A caption that matches no kGameTypes entry marks nothing, so a misspelt `before` caption
        // is silently dropped.
        for (int k = 0; k < static_cast<int>(kGameTypes.size()); ++k) {
            if (kGameTypes[k].caption == caption)
                table.toggleType(0, k, true);
        }
    }
    EXPECT_EQ(table.toggleType(0, c.item, c.marked), c.fellBack);
    EXPECT_EQ(chosenTypes(table.row(0)), c.after);
}

// Slot 3 is Ctf, 1 is Tourney and 2 is Team; the fallback is slot 0, "Free for all".
INSTANTIATE_TEST_SUITE_P(
    MapTable, TypeToggle,
    testing::Values(
        ToggleCase{"ClearingTheOnlyCtfFallsBackToFreeForAll", {"Ctf"}, 3, false, {"Free for all"}, true},
        ToggleCase{"MarkingTourneyStoresItsCaption", {"Free for all"}, 1, true, {"Free for all", "Tourney"}, false},
        ToggleCase{"ClearingOneOfTwoLeavesTheOther", {"Team", "Ctf"}, 2, false, {"Ctf"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MapTable, ToggleFallbackLooksAtTheMarksTheUserSeesOnly)
{
    // Kept custom bots and type words have no mark in the lists: clearing the
    // last marked item still brings back item 0.
    MapTable table = tableOfOneMap();
    // keptBots and keptTypes get no mark in the lists, so they must not stop the fallback below.
    table.row(0).keptBots = {"Kl3sk"};
    table.row(0).keptTypes = {"oneflag"};
    table.toggleBot(0, 23, true);
    table.toggleType(0, 3, true);
    EXPECT_TRUE(table.toggleBot(0, 23, false));
    EXPECT_TRUE(table.toggleType(0, 3, false));
    EXPECT_EQ(chosenBots(table.row(0)), Texts{"Anarki"});
    EXPECT_EQ(chosenTypes(table.row(0)), Texts{"Free for all"});
}

TEST(MapTable, EditsWithoutAChosenMapAreIgnored)
{
    MapTable table = tableOfOneMap();
    const MapRow before = table.row(0);
    // An empty optional and index 1, which is past the one row, must both leave the row as it was.
    for (const std::optional<std::size_t> chosen : {std::optional<std::size_t>{}, std::optional<std::size_t>{1}}) {
        table.editLongName(chosen, "Name");
        table.pasteBspName(chosen, "Name");
        table.editFragLimit(chosen, "25");
        EXPECT_FALSE(table.toggleBot(chosen, 3, true));
        EXPECT_FALSE(table.toggleType(chosen, 3, true));
    }
    // Bot slots run 0 to 31 and type slots 0 to 4, so these indexes are one past each range.
    EXPECT_FALSE(table.toggleBot(0, 32, true)); // slot 32 has no roster bot
    EXPECT_FALSE(table.toggleType(0, 5, true)); // slot 5 has no game type
    const MapRow& after = table.row(0);
    EXPECT_EQ(after.longName, before.longName);
    EXPECT_EQ(after.fragLimit, before.fragLimit);
    EXPECT_EQ(after.bots, before.bots);
    EXPECT_EQ(after.types, before.types);
}

TEST(MapTable, TextEdits)
{
    MapTable table = tableOfOneMap();
    // Leading and trailing spaces go, but the tab stays because only spaces are trimmed.
    table.editLongName(0, "  Castle of Doom\t  ");
    EXPECT_EQ(table.row(0).longName, "Castle of Doom\t"); // only spaces are trimmed
    table.editLongName(0, "    ");
    EXPECT_EQ(table.row(0).longName, "");

    // A pasted in-map name is stored untrimmed, and an empty paste leaves the old name.
    table.pasteBspName(0, "  In-map name ");
    EXPECT_EQ(table.row(0).longName, "  In-map name ");
    table.pasteBspName(0, "");
    EXPECT_EQ(table.row(0).longName, "  In-map name ");

    // The frag-limit rule keeps the number read from the start of the text, so "25 frags" gives
    // "25" and text with no number gives "0".
    table.editFragLimit(0, "25 frags");
    EXPECT_EQ(table.row(0).fragLimit, "25");
    table.editFragLimit(0, "lots");
    EXPECT_EQ(table.row(0).fragLimit, "0");
}

// The game reads a frag limit with atoi: a whole part beyond a 32-bit int
// is refused and the row keeps its value; the number rule stays for the rest.
TEST(MapTable, FragLimitBeyondWhatTheGameReadsIsRefused)
{
    // `accepted` is what editFragLimit returns; when it is false the row must keep its earlier
    // "20".
    struct Case {
        const char* name;
        std::string typed;
        bool accepted;
        std::string stored; // when accepted
    };
    // The bound is on the whole part: "2147483647.9" passes and "3e9" fails once the exponent is
    // applied. "1e400" passes as "0" because a value beyond a double already reads as 0.
    const Case cases[] = {
        {"largest int", "2147483647", true, "2147483647"},
        {"smallest int", "-2147483648", true, "-2147483648"},
        {"fraction below the bound", "2147483647.9", true, "2147483647.9"},
        {"leading zeros", "000002147483647", true, "2147483647"},
        {"negative kept", "-5", true, "-5"},
        {"letters", "lots", true, "0"},
        {"empty", "", true, "0"},
        {"too large for a double", "1e400", true, "0"},
        {"one past the largest", "2147483648", false, ""},
        {"one past the smallest", "-2147483649", false, ""},
        {"twenty nines", std::string(20, '9'), false, ""},
        {"through the exponent", "3e9", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapTable table = tableOfOneMap();
        table.row(0).fragLimit = "20";
        EXPECT_EQ(table.editFragLimit(0, c.typed), c.accepted);
        EXPECT_EQ(table.row(0).fragLimit, c.accepted ? c.stored : "20");
    }
}

// Every cell in each row must be emptied while the row count stays the same.
TEST(MapTable, clearCellsEmptiesEveryCellAndKeepsTheRows)
{
    MapTable table;
    table.setMapCount(2);
    for (std::size_t map = 0; map < 2; ++map) {
        MapRow& row = table.row(map);
        row.longName = "Castle";
        row.fragLimit = "25";
        row.picture = "levelshots/castle.jpg";
        row.bspName = "In-map";
        row.bots[23] = "Sarge";
        row.types[3] = "ctf";
        row.keptBots = {"Kl3sk"};
        row.keptTypes = {"oneflag"};
    }
    table.clearCells();
    ASSERT_EQ(table.mapCount(), 2u);
    for (std::size_t map = 0; map < 2; ++map) {
        const MapRow& row = table.row(map);
        EXPECT_EQ(row.longName, "");
        EXPECT_EQ(row.fragLimit, "");
        EXPECT_EQ(row.picture, "");
        EXPECT_EQ(row.bspName, "");
        EXPECT_FALSE(row.hasAnyRosterBot());
        EXPECT_FALSE(row.hasAnyGameType());
        EXPECT_TRUE(row.keptBots.empty());
        EXPECT_TRUE(row.keptTypes.empty());
    }
}

// Shrinking drops rows, so the row at 149 comes back empty when the table grows again.
TEST(MapTable, GrowsAndShrinksWithTheArchive)
{
    MapTable table;
    table.setMapCount(150); // no fixed limit of maps
    table.row(149).longName = "last";
    table.row(0).longName = "first";
    table.setMapCount(1);
    EXPECT_EQ(table.mapCount(), 1u);
    EXPECT_EQ(table.row(0).longName, "first");
    // row() checks its index and throws std::out_of_range past the last row.
    EXPECT_THROW(table.row(1), std::out_of_range);
    table.setMapCount(150);
    EXPECT_EQ(table.row(149).longName, "");
}

TEST(MapTable, DefaultsSetFourCellsAndLeaveTheRest)
{
    MapTable table = tableOfOneMap();
    MapRow& row = table.row(0);
    row.picture = "levelshots/castle.jpg";
    row.bspName = "In-map";
    row.bots[23] = "Sarge";
    // Sets the long name to the given text, the frag limit to "20", marks Anarki next to the Sarge
    // already marked, and marks Free for all. picture and bspName stay as they were.
    table.giveDefaults(0, "NO NAME - change !!!");
    EXPECT_EQ(row.longName, "NO NAME - change !!!");
    EXPECT_EQ(row.fragLimit, "20");
    EXPECT_EQ(chosenBots(row), (Texts{"Anarki", "Sarge"}));
    EXPECT_EQ(chosenTypes(row), Texts{"Free for all"});
    EXPECT_EQ(row.picture, "levelshots/castle.jpg");
    EXPECT_EQ(row.bspName, "In-map");
}

TEST(MapTable, SetBotsAndTypesToExactLists)
{
    MapTable table = tableOfOneMap();
    MapRow& row = table.row(0);
    row.bots[0] = "Anarki";
    row.types[0] = "Free for all";

    // The lists replace what was marked before, so Anarki goes. Roster names match without case
    // and take the roster spelling; an unknown name is kept once, with "kl3sk" dropped as a repeat
    // of "Kl3sk"; an empty name is skipped.
    table.setBots(0, {"sarge", "TANKJR", "Kl3sk", "kl3sk", ""});
    EXPECT_EQ(chosenBots(row), (Texts{"Sarge", "TankJr"}));
    EXPECT_EQ(row.keptBots, Texts{"Kl3sk"});

    // Type keywords match without case and are stored as keywords, so "CTF" lands in slot 3 as
    // "ctf" and slot 0 holds "ffa" instead of its caption.
    table.setTypes(0, {"CTF", "oneflag", "ffa"});
    EXPECT_EQ(chosenTypes(row), (Texts{"ffa", "ctf"}));
    EXPECT_EQ(row.keptTypes, Texts{"oneflag"});

    // Only kept words: the map still has a bot and a type, no fallback.
    table.setBots(0, {"Kl3sk"});
    // Kept words count as a bot and a type here, so neither falls back to item 0.
    table.setTypes(0, {"elimination"});
    EXPECT_TRUE(chosenBots(row).empty());
    EXPECT_TRUE(chosenTypes(row).empty());

    // Nothing at all: item 0.
    table.setBots(0, {});
    // A list of only empty words counts as nothing, the same as an empty list.
    table.setTypes(0, {""});
    EXPECT_EQ(chosenBots(row), Texts{"Anarki"});
    EXPECT_TRUE(row.keptBots.empty());
    EXPECT_EQ(chosenTypes(row), Texts{"Free for all"});
    EXPECT_TRUE(row.keptTypes.empty());
}

TEST(BotRoster, LooksUpNamesAndKeywordsWithoutCase)
{
    // Slot 27 is TankJr, slot 0 Anarki and slot 31 Xaero; a near miss and the empty name find
    // nothing.
    EXPECT_EQ(rosterIndex("tankjr"), 27);
    EXPECT_EQ(rosterIndex("ANARKI"), 0);
    EXPECT_EQ(rosterIndex("Xaero"), 31);
    EXPECT_EQ(rosterIndex("Anarki2"), std::nullopt);
    EXPECT_EQ(rosterIndex(""), std::nullopt);
    EXPECT_EQ(gameTypeIndexOfKeyword("CTF"), 3);
    EXPECT_EQ(gameTypeIndexOfKeyword("single"), 4);
    // Only keywords are looked up, so a caption finds nothing.
    EXPECT_EQ(gameTypeIndexOfKeyword("Free for all"), std::nullopt); // captions are not keywords
}

// The game's own bots: its order, each name once; the fallback is Sarge
// where it defines him, else its first bot; no name at all keeps the roster.
TEST(BotChoices, TheGamesBotsInItsOrderWithSargeOrTheFirstAsFallback)
{
    // `read` is the names the game gives; `names`, `fallback` and `fromGame` are what BotChoices
    // must report.
    struct Case {
        const char* name;
        Texts read;
        Texts names;
        std::string fallback;
        bool fromGame;
    };
    // Empty names are dropped and a repeat that differs only in case keeps its first spelling. The
    // fallback keeps the game's spelling, here "sarge". With nothing read, the choices are the
    // whole roster with Anarki as fallback and fromGame is false.
    const Case cases[] = {
        {"sarge defined", {"Angelyss", "kyonshi", "sarge", "Jenna"}, {"Angelyss", "kyonshi", "sarge", "Jenna"}, "sarge", true},
        {"no sarge", {"Jenna", "Kyonshi"}, {"Jenna", "Kyonshi"}, "Jenna", true},
        {"repeats and empty names", {"", "Gargoyle", "GARGOYLE", "Sarge"}, {"Gargoyle", "Sarge"}, "Sarge", true},
        {"nothing read", {}, Texts(kBotRoster.begin(), kBotRoster.end()), "Anarki", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BotChoices choices = BotChoices::ofGame(c.read);
        EXPECT_EQ(choices.names(), c.names);
        EXPECT_EQ(choices.fallback(), c.fallback);
        EXPECT_EQ(choices.fromGame(), c.fromGame);
    }
}

TEST(MapTable, WithTheGamesBotsDefaultsAndTheToggleFallBackToItsBot)
{
    MapTable table = tableOfOneMap();
    // From here on, the bot indexes passed to toggleBot are positions in this list, not roster
    // slots.
    table.setBotChoices(BotChoices::ofGame({"Angelyss", "Kyonshi", "Sarge"}));
    table.giveDefaults(0, "No Name");
    // Defaults mark the game's fallback bot, Sarge, which lands in his roster slot.
    EXPECT_EQ(chosenBots(table.row(0)), Texts{"Sarge"});

    // A bot only the game knows is kept by its name; clearing every bot the
    // list shows falls back to Sarge (list item 2).
    EXPECT_FALSE(table.toggleBot(0, 1, true));
    // Index 1 is Kyonshi. It is kept by name and matched without case.
    EXPECT_TRUE(table.botChosen(0, "kyonshi"));
    // Clearing Sarge, at list index 2, returns false because Kyonshi is still marked.
    EXPECT_FALSE(table.toggleBot(0, 2, false));
    // Clearing Kyonshi leaves nothing marked, so Sarge is marked again as the fallback.
    EXPECT_TRUE(table.toggleBot(0, 1, false));
    EXPECT_EQ(table.botChoices().fallbackIndex(), 2u);
    EXPECT_EQ(chosenBots(table.row(0)), Texts{"Sarge"});
    EXPECT_TRUE(table.row(0).keptBots.empty());

    // Without Sarge the first bot the game reads.
    MapTable other = tableOfOneMap();
    other.setBotChoices(BotChoices::ofGame({"Jenna", "Kyonshi"}));
    other.giveDefaults(0, "No Name");
    // Jenna is not on the roster, so the default bot goes into keptBots.
    EXPECT_EQ(other.row(0).keptBots, Texts{"Jenna"});
    other.setBots(0, {});
    // An empty list also falls back to Jenna.
    EXPECT_EQ(other.row(0).keptBots, Texts{"Jenna"});
}

// A bot the map names that the game does not define is shown as such and
// counts as a mark: clearing the game's bots leaves it, and nothing falls back.
TEST(MapTable, BotsTheGameDoesNotDefineAreKeptAndListedApart)
{
    MapTable table = tableOfOneMap();
    // Kyonshi and Sarge are the only bots this game defines.
    table.setBotChoices(BotChoices::ofGame({"Kyonshi", "Sarge"}));
    table.setBots(0, {"anarki", "Kyonshi", "My Bot"});
    // Anarki is reported in the roster spelling, next to "My Bot", because neither is in the
    // game's list.
    EXPECT_EQ(table.undefinedBots(0), (Texts{"Anarki", "My Bot"}));
    // Index 0 clears Kyonshi. The undefined bots still count as marks, so this returns false.
    EXPECT_FALSE(table.toggleBot(0, 0, false));
    EXPECT_EQ(chosenBots(table.row(0)), Texts{"Anarki"});
    EXPECT_EQ(table.row(0).keptBots, Texts{"My Bot"});
    // Clearing a bot by name: "My Bot" goes, Anarki still counts, so this returns false.
    EXPECT_FALSE(table.toggleBotNamed(0, "My Bot", false));
    // That was the last mark, so the game's fallback, Sarge, is marked.
    EXPECT_TRUE(table.toggleBotNamed(0, "Anarki", false));
    EXPECT_EQ(chosenBots(table.row(0)), Texts{"Sarge"});

    // Without the game's bots nothing is set apart.
    MapTable roster = tableOfOneMap();
    roster.setBots(0, {"Kyonshi"});
    // With no BotChoices set, the roster is in use and no bot is listed apart.
    EXPECT_TRUE(roster.undefinedBots(0).empty());
}
