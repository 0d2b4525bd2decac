// The folder doctor and its fixer over small game folders built per case:
// the packs, what the doctor must find, and what the game reads after fix.

#include "FolderFixtures.h"
#include "JpegFixtures.h"

#include "archive/EngineMessages.h"
#include "archive/FolderDoctor.h"
#include "archive/FolderFix.h"
#include "archive/GameSearchOrder.h"
#include "model/ArenaScript.h"
#include "support/ArchivePrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace korvelin;
using namespace korvelin::test;

namespace {

// The game's install folder: its maps q3dm1 and q3dm2 listed in its arenas
// file, and its bots.
std::vector<Pack> gameBase()
{
    // The argument is the install's bots file with two bots, the list that a pack with its own
    // bots file is said to replace.
    return {gamePack("{\nname Sarge\n}\n{\nname Anarki\n}\n")};
}

struct Case {
    const char* name;
    std::vector<Pack> home;
    // Each string is "kind archive map"; a problem without a map ends in a blank, as in
    // "script-ignored-too-large big.pk3 ".
    std::vector<std::string> problems;   // "kind archive map", any order
    std::vector<std::string> readAfter;  // map keys of every block the game reads after fix
    // What diagnoseFolder still reports after fix, in the same form: only the problems the fixer
    // leaves alone.
    std::vector<std::string> problemsAfter;
};

// A case by its name in the list of tests, not its bytes.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// A script holding blocks for maps m0.. until it reaches `bytes`.
std::string bigScript(std::size_t maps)
{
    // Each block takes about 104 bytes, growing by a byte or two once the number has two digits,
    // so 80 blocks pass the 8192 bytes of the too-large case.
    std::string text;
    for (std::size_t i = 0; i < maps; ++i)
        text += block("m" + std::to_string(i), "A long name to make the file grow " + std::to_string(i), "sarge");
    return text;
}

std::vector<Case> cases()
{
    // Eighty maps' files sit in one pack with a single script naming them all, so splitting that
    // script must bring every map back.
    std::vector<FixtureEntry> bigPack;
    for (std::size_t i = 0; i < 80; ++i) {
        auto files = mapFiles("m" + std::to_string(i));
        bigPack.insert(bigPack.end(), files.begin(), files.end());
    }
    bigPack.push_back({"scripts/big.arena", bigScript(80)});
    // Keys are the map names in upper case; the two install maps are read as well.
    std::vector<std::string> bigKeys = {"Q3DM1", "Q3DM2"};
    for (std::size_t i = 0; i < 80; ++i)
        bigKeys.push_back("M" + std::to_string(i));

    // The case names become the test names. Where problemsAfter is not empty, fix does not mend
    // the problem: a map file in two packs, a player's pack replacing a game map, a bots file and
    // its unknown bot, missing navigation files or level shots, a bad name, and a script with text
    // the game cannot read (though the map lost after that text still gets a script of its own).
    return {
        {"a custom arenas file hides the game's maps; fix brings them back and keeps its own",
         {{"custom.pk3", joined({mapFiles("mine"), {{"scripts/arenas.txt", arena("mine")}}})}},
         {"arenas-file-replaces-game-list custom.pk3 "},
         {"MINE", "Q3DM1", "Q3DM2"},
         {}},
        {"a custom arenas file that also lists the game's maps is kept out of sight whole",
         {{"custom.pk3", joined({mapFiles("mine"), {{"scripts/arenas.txt", arena("q3dm1") + arena("mine")}}})}},
         {"arenas-file-replaces-game-list custom.pk3 "},
         {"MINE", "Q3DM1", "Q3DM2"},
         {}},
        {"a block without a type lists its map under no game type; fix gives it free for all",
         {{"untyped.pk3", joined({mapFiles("untyped"), mapFiles("blank"),
                                  {{"scripts/untyped.arena", "{\nmap untyped\nlongname \"No Type\"\n}\n"
                                                             "{\nmap blank\ntype \" \"\n}\n"}}})}},
         {"no-type untyped.pk3 untyped", "no-type untyped.pk3 blank"},
         {"BLANK", "Q3DM1", "Q3DM2", "UNTYPED"},
         {}},
        {"a map without a script gets one",
         {{"lonely.pk3", mapFiles("lonely")}},
         {"not-in-menus lonely.pk3 lonely"},
         {"LONELY", "Q3DM1", "Q3DM2"},
         {}},
        {"of two arenas files the game reads the one of the pack searched first (b before a)",
         {{"a.pk3", joined({mapFiles("amap"), {{"scripts/arenas.txt", arena("amap")}}})},
          {"b.pk3", joined({mapFiles("bmap"), {{"scripts/arenas.txt", arena("bmap")}}})}},
         {"arenas-file-overridden a.pk3 ", "arenas-file-replaces-game-list b.pk3 "},
         {"AMAP", "BMAP", "Q3DM1", "Q3DM2"},
         {}},
        {"a map named by two packs' scripts stays once; so does one named twice in one script",
         {{"one.pk3", joined({mapFiles("shared"), {{"scripts/shared.arena", arena("shared")}}})},
          {"two.pk3", {{"scripts/extra.arena", arena("shared")}}},
          {"three.pk3", joined({mapFiles("dup"), {{"scripts/dup.arena", arena("dup") + arena("dup")}}})}},
         {"map-listed-twice one.pk3 shared", "map-listed-twice three.pk3 dup"},
         {"DUP", "Q3DM1", "Q3DM2", "SHARED"},
         {}},
        {"a custom pack re-listing a game map loses its block, not the game's",
         {{"relist.pk3", {{"scripts/relist.arena", arena("q3dm1")}}}},
         {"map-listed-twice relist.pk3 q3dm1"},
         {"Q3DM1", "Q3DM2"},
         {}},
        {"a map file in two packs: zz_x.pk3 outranks zzx.pk3 (names compared in upper case)",
         {{"zzx.pk3", joined({mapFiles("same"), {{"scripts/same.arena", arena("same")}}})},
          {"zz_x.pk3", mapFiles("same")}},
         {"map-in-two-packs zzx.pk3 same"},
         {"Q3DM1", "Q3DM2", "SAME"},
         {"map-in-two-packs zzx.pk3 same"}},
        {"a player's pack replacing a game map is told so",
         {{"remake.pk3", joined({mapFiles("q3dm1")})}},
         {"map-in-two-packs remake.pk3 q3dm1"},
         {"Q3DM1", "Q3DM2"},
         {"map-in-two-packs remake.pk3 q3dm1"}},
        {"a script of 8192 bytes or more is split so that every map comes back",
         {{"big.pk3", bigPack}},
         {"script-ignored-too-large big.pk3 "},
         bigKeys,
         {}},
        {"text the game cannot read ends a script for it; the map after it gets a script",
         {{"broken.pk3", joined({mapFiles("first"), mapFiles("second"),
                                 {{"scripts/broken.arena", arena("first") + "oops\n" + arena("second")}}})}},
         {"not-in-menus broken.pk3 second", "script-stops-early broken.pk3 "},
         {"FIRST", "Q3DM1", "Q3DM2", "SECOND"},
         {"script-stops-early broken.pk3 "}},
        {"a custom bots file replaces the game's bots; an arena's unknown bot is named",
         {{"bots.pk3", joined({mapFiles("botmap"),
                               {{"scripts/bots.txt", "{\nname Sarge\n}\n"},
                                {"scripts/botmap.arena", block("botmap", "Bot map", "sarge ghost")}}})}},
         {"bots-file-replaces-game-bots bots.pk3 ", "unknown-bot bots.pk3 botmap"},
         {"BOTMAP", "Q3DM1", "Q3DM2"},
         {"bots-file-replaces-game-bots bots.pk3 ", "unknown-bot bots.pk3 botmap"}},
        {"no navigation file, no level shot, a level shot the game cannot show, a bad name",
         {{"bare.pk3", {{"maps/nonav.bsp", "IBSP"}, {"levelshots/nonav.tga", "TGA"},
                        {"maps/noshot.bsp", "IBSP"}, {"maps/noshot.aas", "AAS"},
                        {"maps/badjpg.bsp", "IBSP"}, {"maps/badjpg.aas", "AAS"},
                        {"levelshots/badjpg.jpg", "not a picture"},
                        {"maps/my map.bsp", "IBSP"}, {"maps/my map.aas", "AAS"},
                        {"levelshots/my map.tga", "TGA"},
                        {"scripts/bare.arena", arena("nonav") + arena("noshot") + arena("badjpg")
                                                   + arena("my map")}}}},
         {"bad-map-name bare.pk3 my map", "level-shot-unreadable bare.pk3 badjpg",
          "no-bot-navigation bare.pk3 nonav", "no-level-shot bare.pk3 noshot"},
         {"BADJPG", "MY MAP", "NONAV", "NOSHOT", "Q3DM1", "Q3DM2"},
         {"bad-map-name bare.pk3 my map", "level-shot-unreadable bare.pk3 badjpg",
          "no-bot-navigation bare.pk3 nonav", "no-level-shot bare.pk3 noshot"}},
        {"a map's navigation file and level shot count from another pack, named in any case",
         {{"far.pk3", {{"maps/far.bsp", "IBSP"}, {"maps/pngshot.bsp", "IBSP"}, {"maps/pngshot.aas", "AAS"},
                       {"scripts/far.arena", arena("far") + arena("pngshot")}}},
          {"extras.pk3", {{"MAPS/Far.AAS", "AAS"}, {"LevelShots/FAR.tga", "TGA"},
                          {"levelshots/PngShot.png", "PNG"}, {"textures/far/wall.jpg", "JPG"}}}},
         {"no-level-shot far.pk3 pngshot"},
         {"FAR", "PNGSHOT", "Q3DM1", "Q3DM2"},
         {"no-level-shot far.pk3 pngshot"}},
        {"the game's own packs in the player's folder and hidden maps are not reported",
         {{"pak5-extra.pk3", mapFiles("gamemap")},
          {"hid.pk3", joined({mapFiles("hiddenmap"), {{"korvelin/hidden/hiddenmap.arena", arena("hiddenmap")}}})}},
         {},
         {"Q3DM1", "Q3DM2"},
         {}},
    };
}

// Each Case becomes one test, printed by its name through PrintTo.
class FolderDoctorCases : public ::testing::TestWithParam<Case> {};

// Runs the whole cycle on one case: read and diagnose, plan and apply the fix, then read the
// folder again from disk and diagnose once more. The second plan must be empty, so fix has to
// leave the folder in a state it would not change again.
TEST_P(FolderDoctorCases, FindsTheProblemsAndFixMendsWhatItCan)
{
    const Case& c = GetParam();
    // Builds the install folder from gameBase and the player's folder from the case's packs; home
    // and base refer into folders, so they are valid only while it lives.
    const GameFolders folders(gameBase(), c.home);
    const fs::path& home = folders.home;
    const fs::path& base = folders.base;
    // Kept to prove below that the fix never writes the install pack.
    const std::string baseBefore = readBytes(base / "pak0.pk3");

    // Passing the install folder puts its packs in the search order, which the game-list and
    // relisting cases depend on.
    const FolderReading before = readGameFolder(home, base);
    ASSERT_TRUE(before.outcome.ok());
    // describe and sorted turn both sides into sorted strings, so the order the doctor reports in
    // does not matter.
    EXPECT_EQ(describe(diagnoseFolder(before)), sorted(c.problems)) << c.name;

    // The plan is made from the reading before the fix; each pack's outcome must succeed, and its
    // reason is printed if not.
    const FolderFixPlan plan = planFolderFix(before);
    for (const PackFixOutcome& outcome : applyFolderFix(before, plan))
        EXPECT_TRUE(outcome.outcome.ok()) << c.name << ": " << outcome.outcome.reason();

    // Read again from disk, so the result reflects what was written, not what was planned.
    const FolderReading after = readGameFolder(home, base);
    EXPECT_EQ(readKeys(after), sorted(c.readAfter)) << c.name;
    EXPECT_EQ(describe(diagnoseFolder(after)), sorted(c.problemsAfter)) << c.name;
    // The install folder is never written.
    EXPECT_EQ(readBytes(base / "pak0.pk3"), baseBefore);
    // A second fix finds nothing more to change.
    EXPECT_TRUE(planFolderFix(after).packs.empty()) << c.name;
}

// caseName turns each case's sentence into its test name.
INSTANTIATE_TEST_SUITE_P(Folders, FolderDoctorCases, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return caseName(info.param.name);
                         });

// One small script per pack: the names fill the game module's 1024-byte
// list after a few packs and the menus' 4096-byte list later. The doctor
// names exactly the maps whose scripts fall outside each.
TEST(FolderDoctor, NamesTheMapsBeyondTheGamesScriptLists)
{
    ScratchFolder scratch;
    const std::string padding(50, 'x'); // "m1xx" + padding + ".arena": 60 bytes, 61 in the list
    std::vector<std::string> names;
    for (int i = 0; i < 80; ++i) {
        const std::string map = "m" + std::to_string(100 + i);
        names.push_back(map);
        buildZip(scratch / (map + ".pk3"),
                 joined({mapFiles(map), {{"scripts/" + map + padding + ".arena", arena(map)}}}));
    }
    // The sizes of ioquake3's own modules: 1024 for the game, 4096 for the menus.
    FolderReadOptions options;
    // The first field is the game module's list (gameArenas, as the lists test sets it) and the
    // second the menus'.
    options.limits = GameListLimits{1024, 4096, 1024, 1024, false};
    // No install folder is given, so only these 80 packs are read.
    const FolderReading reading = readGameFolder(scratch.path(), std::nullopt, {}, options);
    // Search order: m179 first. k names fit while k*61 + 1 < size: 16 in
    // 1024 (977; 17 would need 1038), 67 in 4096 (4088; 68 would need 4149).
    std::set<std::string> gameLoses;
    std::set<std::string> menusLose;
    for (const FolderProblem& problem : diagnoseFolder(reading)) {
        // Any other kind of problem fails the test, and a full list is never offered a fix.
        ASSERT_EQ(problem.kind, ProblemKind::ScriptListFull) << problem.archive;
        EXPECT_FALSE(problem.fix);
        // Every problem reports the whole folder's need: 80 names of 61 bytes plus one, which is
        // 4881 bytes.
        EXPECT_EQ(problem.used, 80u * 61u + 1u);
        (problem.menusLose ? menusLose : gameLoses).insert(problem.map);
    }
    std::set<std::string> expectGame;
    std::set<std::string> expectMenus;
    for (int i = 0; i < 80; ++i) {
        // The search order runs from m179 down, so m100 has rank 79. Rank 67 and up is beyond both
        // lists and is counted only as lost to the menus (m100 to m112, 13 maps). Ranks 16 to 66
        // are lost to the game alone (m113 to m163, 51 maps), and the first 16 fit both.
        const int rank = 79 - i; // place in the search order
        if (rank >= 67)
            expectMenus.insert(names[i]);
        else if (rank >= 16)
            expectGame.insert(names[i]);
    }
    EXPECT_EQ(gameLoses, expectGame);
    EXPECT_EQ(menusLose, expectMenus);
}

} // namespace

// The game shows a level shot whose data ends early (with a grey part) and
// drops one whose headers libjpeg refuses; a TGA beside a JPG is what the
// game shows, so the JPG is not judged at all.
TEST(FolderDoctor, NamesAPackTheGameCannotOpenAndWhy)
{
    ScratchFolder scratch;
    buildZip(scratch / "whole.pk3", {{"maps/whole.bsp", "IBSP"}, {"scripts/whole.arena", arena("whole")}});
    buildZip(scratch / "cut.pk3", {{"maps/cut.bsp", "IBSP"}, {"scripts/cut.arena", arena("cut")}});
    const std::string bytes = readBytes(scratch / "cut.pk3");
    // Cutting the last 10 bytes removes the tail of the file, where a zip keeps its
    // end-of-directory record.
    writeBytes(scratch / "cut.pk3", bytes.substr(0, bytes.size() - 10)); // a download cut short

    // No install folder is given, so only the two packs are read.
    std::vector<FolderProblem> problems = diagnoseFolder(readGameFolder(scratch.path(), std::nullopt));
    // whole.pk3 may bring problems of its own, such as no level shot or navigation file, which
    // this test does not judge.
    std::erase_if(problems, [](const FolderProblem& p) { return p.archive == "whole.pk3"; });
    EXPECT_EQ(describe(problems), (std::vector<std::string>{"pack-unreadable cut.pk3 "}));
    ASSERT_EQ(problems.size(), 1u);
    // A damaged pack is reported but never mended.
    EXPECT_FALSE(problems[0].fix);
    const std::string text = folderProblemText(Language::English, problems[0]);
    // Only a fragment of each language's text is checked, so the wording around it can change
    // without breaking the test.
    EXPECT_NE(text.find("damaged or incomplete"), std::string::npos) << text;
    EXPECT_NE(folderProblemText(Language::Polish, problems[0]).find("niepełne"), std::string::npos);
}

TEST(FolderDoctor, JudgesJpgLevelShotsAsTheGameShowsThem)
{
    ScratchFolder scratch;
    // A whole 128 x 96 picture; its first half is the cut shot, whose data ends early.
    const std::string good = jpegPicture({.width = 128, .height = 96});
    const std::string cut = good.substr(0, good.size() / 2);
    std::vector<FixtureEntry> entries;
    // Each of the four maps gets a map, a navigation file, a JPG level shot and a script, so the
    // level shot is the only thing that differs. The shots are a whole picture, a cut one, one
    // with four CMYK components, and a cut one beside a TGA.
    for (const auto& [map, shot] : std::vector<std::pair<std::string, std::string>>{
             {"fine", good}, {"cut", cut}, {"cmyk", jpegPicture({.space = JCS_CMYK, .components = 4})},
             {"shadowed", cut}}) {
        entries.push_back({"maps/" + map + ".bsp", "IBSP"});
        entries.push_back({"maps/" + map + ".aas", "AAS"});
        entries.push_back({"levelshots/" + map + ".jpg", shot});
        entries.push_back({"scripts/" + map + ".arena", arena(map)});
    }
    // The TGA of the same name is what the game shows for "shadowed", so its cut JPG gives no
    // problem.
    entries.push_back({"levelshots/shadowed.tga", "TGA"});
    buildZip(scratch / "shots.pk3", entries);

    const std::vector<FolderProblem> problems = diagnoseFolder(readGameFolder(scratch.path(), std::nullopt));
    // The cut JPG is still shown, so it is flawed; the CMYK one is not shown at all, so it is
    // unreadable. "fine" and "shadowed" give nothing.
    EXPECT_EQ(describe(problems),
              (std::vector<std::string>{"level-shot-flawed shots.pk3 cut", "level-shot-unreadable shots.pk3 cmyk"}));
    for (const FolderProblem& problem : problems) {
        // Neither kind of level-shot problem can be mended by fix.
        EXPECT_FALSE(problem.fix);
        // Each problem names the JPG entry it judged.
        EXPECT_EQ(problem.entry, "levelshots/" + problem.map + ".jpg");
    }
}
