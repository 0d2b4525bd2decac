#include "model/ArenaScript.h"
#include "model/ArenaScriptWriter.h"
#include "model/Text.h"

#include "RowInspection.h"

#include <gtest/gtest.h>

using namespace korvelin;
using korvelin::test::chosenBots;
using korvelin::test::chosenTypes;

namespace {

MapRow castleOfDoom()
{
    MapRow row;
    row.longName = "Castle of Doom";
    row.bots[23] = "Sarge";
    row.bots[0] = "Anarki";
    row.fragLimit = "25";
    row.types[0] = "Free for all";
    row.types[2] = "Team";
    return row;
}

// Reads a written block back the way a load does.
MapRow readBack(std::string_view mapName, std::string_view bytes)
{
    MapRow row;
    EXPECT_TRUE(readMapDetails(row, bytes, mapName, UnnamedFile::ReadWhole));
    return row;
}

} // namespace

TEST(ArenaScriptWriter, WritesTheSevenLinesByteForByte)
{
    const std::string bytes = writeArenaBlock("dm_castle", castleOfDoom());
    EXPECT_EQ(bytes, "{\r\n"
                     "map \"dm_castle\"\r\n"
                     "longname \"Castle of Doom\"\r\n"
                     "bots \"Anarki Sarge\"\r\n"
                     "fraglimit 25\r\n"
                     "type \"ffa team\"\r\n"
                     "}\r\n");
    EXPECT_EQ(bytes.size(), 102u);
    EXPECT_EQ(bytes.substr(0, 20), std::string("\x7B\x0D\x0A\x6D\x61\x70\x20\x22\x64\x6D"
                                               "\x5F\x63\x61\x73\x74\x6C\x65\x22\x0D\x0A"));
}

TEST(ArenaScriptWriter, AnUnfilledRowGivesEmptyValues)
{
    EXPECT_EQ(writeArenaBlock("x", MapRow{}),
              "{\r\nmap \"x\"\r\nlongname \"\"\r\nbots \"\"\r\nfraglimit \r\ntype \"\"\r\n}\r\n");
}

TEST(ArenaScriptWriter, TypeSlotsAreWrittenAsKeywordsWhateverTheirText)
{
    MapRow byHand;
    byHand.types[1] = "Tourney";
    MapRow fromScript;
    fromScript.types[1] = "tourney";
    MapRow byDefault;
    byDefault.types[0] = "Free for all";
    byDefault.types[4] = "anything";
    EXPECT_NE(writeArenaBlock("m", byHand).find("type \"tourney\"\r\n"), std::string::npos);
    EXPECT_EQ(writeArenaBlock("m", byHand), writeArenaBlock("m", fromScript));
    EXPECT_NE(writeArenaBlock("m", byDefault).find("type \"ffa single\"\r\n"), std::string::npos);
}

TEST(ArenaScriptWriter, LongNameCannotBreakTheValue)
{
    MapRow row;
    row.longName = "Say \"hi\"\\to;me\r\nnow";
    EXPECT_NE(writeArenaBlock("m", row).find("longname \"Say  hi  to me  now\"\r\n"), std::string::npos);
}

TEST(ArenaScriptWriter, WritesIso88591)
{
    MapRow row;
    row.longName = "Caf\xC3\xA9 zmie\xC5\x84";
    const std::string bytes = writeArenaBlock("caf\xC3\xA9", row);
    EXPECT_NE(bytes.find("map \"caf\xE9\"\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("longname \"Caf\xE9 zmie?\"\r\n"), std::string::npos);
}

TEST(ArenaScriptWriter, MapNameKeepsItsSpacesButTheEntryNameDoesNot)
{
    EXPECT_NE(writeArenaBlock(" dm castle ", MapRow{}).find("map \" dm castle \"\r\n"), std::string::npos);
    EXPECT_EQ(arenaScriptEntryName(" dm castle "), "scripts/dm castle.arena");
    EXPECT_EQ(arenaScriptEntryName("Caf\xC3\xA9"), "scripts/Caf\xE9.arena");
}

TEST(ArenaScriptWriter, KeptDataFollowsTheRosterAndKeywords)
{
    MapRow row = castleOfDoom();
    row.keptBots = {"Kl3sk", "Bad;Name"};
    row.keptTypes = {"oneflag"};
    row.otherLines = {"timelimit\t15", "special \"training\""};
    EXPECT_EQ(writeArenaBlock("dm_castle", row), "{\r\n"
                                                 "map \"dm_castle\"\r\n"
                                                 "longname \"Castle of Doom\"\r\n"
                                                 "bots \"Anarki Sarge Kl3sk Bad Name\"\r\n"
                                                 "fraglimit 25\r\n"
                                                 "type \"ffa team oneflag\"\r\n"
                                                 "timelimit\t15\r\n"
                                                 "special \"training\"\r\n"
                                                 "}\r\n");
}

TEST(ArenaScriptWriter, KeptLinesCannotEndTheBlockEarly)
{
    MapRow row;
    row.otherLines = {"special \"open", "bad } line", "fine \"{ }\""};
    row.fragLimit = "1}2";
    const std::string bytes = writeArenaBlock("m", row);
    EXPECT_NE(bytes.find("\r\nspecial \"open\"\r\nbad \"}\" line\r\nfine \"{ }\"\r\n}\r\n"), std::string::npos);
    const ArenaFile file = parseArenaFile(bytes);
    ASSERT_EQ(file.blocks.size(), 1u);
    EXPECT_EQ(file.blocks[0].end, bytes.size() - 2);
}

// The characters the writer blanks out in a kept word leave no stray spaces
// inside the quotes, so the block reads back to the same bytes.
TEST(ArenaScriptWriter, KeptWordsWithBlankedCharactersGiveTheWordsReadBack)
{
    MapRow row;
    row.keptTypes = {"ff\\", ";oneflag;;x"};
    row.keptBots = {"Bad;"};
    const std::string written = writeArenaBlock("m", row);
    EXPECT_NE(written.find("\r\nbots \"Bad\"\r\n"), std::string::npos);
    EXPECT_NE(written.find("\r\ntype \"ff oneflag x\"\r\n"), std::string::npos);
    EXPECT_EQ(writeArenaBlock("m", readBack("m", written)), written);
}

// The frag limit stands unquoted at the end of its line: whatever text it
// holds, it cannot open a comment that swallows the lines after it (the type
// line and the block's closing brace) or leave stray spaces behind.
TEST(ArenaScriptWriter, FragLimitTextCannotSwallowTheRestOfTheBlock)
{
    const struct {
        const char* fragLimit;
        const char* written;
    } cases[] = {
        {"/* x", "fraglimit * x\r\n"},
        {"20 // x", "fraglimit 20  / x\r\n"},
        {"1{", "fraglimit 1\r\n"},
        {"a//b", "fraglimit a//b\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fragLimit);
        MapRow row = castleOfDoom();
        row.fragLimit = c.fragLimit;
        const std::string written = writeArenaBlock("m", row);
        EXPECT_NE(written.find(c.written), std::string::npos) << written;
        const MapRow back = readBack("m", written);
        EXPECT_EQ(chosenTypes(back), (std::vector<std::string>{"ffa", "team"}));
        EXPECT_EQ(writeArenaBlock("m", back), written);
    }
}

// A brace made a space would bare the word after it: the kept line would
// become a "map" line and the block would name another map.
TEST(ArenaScriptWriter, KeptLinesStartingWithABraceKeepTheirMeaning)
{
    const struct {
        const char* script;
        const char* keptLine;
    } cases[] = {
        {"{\r\nmap \"dm1\"\r\nlongname \"One\"\r\n{ map \"dm2\" fraglimit 5 }\r\n", "{ map \"dm2\" fraglimit 5"},
        {"longname \"One\"\r\n} map \"dm2\"\r\n", "} map \"dm2\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const MapRow first = readBack("dm1", c.script);
        ASSERT_EQ(first.otherLines, std::vector<std::string>{c.keptLine});

        const std::string written = writeArenaBlock("dm1", first);
        const ArenaFile file = parseArenaFile(written);
        ASSERT_EQ(file.blocks.size(), 1u);
        EXPECT_EQ(file.blocks[0].mapName, "dm1");
        const MapRow second = readBack("dm1", written);
        EXPECT_EQ(second.longName, "One");
        EXPECT_EQ(second.fragLimit, first.fragLimit);
        ASSERT_EQ(second.otherLines.size(), 1u);
        EXPECT_EQ(writeArenaBlock("dm1", second), written);
    }
}

TEST(ArenaScriptWriter, RoundTripLosesNothing)
{
    const std::string script = "// made by hand\n"
                               "{\n"
                               "\tmap\t\"ta_duel\"\n"
                               "\tlongname\t\"Duel \xE0 deux\"\n"
                               "\tbots\t\"tankjr Kl3sk SARGE Grunt\"\n"
                               "\tfraglimit\t30\n"
                               "\ttype\t\"tourney oneflag ffa harvester\"\n"
                               "\ttimelimit\t15\n"
                               "\tspecial\t\"training\"\n"
                               "}\n";
    const MapRow first = readBack("ta_duel", script);
    EXPECT_EQ(first.longName, "Duel \xC3\xA0 deux");
    EXPECT_EQ(chosenBots(first), (std::vector<std::string>{"Grunt", "Sarge", "TankJr"}));
    EXPECT_EQ(first.keptBots, std::vector<std::string>{"Kl3sk"});
    EXPECT_EQ(chosenTypes(first), (std::vector<std::string>{"ffa", "tourney"}));
    EXPECT_EQ(first.keptTypes, (std::vector<std::string>{"oneflag", "harvester"}));
    EXPECT_EQ(first.otherLines, (std::vector<std::string>{"timelimit\t15", "special\t\"training\""}));

    const std::string written = writeArenaBlock("ta_duel", first);
    const MapRow second = readBack("TA_DUEL", written);
    EXPECT_EQ(second.longName, first.longName);
    EXPECT_EQ(second.fragLimit, first.fragLimit);
    EXPECT_EQ(second.bots, first.bots);
    EXPECT_EQ(second.types, first.types);
    EXPECT_EQ(second.keptBots, first.keptBots);
    EXPECT_EQ(second.keptTypes, first.keptTypes);
    EXPECT_EQ(second.otherLines, first.otherLines);
    EXPECT_EQ(writeArenaBlock("ta_duel", second), written);
}
