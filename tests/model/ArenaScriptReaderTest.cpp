/*
 * Drives PokazSzczegoly, which reads split script lines into a MapRow, through the ReaderCase
 * table, and readMapDetails, which reads a whole script for one map. Each case starts from
 * rowBeforeReading, so an expected "Before" shows a field that reading left alone. Bots and types
 * are checked two ways: the known ones through chosenBots and chosenTypes, and words the code does
 * not know in keptBots and keptTypes, kept as written.
 */
#include "model/ArenaScript.h"
#include "model/Text.h"

#include "RowInspection.h"

#include <gtest/gtest.h>

using namespace korvelin;
using korvelin::test::chosenBots;
using korvelin::test::chosenTypes;
using Texts = std::vector<std::string>;

namespace {

// What a row holds before a case is read, so a case shows what it leaves alone.
MapRow rowBeforeReading()
{
    MapRow row;
    row.longName = "Before";
    // Most cases expect an empty frag limit. Reading any lines without a fraglimit line empties
    // it, but an empty line list leaves "99", as NoLinesChangeNothing shows.
    row.fragLimit = "99";
    return row;
}

} // namespace

// The values expected after reading one script. Empty vectors mean nothing was chosen or kept.
struct ReaderCase {
    const char* name;
    std::string script; // the lines, as bytes of a file
    std::string longName;
    std::string fragLimit;
    Texts bots;
    // Bot words outside the roster, as written. Repeats that differ only in case appear once, so
    // "Kl3sk Kl3sk KL3SK" gives one "Kl3sk".
    Texts keptBots;
    // Known types in lower case and in the order written, so "FFA Ctf" gives "ffa", "ctf".
    Texts types;
    Texts keptTypes;
    Texts otherLines;
};

// Lets gtest name a failing case instead of printing the whole struct with its raw script bytes.
void PrintTo(const ReaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class Reader : public testing::TestWithParam<ReaderCase> {};

TEST_P(Reader, ReadsLinesIntoTheRow)
{
    const ReaderCase& c = GetParam();
    MapRow row = rowBeforeReading();
    // Cases with CR LF and with LF alone both depend on splitLines to cut the bytes into lines.
    PokazSzczegoly(row, splitLines(c.script));
    EXPECT_EQ(row.longName, c.longName);
    EXPECT_EQ(row.fragLimit, c.fragLimit);
    EXPECT_EQ(chosenBots(row), c.bots);
    EXPECT_EQ(row.keptBots, c.keptBots);
    EXPECT_EQ(chosenTypes(row), c.types);
    EXPECT_EQ(row.keptTypes, c.keptTypes);
    EXPECT_EQ(row.otherLines, c.otherLines);
}

// Some cases show edge rules. "fraglimit20" reads as "0", a word after fraglimit stays as text,
// and a bare "fraglimit" line empties an earlier value. Keywords match as plain prefixes, so
// "typeface" keeps "face" and "x" as types and "botsy" keeps "y" as a bot. Each case's name
// becomes its test name through the lambda.
INSTANTIATE_TEST_SUITE_P(
    ArenaScript, Reader,
    testing::Values(
        ReaderCase{"TabsReadLikeSpaces",
                   "{\r\n\tmap\t\"dm_castle\"\r\n\tlongname\t\"Castle of Doom\"\r\n\tbots\t\"Sarge\"\r\n"
                   "\tfraglimit\t25\r\n\ttype\t\"ffa\"\r\n}\r\n",
                   "Castle of Doom", "25", {"Sarge"}, {}, {"ffa"}, {}, {}},
        ReaderCase{"BotsAndTypesInAnyCase",
                   "bots \"SARGE grunt Doom\"\r\ntype \"FFA Ctf\"\r\n",
                   "Before", "", {"Doom", "Grunt", "Sarge"}, {}, {"ffa", "ctf"}, {}, {}},
        ReaderCase{"SeveralSpacesPartOneSeparator", "bots \"sarge  grunt\"",
                   "Before", "", {"Grunt", "Sarge"}, {}, {}, {}, {}},
        ReaderCase{"TankJrIsFoundInAnyCase", "bots \"tankjr\"\r\n",
                   "Before", "", {"TankJr"}, {}, {}, {}, {}},
        ReaderCase{"KeywordsWithoutCase",
                   "Map \"x\"\r\nLongName \"Big\"\r\nBOTS \"Orbb\"\r\nFragLimit 30\r\nTYPE \"team\"\r\n",
                   "Big", "30", {"Orbb"}, {}, {"team"}, {}, {}},
        ReaderCase{"BotsLinesAddUpTheLastTypeAndLongNameWin",
                   "longname \"One\"\r\nbots \"Sarge\"\r\ntype \"ffa ctf\"\r\n"
                   "longname \"Two\"\r\nbots \"Grunt\"\r\ntype \"team\"\r\n",
                   "Two", "", {"Grunt", "Sarge"}, {}, {"team"}, {}, {}},
        ReaderCase{"CustomBotsAndTypeWordsAreKeptAsWritten",
                   "bots \"Sarge Kl3sk Kl3sk KL3SK\"\r\ntype \"ctf oneFlag\"\r\n",
                   "Before", "", {"Sarge"}, {"Kl3sk"}, {"ctf"}, {"oneFlag"}, {}},
        ReaderCase{"ATypeLineClearsKeptTypes", "type \"oneflag harvester\"\r\ntype \"ffa\"\r\n",
                   "Before", "", {}, {}, {"ffa"}, {}, {}},
        ReaderCase{"LongLinesAreReadWhole",
                   "bots \"Anarki Angel Biker Bitterman Bones Cadavre Crash Daemia Doom Gorre Grunt "
                   "Hossman Hunter Keel Klesk Lucy Major Mynx Orbb Patriot Phobos Ranger Razor Sarge "
                   "Slash Sorlag Stripe TankJr Uriel Visor Wrack Xaero c1 c2 c3\"\r\n"
                   "type \"ffa tourney team ctf single oneflag elimination\"\r\n",
                   "Before", "",
                   {"Anarki", "Angel", "Biker", "Bitterman", "Bones", "Cadavre", "Crash", "Daemia",
                    "Doom", "Gorre", "Grunt", "Hossman", "Hunter", "Keel", "Klesk", "Lucy",
                    "Major", "Mynx", "Orbb", "Patriot", "Phobos", "Ranger", "Razor", "Sarge",
                    "Slash", "Sorlag", "Stripe", "TankJr", "Uriel", "Visor", "Wrack", "Xaero"},
                   {"c1", "c2", "c3"},
                   {"ffa", "tourney", "team", "ctf", "single"}, {"oneflag", "elimination"}, {}},
        ReaderCase{"FraglimitOneSpace", "fraglimit 20", "Before", "20", {}, {}, {}, {}, {}},
        ReaderCase{"FraglimitTwoSpaces", "fraglimit  20", "Before", "20", {}, {}, {}, {}, {}},
        ReaderCase{"FraglimitTab", "fraglimit\t20", "Before", "20", {}, {}, {}, {}, {}},
        ReaderCase{"FraglimitQuoted", "fraglimit \"20\"", "Before", "20", {}, {}, {}, {}, {}},
        ReaderCase{"FraglimitWithoutSeparatorLosesADigit", "fraglimit20", "Before", "0", {}, {}, {}, {}, {}},
        ReaderCase{"FraglimitWordStaysText", "fraglimit lots", "Before", "lots", {}, {}, {}, {}, {}},
        ReaderCase{"FraglimitAloneIsEmpty", "fraglimit 20\r\nfraglimit", "Before", "", {}, {}, {}, {}, {}},
        ReaderCase{"NoFraglimitLineEmptiesIt", "longname \"A\"", "A", "", {}, {}, {}, {}, {}},
        ReaderCase{"KeywordsAlone", "longname\r\nbots\r\ntype \"ffa\"\r\ntype\r\nbots \"\"",
                   "", "", {}, {}, {}, {}, {}},
        ReaderCase{"PlainPrefixTest", "typeface \"x\"\r\nbotsy", "Before", "",
                   {}, {"y"}, {}, {"face", "x"}, {}},
        ReaderCase{"TabsAndQuotesInsideALongName", "longname \"Tab\there \"quoted\"\"",
                   "Tab here  quoted", "", {}, {}, {}, {}, {}},
        ReaderCase{"Latin1IsDecoded", "longname \"Caf\xE9\"\r\nbots \"J\xF6rg\"",
                   "Caf\xC3\xA9", "", {}, {"J\xC3\xB6rg"}, {}, {}, {}},
        ReaderCase{"OtherKeysAreKeptWhole",
                   "{\r\nmap \"a\"\r\n  timelimit\t15  \r\n\r\nspecial \"training\"\r\ncapturelimit 8 // eight\r\n}",
                   "Before", "", {}, {}, {}, {}, {"timelimit\t15", "special \"training\"", "capturelimit 8"}},
        ReaderCase{"CommentsHoldNothing",
                   "// longname \"Line comment\"\r\n/* longname \"Block\r\nbots \"Sarge\"\r\n*/ bots \"Grunt\"\r\n"
                   "longname \"http://example.org/x\" // the author's page\r\n",
                   "http://example.org/x", "", {"Grunt"}, {}, {}, {}, {}},
        ReaderCase{"LfOnlyLinesAreLines", "longname \"A\"\nfraglimit 15\ntype \"ctf\"\n",
                   "A", "15", {}, {}, {"ctf"}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArenaScript, NoLinesChangeNothing)
{
    MapRow row = rowBeforeReading();
    // An empty list is the only input here that keeps the earlier frag limit.
    PokazSzczegoly(row, {});
    EXPECT_EQ(row.longName, "Before");
    EXPECT_EQ(row.fragLimit, "99");
    EXPECT_FALSE(row.hasAnyRosterBot());
    EXPECT_FALSE(row.hasAnyGameType());
}

TEST(ArenaScript, ReadsTheBlockNamingTheMapOnly)
{
    const std::string file =
        "{\r\nmap \"q3dm1\"\r\nlongname \"First\"\r\nbots \"Sarge\"\r\nfraglimit 10\r\n}\r\n"
        "{\r\nmap \"DM_Castle\"\r\nlongname \"Castle\"\r\nbots \"Grunt\"\r\n}\r\n";
    MapRow row = rowBeforeReading();
    // The name is matched without regard to case. Only the block naming the map is read, even
    // though the file has two blocks.
    EXPECT_TRUE(readMapDetails(row, file, "dm_castle", UnnamedFile::ReadWhole));
    EXPECT_EQ(row.longName, "Castle");
    EXPECT_EQ(row.fragLimit, ""); // the other block's frag limit is not merged in
    EXPECT_EQ(chosenBots(row), Texts{"Grunt"});

    MapRow other = rowBeforeReading();
    // When no block names the map, the call returns false and the row keeps both of its earlier
    // values.
    EXPECT_FALSE(readMapDetails(other, file, "q3dm17", UnnamedFile::ReadWhole));
    EXPECT_EQ(other.longName, "Before");
    EXPECT_EQ(other.fragLimit, "99");
}

TEST(ArenaScript, AFileNamingNoMapCountsWholeOnlyWhenAskedFor)
{
    const std::string file = "{\r\nlongname \"One\"\r\nbots \"Sarge\"\r\n}\r\n"
                             "{\r\nbots \"Grunt\"\r\nfraglimit 5\r\n}\r\n";
    MapRow skipped = rowBeforeReading();
    // With Skip, a file whose blocks name no map counts as not found, and the row is left
    // untouched.
    EXPECT_FALSE(readMapDetails(skipped, file, "anything", UnnamedFile::Skip));
    EXPECT_EQ(skipped.longName, "Before");

    MapRow whole = rowBeforeReading();
    // With ReadWhole, every block is read in turn. The long name comes from the first block, the
    // frag limit from the second, and the bots of both add up.
    EXPECT_TRUE(readMapDetails(whole, file, "anything", UnnamedFile::ReadWhole));
    EXPECT_EQ(whole.longName, "One");
    EXPECT_EQ(whole.fragLimit, "5");
    EXPECT_EQ(chosenBots(whole), (Texts{"Grunt", "Sarge"}));

    // Without braces at all, every line of the file counts.
    MapRow bare = rowBeforeReading();
    EXPECT_TRUE(readMapDetails(bare, "longname \"Bare\"\nfraglimit 7\n", "x", UnnamedFile::ReadWhole));
    EXPECT_EQ(bare.longName, "Bare");
    EXPECT_EQ(bare.fragLimit, "7");

    // An empty script still held the map's details: they are empty.
    MapRow empty = rowBeforeReading();
    // This returns true, yet nothing changes, because an empty script gives no lines to read.
    EXPECT_TRUE(readMapDetails(empty, "", "x", UnnamedFile::ReadWhole));
    EXPECT_EQ(empty.longName, "Before");
    EXPECT_FALSE(empty.hasAnyRosterBot());
}
