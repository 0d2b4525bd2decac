#include "model/ArenaScript.h"
#include "model/ArenaScriptWriter.h"
#include "files/Text.h"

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
    const ArenaFile file = parseArenaFile(bytes);
    const ArenaBlock* block = file.blockFor(mapName);
    EXPECT_NE(block, nullptr);
    if (block != nullptr)
        readBlockDetails(row, *block);
    return row;
}

// The file after the edits that make the block naming `map` say what `row` says.
std::string edited(const std::string& bytes, std::string_view map, const MapRow& row)
{
    const ArenaFile file = parseArenaFile(bytes);
    const ArenaBlock* block = file.blockFor(map);
    EXPECT_NE(block, nullptr);
    if (block == nullptr)
        return bytes;
    MapRow asRead;
    readBlockDetails(asRead, *block);
    return applyEdits(bytes, blockEdits(file, *block, asRead, row));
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

// The game reads an empty value as "<NULL>" (and would try to add a bot of
// that name), so empty values are left out; but a new block always has a
// type, without which the menus list the map under no game type.
TEST(ArenaScriptWriter, AnUnfilledRowLeavesItsKeysOutButTheType)
{
    EXPECT_EQ(writeArenaBlock("x", MapRow{}), "{\r\nmap \"x\"\r\ntype \"ffa\"\r\n}\r\n");
    MapRow kept;
    kept.keepType("Oneflag");
    EXPECT_EQ(writeArenaBlock("x", kept), "{\r\nmap \"x\"\r\ntype \"Oneflag\"\r\n}\r\n");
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
    EXPECT_EQ(writeArenaBlock("dm_castle", row), "{\r\n"
                                                 "map \"dm_castle\"\r\n"
                                                 "longname \"Castle of Doom\"\r\n"
                                                 "bots \"Anarki Sarge Kl3sk Bad Name\"\r\n"
                                                 "fraglimit 25\r\n"
                                                 "type \"ffa team oneflag\"\r\n"
                                                 "}\r\n");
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

// The frag limit is written bare only when the game reads it back as the
// same single word; otherwise it is quoted, so it cannot open a comment that
// swallows the rest of the block.
TEST(ArenaScriptWriter, FragLimitTextCannotSwallowTheRestOfTheBlock)
{
    const struct {
        const char* fragLimit;
        const char* written;
    } cases[] = {
        {"/* x", "fraglimit \"/* x\"\r\n"},
        {"20 // x", "fraglimit \"20 // x\"\r\n"},
        {"}", "fraglimit \"}\"\r\n"},
        {"a//b", "fraglimit a//b\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fragLimit);
        MapRow row = castleOfDoom();
        row.fragLimit = c.fragLimit;
        const std::string written = writeArenaBlock("m", row);
        EXPECT_NE(written.find(c.written), std::string::npos) << written;
        const MapRow back = readBack("m", written);
        EXPECT_EQ(back.fragLimit, c.fragLimit);
        EXPECT_EQ(chosenTypes(back), (std::vector<std::string>{"ffa", "team"}));
        EXPECT_EQ(writeArenaBlock("m", back), written);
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

    const std::string written = writeArenaBlock("ta_duel", first);
    const MapRow second = readBack("TA_DUEL", written);
    EXPECT_EQ(second.longName, first.longName);
    EXPECT_EQ(second.fragLimit, first.fragLimit);
    EXPECT_EQ(second.bots, first.bots);
    EXPECT_EQ(second.types, first.types);
    EXPECT_EQ(second.keptBots, first.keptBots);
    EXPECT_EQ(second.keptTypes, first.keptTypes);
    EXPECT_EQ(writeArenaBlock("ta_duel", second), written);
}

// Only what the player changed is rewritten: the rest of the block, other
// blocks and the text around them keep their bytes.
TEST(ArenaScriptWriter, EditsChangeOnlyTheValuesThatDiffer)
{
    const std::string oneLine =
        "// pack\n{ map \"q3x\" longname \"One Line\" bots \"major major\" fraglimit 6 timelimit 3 type \"ffa team\" }\n";
    MapRow row = readBack("q3x", oneLine);
    EXPECT_EQ(edited(oneLine, "q3x", row), oneLine); // no edit, same bytes

    row.longName = "Renamed";
    EXPECT_EQ(edited(oneLine, "q3x", row),
              "// pack\n{ map \"q3x\" longname \"Renamed\" bots \"major major\" fraglimit 6 timelimit 3 type \"ffa team\" }\n");

    const std::string lines = "{\r\n\tmap \"dm1\"\r\n\tbots \"sarge\"\r\n\tspecial training\r\n}\r\n{\r\nmap dm2\r\n}\r\n";
    MapRow dm1 = readBack("dm1", lines);
    dm1.fragLimit = "15";
    dm1.longName = "Duel";
    EXPECT_EQ(edited(lines, "dm1", dm1),
              "{\r\n\tmap \"dm1\"\r\n\tbots \"sarge\"\r\n\tspecial training\r\n\tlongname \"Duel\"\r\n\tfraglimit 15\r\n}\r\n"
              "{\r\nmap dm2\r\n}\r\n");

    // The value the game uses is the one replaced; a value emptied takes
    // every pair of its key out.
    const std::string twice = "{\nmap dm1\nlongname \"A\"\nlongname \"B\" // keep\n}\n";
    MapRow dm1b = readBack("dm1", twice);
    EXPECT_EQ(dm1b.longName, "B");
    dm1b.longName = "C";
    EXPECT_EQ(edited(twice, "dm1", dm1b), "{\nmap dm1\nlongname \"A\"\nlongname \"C\" // keep\n}\n");
    dm1b.longName = "";
    EXPECT_EQ(edited(twice, "dm1", dm1b), "{\nmap dm1\n // keep\n}\n");

    // A key with no value ("<NULL>") gets its value on its own line.
    const std::string missing = "{\nmap dm1\nfraglimit\n}\n";
    MapRow dm1c = readBack("dm1", missing);
    dm1c.fragLimit = "10";
    EXPECT_EQ(edited(missing, "dm1", dm1c), "{\nmap dm1\nfraglimit 10\n}\n");
}
