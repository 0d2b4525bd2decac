/*
 * Checks the text helpers: line splitting on every line-ending style, a byte-exact Latin-1 round
 * trip through UTF-8, and trimming that strips only the space character.
 */
#include "files/Text.h"

#include <gtest/gtest.h>

using namespace korvelin;

TEST(Text, LinesEndAtCrCrLfAndLoneLf)
{
    const auto lines = splitLines("a\r\nb\rc\nd");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "a");
    EXPECT_EQ(lines[1], "b");
    EXPECT_EQ(lines[2], "c");
    EXPECT_EQ(lines[3], "d");
    // A final line ending adds no empty line, so "x\r\n" is one line and "x\n\n" is two.
    EXPECT_EQ(splitLines("x\r\n").size(), 1u);
    EXPECT_EQ(splitLines("x\n\n").size(), 2u); // an empty line in the middle counts
    EXPECT_TRUE(splitLines("").empty());
}

TEST(Text, Latin1RoundTripKeepsEveryByte)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(latin1FromUtf8(utf8FromLatin1(all)), all);
    // A multibyte sequence with no one-byte counterpart becomes a single '?'.
    EXPECT_EQ(latin1FromUtf8("BRAK NAZWY - zmie\xC5\x84 !!!"), "BRAK NAZWY - zmie? !!!");
}

TEST(Text, TrimRemovesSpacesOnly)
{
    EXPECT_EQ(trimSpaces("  a b  "), "a b");
    // Tabs are kept; only ' ' is trimmed.
    EXPECT_EQ(trimSpaces("\ta\t "), "\ta\t");
    EXPECT_EQ(trimSpaces("   "), "");
}
