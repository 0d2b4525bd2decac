#include "model/ArenaScript.h"

#include "RowInspection.h"

#include <gtest/gtest.h>

using namespace korvelin;
using korvelin::test::chosenBots;
using Texts = std::vector<std::string>;

namespace {

// An arenas file as packs ship it: comment lines first, tab-separated keys,
// lines ended by LF alone, maps out of order, braces in comments and quotes,
// and a last block that is never closed.
const std::string kArenasFile =
    "// arenas.txt of the pack\n"
    "// { this is no block }\n"
    "/* an old entry\n"
    "{ map \"commented\" }\n"
    "*/\n"
    "{\n"
    "map\t\t\"zz_last\"\n"
    "longname\t\"Last { of } all\"\n"
    "fraglimit\t15\n"
    "}\n"
    "{ map \"Aa_First\" }\n"
    "{\n"
    "\tmap \"mid\" // closes nothing }\n"
    "\tbots\t\"Sarge\"\n";

std::string_view blockText(const ArenaFile& file, const ArenaBlock& block)
{
    return file.bytes.substr(block.begin, block.end - block.begin);
}

} // namespace

TEST(ArenaFile, FindsTheBlocksOfAnArenasFile)
{
    const ArenaFile file = parseArenaFile(kArenasFile);
    ASSERT_EQ(file.blocks.size(), 3u);

    EXPECT_EQ(blockText(file, file.blocks[0]),
              "{\nmap\t\t\"zz_last\"\nlongname\t\"Last { of } all\"\nfraglimit\t15\n}");
    EXPECT_EQ(blockText(file, file.blocks[1]), "{ map \"Aa_First\" }");
    EXPECT_EQ(file.blocks[2].end, kArenasFile.size()); // never closed: runs to the end
    EXPECT_EQ(file.blocks[2].begin, kArenasFile.rfind('{'));

    EXPECT_EQ(file.blocks[0].mapName, "zz_last");
    EXPECT_EQ(file.blocks[1].mapName, "Aa_First");
    EXPECT_EQ(file.blocks[2].mapName, "mid");
    EXPECT_EQ(file.blocks[1].lines, (std::vector<std::string_view>{" map \"Aa_First\" "}));

    EXPECT_TRUE(file.namesAnyMap());
    EXPECT_EQ(file.blockFor("AA_FIRST"), &file.blocks[1]);
    EXPECT_EQ(file.blockFor(" mid "), &file.blocks[2]);
    EXPECT_EQ(file.blockFor("commented"), nullptr);
    EXPECT_EQ(file.blockFor(""), nullptr);
}

TEST(ArenaFile, ReadsEachMapFromItsOwnBlock)
{
    const ArenaFile file = parseArenaFile(kArenasFile);
    MapRow last;
    ASSERT_TRUE(readMapDetails(last, file, "ZZ_Last", UnnamedFile::Skip));
    EXPECT_EQ(last.longName, "Last { of } all");
    EXPECT_EQ(last.fragLimit, "15");
    EXPECT_FALSE(last.hasAnyRosterBot());

    MapRow mid;
    ASSERT_TRUE(readMapDetails(mid, file, "mid", UnnamedFile::Skip));
    EXPECT_EQ(chosenBots(mid), Texts{"Sarge"});
    EXPECT_TRUE(mid.otherLines.empty()); // the map line and its comment are not other keys
}

TEST(ArenaFile, QuotesEndAtTheLineEnd)
{
    // An unclosed quote must not hide the closing brace on the next line.
    const std::string bytes = "{\r\nlongname \"Open\r\n}\r\n{\r\nmap \"b\"\r\n}\r\n";
    const ArenaFile file = parseArenaFile(bytes);
    ASSERT_EQ(file.blocks.size(), 2u);
    EXPECT_FALSE(file.blocks[0].mapName.has_value());
    EXPECT_EQ(file.blocks[1].mapName, "b");
}

TEST(ArenaFile, CommentsStartOnlyWhereAWordCould)
{
    // "//" inside a plain word is part of it, as the game reads it.
    const std::string bytes = "{ url http://example.org }\n{ map \"b\" }\n";
    const ArenaFile file = parseArenaFile(bytes);
    ASSERT_EQ(file.blocks.size(), 2u);
    EXPECT_EQ(file.blocks[0].end, bytes.find('}') + 1);
    MapRow row;
    PokazSzczegoly(row, file.blocks[0].lines);
    EXPECT_EQ(row.otherLines, std::vector<std::string>{"url http://example.org"});
}

TEST(ArenaFile, MapNamesAreUnquotedTrimmedAndDecoded)
{
    const ArenaFile file = parseArenaFile("{\nmap \" Caf\xE9 \"\n}\n{\nMAP plain // note\n}\n"
                                          "{\nmapname \"x\"\n}\n{\nmap \"one\"\nmap \"two\"\n}\n");
    ASSERT_EQ(file.blocks.size(), 4u);
    EXPECT_EQ(file.blocks[0].mapName, "Caf\xC3\xA9");
    EXPECT_EQ(file.blocks[1].mapName, "plain");
    EXPECT_FALSE(file.blocks[2].mapName.has_value()); // another key, not "map"
    EXPECT_EQ(file.blocks[3].mapName, "two");         // the last value counts, as in the game
}

TEST(ArenaFile, WithoutBlocksKeepsEverythingElse)
{
    const std::string bytes = "// header\r\n"
                              "{\r\nmap \"a\"\r\n}\r\n"
                              "  {\r\nmap \"b\"\r\n}  \r\n"
                              "{ map \"c\" } // c's block\r\n"
                              "{\nmap \"d\"\n";
    const ArenaFile file = parseArenaFile(bytes);
    ASSERT_EQ(file.blocks.size(), 4u);

    EXPECT_EQ(withoutBlocks(file, {1}),
              "// header\r\n{\r\nmap \"a\"\r\n}\r\n{ map \"c\" } // c's block\r\n{\nmap \"d\"\n");
    EXPECT_EQ(withoutBlocks(file, {2, 0}),
              "// header\r\n  {\r\nmap \"b\"\r\n}  \r\n // c's block\r\n{\nmap \"d\"\n");
    EXPECT_EQ(withoutBlocks(file, {3}),
              "// header\r\n{\r\nmap \"a\"\r\n}\r\n  {\r\nmap \"b\"\r\n}  \r\n{ map \"c\" } // c's block\r\n");
    EXPECT_EQ(withoutBlocks(file, {}), bytes);
}

// Removing a block must not change what the rest of the file means: run
// together, the text on both sides could open a comment that was none, or
// lose one, and so hide a map or bring a hidden one back.
TEST(ArenaFile, WithoutBlocksKeepsTheRestMeaningTheSame)
{
    const struct {
        const char* bytes;
        const char* rest;
        std::vector<std::string> mapsLeft;
    } cases[] = {
        {"x{ map \"a\" }// { map \"z\" }\r\n", "x // { map \"z\" }\r\n", {}},
        {" /{ map \"a\" }* { map \"z\" } */\r\n", " / * { map \"z\" } */\r\n", {"z"}},
        {"{ map \"a\" }{ map \"b\" }x{ map \"c\" }", "x", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const ArenaFile file = parseArenaFile(c.bytes);
        std::vector<std::size_t> named;
        for (std::size_t i = 0; i < file.blocks.size(); ++i) {
            if (file.blocks[i].mapName != "z")
                named.push_back(i);
        }
        const std::string rest = withoutBlocks(file, named);
        EXPECT_EQ(rest, c.rest);
        std::vector<std::string> mapsLeft;
        for (const auto& block : parseArenaFile(rest).blocks)
            mapsLeft.push_back(block.mapName.value_or("(none)"));
        EXPECT_EQ(mapsLeft, c.mapsLeft);
    }
}

TEST(ArenaFile, AFileWithoutBlocks)
{
    const ArenaFile empty = parseArenaFile("");
    EXPECT_TRUE(empty.blocks.empty());
    EXPECT_FALSE(empty.namesAnyMap());
    const ArenaFile comments = parseArenaFile("// {\n/* } { */\n\"{\"\n");
    EXPECT_TRUE(comments.blocks.empty());
}
