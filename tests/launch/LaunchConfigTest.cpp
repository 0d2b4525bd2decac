/*
 * Checks the launch config text, the bot order, the word check and the file write. Expected texts
 * are built from the fifteen head lines that headLines returns, plus any "addbot" lines, and
 * crlfLines joins them with CR LF. They are compared byte for byte, or single lines are searched
 * for with CR LF on both sides. Writing runs inside a throw-away LaunchTestFolder, so it never
 * touches a real game folder.
 */
#include "launch/LaunchConfig.h"

#include "LaunchTestFolder.h"
#include "model/ProjectInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace korvelin;
using korvelin::testing::LaunchTestFolder;

namespace {

// Every line gets CR LF, the last one too, so expected texts always end in a line break, and an
// empty vector gives an empty string.
std::string crlfLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Lines 1 to 15, the same for every start but the frag limit and the map.
std::vector<std::string> headLines(const std::string& fragLimit, const std::string& map)
{
    // Fifteen entries. The worked example adds three bot lines to reach the eighteen it asserts.
    return {
        "/==============================",
        "/     Plik konfiguracyjny",
        "/        Korvelin v1.6 SV",
        "/" + std::string(project::kAuthorCredit),
        "/" + std::string(project::kAuthorHomePage),
        "/==============================",
        "/Tryb walki - Free for all",
        "",
        "g_gametype 0",
        "fraglimit " + fragLimit,
        "",
        "/Mapa " + map,
        "map " + map,
        "",
        "/Boty",
    };
}

TEST(LaunchConfig, WorkedExampleByteForByte)
{
    auto expected = headLines("15", "mymap");
    // One "addbot" line per bot, in the order given, straight after the heading line.
    expected.insert(expected.end(), {"addbot Anarki", "addbot Sarge", "addbot Xaero"});
    ASSERT_EQ(expected.size(), 18u);
    EXPECT_EQ(launchConfigText("mymap", "15", {"Anarki", "Sarge", "Xaero"}), crlfLines(expected));
}

TEST(LaunchConfig, NoBotsEndsWithTheBotsHeading)
{
    const std::string text = launchConfigText("mymap", "20", {});
    EXPECT_EQ(text, crlfLines(headLines("20", "mymap")));
    // With no bots the heading is the last line, and this check also shows that no blank line
    // follows it.
    EXPECT_TRUE(text.ends_with("\r\n/Boty\r\n"));
}

TEST(LaunchConfig, FragLimitLineFollowsTheNumberRule)
{
    // Blanks around the number go, a leading number is kept from "15 frags", "2.50" loses its
    // trailing zero, a minus sign stays, and text with no number, or nothing at all, gives 0.
    const std::pair<std::string, std::string> cases[] = {
        {"", "fraglimit 0"},        {" 20 ", "fraglimit 20"},   {"15 frags", "fraglimit 15"},
        {"2.50", "fraglimit 2.5"},  {"-5", "fraglimit -5"},     {"frags", "fraglimit 0"},
    };
    for (const auto& [typed, line] : cases) {
        const std::string text = launchConfigText("q3dm17", typed, {});
        // CR LF on both sides makes this a whole-line match, so "fraglimit 2.5" could not pass as
        // part of "fraglimit 2.50".
        EXPECT_NE(text.find("\r\n" + line + "\r\n"), std::string::npos) << "typed: \"" << typed << '"';
    }
}

TEST(LaunchConfig, MapNameTrimmedOfSpacesAndWrittenInLatin1)
{
    // The surrounding blanks go, and the two-byte UTF-8 sequence must come out as one byte in both
    // the comment line and the map line.
    const std::string text = launchConfigText("  mapa\xC3\xA9  ", "10", {});
    EXPECT_NE(text.find("\r\n/Mapa mapa\xE9\r\nmap mapa\xE9\r\n"), std::string::npos);
}

// The console parts a command at blanks outside quotes: "map my map" would
// load "my".
TEST(LaunchConfig, AMapNameWithABlankIsQuoted)
{
    const std::string text = launchConfigText("  my map ", "20", {});
    EXPECT_NE(text.find("\r\nmap \"my map\"\r\n"), std::string::npos) << text;
    EXPECT_NE(launchConfigText("plain", "20", {}).find("\r\nmap plain\r\n"), std::string::npos);
}

TEST(LaunchConfig, BotsInRosterOrderWhateverTheOrderTicked)
{
    // Matching ignores case and surrounding blanks and takes the roster's spelling ("TANKJR" gives
    // "TankJr"). The second "Sarge" and the all-blank name are dropped, and the output follows
    // roster order, not input order.
    EXPECT_EQ(botsInListOrder({"Xaero", " sarge ", "Anarki", "TANKJR", "Sarge", "  "}),
              (std::vector<std::string>{"Anarki", "Sarge", "TankJr", "Xaero"}));
    // Names the roster lacks come after the roster bots, once each.
    EXPECT_EQ(botsInListOrder({"MyBot", "Visor", "mybot", "Other"}),
              (std::vector<std::string>{"Visor", "MyBot", "Other"}));
}

TEST(LaunchConfig, SafeCommandWords)
{
    EXPECT_TRUE(isSafeCommandWord("q3dm17"));
    EXPECT_TRUE(isSafeCommandWord("my map-2 (final)"));
    EXPECT_TRUE(isSafeCommandWord("mapa\xC3\xA9"));
    // The NUL case is built with an explicit length of 3, or the string would stop before the zero
    // byte.
    const std::string refused[] = {"a;b", "a\"b", "a\rb", "a\nb", "a\tb", "a\x01", "a\x7F", std::string("a\0b", 3)};
    for (const std::string& bad : refused)
        EXPECT_FALSE(isSafeCommandWord(bad)) << "word of " << bad.size() << " bytes";
}

TEST(LaunchConfig, WriteReplacesTheWholeFile)
{
    LaunchTestFolder folder;
    const std::string path = folder.configPath().string();
    // The old content is longer than the new, so a write that did not truncate would leave
    // trailing 'x' bytes behind.
    LaunchTestFolder::writeFile(path, std::string(5000, 'x'));
    std::string error;
    ASSERT_TRUE(writeFileWhole(path, "short\r\n", error)) << error;
    EXPECT_EQ(LaunchTestFolder::readFile(path), "short\r\n");
    // Only the file itself is left in the folder: no temporary beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.archiveFolder()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(LaunchConfig, WriteFailureReportsTheReason)
{
    LaunchTestFolder folder;
    std::string error;
    // The "missing" folder is never created, so the write must fail and say why in error.
    EXPECT_FALSE(writeFileWhole((folder.root() / "missing" / "Korvelin.cfg").string(), "x", error));
    EXPECT_FALSE(error.empty());
}

TEST(LaunchConfig, PathIsBesideTheArchives)
{
    EXPECT_EQ(launchConfigPath("/games/q3/baseq3"), "/games/q3/baseq3/Korvelin.cfg");
    // A trailing separator in the folder does not give a doubled slash.
    EXPECT_EQ(launchConfigPath("/games/q3/baseq3/"), "/games/q3/baseq3/Korvelin.cfg");
}

} // namespace
