/*
 * Checks parseArenaFile and ArenaBlock against the way the game reads an arenas script. The checks
 * cover which blocks exist, which one blockFor picks for a map name, and the raw value each key
 * holds. Further checks cover the offset where reading stops and the tooLarge flag at
 * kMaxArenaFileBytes. They also check how readBlockDetails fills a MapRow from a block and how
 * withoutBlocks removes blocks so that the rest still parses as before.
 */
#include "model/ArenaScript.h"
#include "files/Text.h"

#include "RowInspection.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace korvelin;
using korvelin::test::chosenBots;
using korvelin::test::chosenTypes;
using Texts = std::vector<std::string>;

// What the game makes of a script: the values its info string gives for the
// block naming the map (game/g_bot.c G_ParseInfos over COM_ParseExt and
// Info_SetValueForKey). Each case was worked out from those rules.
struct GameReadingCase {
    const char* name;
    std::string script;
    std::string map;
    // Whether blockFor should return a block. The key values are compared only when it does.
    bool found;
    std::string longName;
    // Raw values, with the case kept as written: empty for a key that is absent, "<NULL>" for a
    // key given with no value.
    std::string bots;
    std::string fragLimit;
    std::string timeLimit;
    // The number of blocks parsed, checked even when the map is not found.
    std::size_t blocks;
};

void PrintTo(const GameReadingCase& c, std::ostream* os)
{
    *os << c.name;
}

class GameReading : public testing::TestWithParam<GameReadingCase> {};

TEST_P(GameReading, GivesTheValuesTheGameUses)
{
    const GameReadingCase& c = GetParam();
    const ArenaFile file = parseArenaFile(c.script);
    EXPECT_EQ(file.blocks.size(), c.blocks);
    const ArenaBlock* block = file.blockFor(c.map);
    // ASSERT, so that a wrong answer stops the case before a null block is used.
    ASSERT_EQ(block != nullptr, c.found);
    if (block == nullptr)
        return;
    // value gives the text as the script holds it, so "sarge" stays in lower case, unlike what
    // readBlockDetails puts in a row.
    EXPECT_EQ(block->value("longname"), c.longName);
    EXPECT_EQ(block->value("bots"), c.bots);
    EXPECT_EQ(block->value("fraglimit"), c.fragLimit);
    EXPECT_EQ(block->value("timelimit"), c.timeLimit);
}

// Some cases end reading early. "{map" is a single word and opens no block, and text before the
// first brace gives no blocks at all. In the NUL case the explicit length keeps the bytes after
// the zero in the string, yet only one block is found.
INSTANTIATE_TEST_SUITE_P(
    ArenaScript, GameReading,
    testing::Values(
        GameReadingCase{"one key per line with CR LF", "{\r\nmap \"dm7\"\r\nlongname \"Castle\"\r\nbots \"sarge\"\r\nfraglimit 25\r\n}\r\n",
                        "dm7", true, "Castle", "sarge", "25", "", 1},
        GameReadingCase{"tabs, LF and a map name in another case", "{\n\tmap\t\"DM7\"\n\tlongname\t\"Castle\"\n}\n",
                        "dm7", true, "Castle", "", "", "", 1},
        GameReadingCase{"a whole block on one line",
                        "{ map \"q3x\" longname \"One Line\" bots \"major\" fraglimit 6 timelimit 3 type \"ffa team\" }",
                        "q3x", true, "One Line", "major", "6", "3", 1},
        GameReadingCase{"a repeated key keeps its last value", "{\nmap q3x\nbots \"sarge\"\nbots \"grunt\"\n}",
                        "q3x", true, "", "grunt", "", "", 1},
        GameReadingCase{"keys match without case; the last set wins", "{\nmap q3x\nbots \"sarge\"\nBOTS \"grunt\"\n}",
                        "q3x", true, "", "grunt", "", "", 1},
        GameReadingCase{"a value with a semicolon is refused, the earlier stays",
                        "{\nmap q3x\nlongname \"Old\"\nlongname \"a;b\"\n}", "q3x", true, "Old", "", "", "", 1},
        GameReadingCase{"a byte of 0x80 or more outside quotes is a blank",
                        "{\nmap q3x\nlongname Gr\xfcne\nbots Kyonshi\xa0Major\n}", "q3x", true, "Gr", "Kyonshi", "", "", 1},
        GameReadingCase{"inside quotes it is a letter", "{\nmap q3x\nlongname \"Gr\xfcne\"\n}", "q3x", true,
                        "Gr\xfcne", "", "", "", 1},
        GameReadingCase{"a missing value reads <NULL>", "{\nmap q3x\nbots\nfraglimit\n}", "q3x", true, "", "<NULL>",
                        "<NULL>", "", 1},
        GameReadingCase{"a quoted value runs over line ends", "{\nmap q3x\nlongname \"two\nlines\"\n}", "q3x", true,
                        "two\nlines", "", "", "", 1},
        GameReadingCase{"braces inside quotes are text", "{\nmap q3x\nlongname \"a } b {\"\n}", "q3x", true, "a } b {",
                        "", "", "", 1},
        GameReadingCase{"comments where a word may start", "// top\n{ /* c\n */ map q3x // end\nlongname \"L\" }",
                        "q3x", true, "L", "", "", "", 1},
        GameReadingCase{"{map is one word, not a block", "{map q3x }", "q3x", false, "", "", "", "", 0},
        GameReadingCase{"text before the first brace ends the file", "junk\n{\nmap q3x\n}", "q3x", false, "", "", "",
                        "", 0},
        GameReadingCase{"an unclosed last block still counts", "{\nmap q3x\nlongname \"L\"", "q3x", true, "L", "", "",
                        "", 1},
        GameReadingCase{"the text ends at a NUL byte", std::string("{\nmap q3x\n}\n\0{\nmap q3y\n}", 23), "q3y",
                        false, "", "", "", "", 1},
        GameReadingCase{"the first block naming a map is the one found",
                        "{\nmap q3x\nlongname \"First\"\n}\n{\nmap Q3X\nlongname \"Second\"\n}", "q3x", true, "First",
                        "", "", "", 2},
        GameReadingCase{"map names are not trimmed", "{\nmap \" q3x\"\n}", "q3x", false, "", "", "", "", 1}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(ArenaScript, StopsWhereTheGameStopsAndFlagsFilesTooLarge)
{
    const ArenaFile stops = parseArenaFile("{\nmap a\n}\nmap b\n{\nmap c\n}");
    ASSERT_TRUE(stops.stopsAt.has_value());
    // "{\nmap a\n}\n" is 10 bytes, so the stop falls where "map b" begins. Text outside a block
    // ends the reading, and block c is never seen.
    EXPECT_EQ(*stops.stopsAt, 10u);
    EXPECT_EQ(stops.blocks.size(), 1u);

    std::string large = "{\nmap big\n}\n";
    // Padded with blanks to exactly kMaxArenaFileBytes the file is flagged, while one byte fewer
    // is not, so a file must stay below that size.
    large.resize(kMaxArenaFileBytes, ' ');
    EXPECT_TRUE(parseArenaFile(large).tooLarge);
    large.pop_back();
    EXPECT_FALSE(parseArenaFile(large).tooLarge);
}

TEST(ArenaScript, ReadsTheRowAsTheGameAddsBotsAndTheMenusReadTypes)
{
    const ArenaFile file = parseArenaFile(
        "{\nmap q3x\nlongname \"Castle\"\nbots \"SARGE  grunt tankjr Kyonshi sarge\"\nfraglimit \"20\"\n"
        "type \"FFA Ctf\toneflag\"\n}\n");
    MapRow row;
    // A field the script does not hold, set beforehand to show that reading leaves it alone.
    row.picture = "kept";
    readBlockDetails(row, file.blocks.at(0));
    EXPECT_EQ(row.longName, "Castle");
    EXPECT_EQ(row.fragLimit, "20");
    // "SARGE" and "sarge" collapse into one roster bot, the double blank is a single separator,
    // and the tab separates types too. "Kyonshi" and "oneflag" are kept as written.
    EXPECT_EQ(chosenBots(row), (Texts{"Grunt", "Sarge", "TankJr"}));
    EXPECT_EQ(row.keptBots, (Texts{"Kyonshi"}));
    EXPECT_EQ(chosenTypes(row), (Texts{"ffa", "ctf"}));
    EXPECT_EQ(row.keptTypes, (Texts{"oneflag"}));
    EXPECT_EQ(row.picture, "kept");

    MapRow empty;
    empty.longName = "Before";
    readBlockDetails(empty, parseArenaFile("{\nmap q3x\nlongname\n}").blocks.at(0));
    EXPECT_EQ(empty.longName, ""); // "<NULL>" is the game's placeholder, not a name
}

TEST(ArenaScript, TakingBlocksOutKeepsEverythingElse)
{
    const std::string text = "// head\r\n{\r\nmap a\r\n}\r\n  {\r\nmap b\r\n}\r\n// tail\r\n";
    const ArenaFile file = parseArenaFile(text);
    ASSERT_EQ(file.blocks.size(), 2u);
    // A block standing alone on its line goes with its line end. Removing the first block keeps
    // the indentation that starts the next line.
    EXPECT_EQ(withoutBlocks(file, {0}), "// head\r\n  {\r\nmap b\r\n}\r\n// tail\r\n");
    EXPECT_EQ(withoutBlocks(file, {1}), "// head\r\n{\r\nmap a\r\n}\r\n// tail\r\n");

    // Blocks on one line: what remains still reads as the other blocks.
    const std::string oneLine = "{ map b } { map a }{ map c }";
    const ArenaFile rest = parseArenaFile(withoutBlocks(parseArenaFile(oneLine), {1}));
    ASSERT_EQ(rest.blocks.size(), 1u); // "}{" is one word for the game: b swallows the rest
    // With blanks between the blocks, taking out the middle one leaves b and c apart, and both are
    // still found.
    const std::string spaced = "{ map b } { map a } { map c }";
    const std::string kept = withoutBlocks(parseArenaFile(spaced), {1});
    const ArenaFile keptFile = parseArenaFile(kept);
    ASSERT_EQ(keptFile.blocks.size(), 2u);
    EXPECT_TRUE(keptFile.blocks[0].names("b"));
    EXPECT_TRUE(keptFile.blocks[1].names("c"));
}
