// The fixer's plan over small game folders built per case: what the game
// reads after fix (each map's long name, from the scripts within the game's
// list), what fix reports it leaves undone, that nothing the game read
// before is lost, and that a second fix changes nothing.

#include "FolderFixtures.h"

#include "archive/FolderDoctor.h"
#include "archive/FolderFix.h"
#include "model/ArenaScript.h"
#include "support/ArchivePrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace korvelin;
using namespace korvelin::test;

namespace {

// Blocks for maps <prefix>0.. that make a script of 8192 bytes or more.
std::string bigScript(const std::string& prefix, std::size_t maps)
{
    // With 80 maps this yields blocks m0 through m79. Each long name carries its index, so a case
    // can check that M0 and M79 keep their own names after the script is split.
    std::string text;
    for (std::size_t i = 0; i < maps; ++i)
        text += arena(prefix + std::to_string(i), "A long name to make the file grow " + std::to_string(i));
    return text;
}

// Map files for the same keys bigScript describes, so every block has a map in the pack. The
// caller adds the script itself.
std::vector<FixtureEntry> bigPack(const std::string& prefix, std::size_t maps)
{
    std::vector<FixtureEntry> entries;
    for (std::size_t i = 0; i < maps; ++i) {
        auto files = mapFiles(prefix + std::to_string(i));
        entries.insert(entries.end(), files.begin(), files.end());
    }
    return entries;
}

// Packs whose one script each, named `nameLength` bytes in the game's list
// ("scripts/" left out), fill `packs` places of the game module's list.
std::vector<Pack> listFillers(std::size_t packs, std::size_t nameLength)
{
    std::vector<Pack> fillers;
    for (std::size_t i = 0; i < packs; ++i) {
        // Keys run f10, f11 and on, so each has three characters for the counts the cases use (16
        // and 3). Their keys read F10 and so on in a game view.
        const std::string map = "f" + std::to_string(10 + i);
        // The name comes to exactly nameLength: map, then padding, then ".arena" (6 bytes). For 62
        // and "f10" that is 3 + 53 + 6. nameLength must be at least map.size() + 6, or the size_t
        // subtraction wraps.
        const std::string script = map + std::string(nameLength - map.size() - 6, 'x') + ".arena";
        fillers.push_back({"a-" + map + ".pk3", joined({mapFiles(map), {{"scripts/" + script, arena(map)}}})});
    }
    return fillers;
}

// Map key -> long name of the block the game module reads for it: from the
// arenas file, or from a listed script within its list of names.
std::map<std::string, std::string> gameView(const FolderReading& reading)
{
    // Marks, by (pack, script) index, whether each listed script made it into the game module's
    // list.
    std::map<std::pair<std::size_t, std::size_t>, bool> inList;
    for (const ListedScript& listed : reading.listed)
        inList[{listed.pack, listed.script}] = listed.inGameList;
    std::map<std::string, std::string> view;
    for (const auto& [key, place] : reading.blocks) {
        const auto listed = inList.find({place.pack, place.script});
        // A listed script that missed the list is not read, so its blocks are left out. A script
        // absent from reading.listed, such as an arenas file, counts as read.
        if (listed != inList.end() && !listed->second)
            continue;
        // place indexes the pack, then the script within it, then the block within that script's
        // parsed file.
        const ReadScript& script = reading.packs[place.pack].scripts.scripts[place.script];
        view.emplace(key, script.file.blocks[place.block].value("longname"));
    }
    return view;
}

using korvelin::test::describe;

// Turns refusals into strings of the form "kind map map..." to match Case::refused.
std::vector<std::string> describe(const std::vector<FixRefusal>& refusals)
{
    std::vector<std::string> out;
    for (const FixRefusal& refusal : refusals) {
        // Every kind other than BlockTooLarge is written as list-would-overflow.
        std::string line = refusal.kind == FixRefusalKind::BlockTooLarge ? "block-too-large" : "list-would-overflow";
        for (const std::string& map : refusal.maps)
            line += " " + map;
        out.push_back(line);
    }
    // Sorted, so neither the order of the refusals nor the expected list in a case matters.
    std::sort(out.begin(), out.end());
    return out;
}

// Applies the whole plan and adds a non-fatal failure for each pack whose write failed, naming the
// pack's file and the reason. The test still goes on to check what the game reads.
void applyAll(const FolderReading& reading, const FolderFixPlan& plan)
{
    for (const PackFixOutcome& outcome : applyFolderFix(reading, plan))
        EXPECT_TRUE(outcome.outcome.ok()) << reading.packs[outcome.pack].place.fileName << ": "
                                          << outcome.outcome.reason();
}

// One folder case: the home packs to build, what the game must read after fix, and what fix and
// the doctor report.
struct Case {
    // Printed with each failure and passed to caseName to name the test.
    const char* name;
    // Packs built in the home folder, beside the game's own pack in base (see the GameFolders in
    // the test body).
    std::vector<Pack> home;
    // Maps (keys) and the long name the game reads for each after fix; ""
    // for a map it must not read at all.
    std::map<std::string, std::string> namesAfter;
    std::vector<std::string> refused; // "kind map...", any order
    // Problems the doctor reports of the kinds below, before fix.
    std::vector<std::string> problems;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// Kinds whose reports the cases check; the others follow from the fixtures.
bool checkedKind(ProblemKind kind)
{
    // Only these four kinds are compared with Case::problems. Other reports are filtered out
    // before the comparison.
    return kind == ProblemKind::NotInMenus || kind == ProblemKind::BadMapName
        || kind == ProblemKind::ScriptIgnoredTooLarge || kind == ProblemKind::MapListedTwice;
}

std::vector<Case> cases()
{
    // A single comment line of over 8300 bytes. Placed before a small block, it pushes the script
    // past the limit while the block itself stays small.
    const std::string padding = "// " + std::string(8300, '=') + "\r\n";
    // The long comment sits inside the block's braces, so this one block is itself over the limit
    // and cannot be moved whole into a smaller script.
    const std::string bigComment = "{\r\n// " + std::string(8300, '=') + "\r\nmap \"huge\"\r\nlongname \"Huge\"\r\n}\r\n";
    // Stands for a block written by Save for m5 beside the big script. Its long name differs from
    // bigScript's m5 so the test can tell which one the game reads.
    const std::string edited = block("m5", "Edited by Save", "sarge");

    // Sixteen fillers crowd the game's list, so splitting the 80-map script into new scripts would
    // push one of them out.
    std::vector<Pack> crowdedSplit = listFillers(16, 62);
    crowdedSplit.push_back({"zz-big.pk3", joined({bigPack("m", 80), {{"scripts/big.arena", bigScript("m", 80)}}})});
    // 16 names of 63 bytes and one of 12 leave no room for "m.arena".
    std::vector<Pack> crowdedNew = listFillers(16, 62);
    // small.arena fills the last room in the list, so "m.arena" and "newmap.arena" have nowhere to
    // go.
    crowdedNew.push_back({"a-small.pk3", joined({mapFiles("small"), {{"scripts/small.arena", arena("small")}}})});
    // Two maps with no script: fix would need new scripts for both.
    crowdedNew.push_back({"zz-new.pk3", joined({mapFiles("m"), mapFiles("newmap")})});
    // Only three fillers, leaving room in the list for the scripts the split makes.
    std::vector<Pack> roomySplit = listFillers(3, 62);
    roomySplit.push_back({"zz-big.pk3", joined({bigPack("m", 80), {{"scripts/big.arena", bigScript("m", 80)}}})});

    // Each case gives its name, home packs, long names after fix, refusals and problems. Problem
    // strings read kind, pack, map. Those ending in a space after the pack name name no map.
    return {
        {"a block Save wrote beside a script too large for the game stays; the ignored copy goes",
         {{"big.pk3", joined({bigPack("m", 80), {{"scripts/big.arena", bigScript("m", 80)},
                                                 {"scripts/m5.arena", edited}}})}},
         {{"M5", "Edited by Save"}, {"M0", "A long name to make the file grow 0"},
          {"M79", "A long name to make the file grow 79"}},
         {},
         {"script-ignored-too-large big.pk3 "}},
        {"one block padded past the limit is kept alone where the game reads it",
         {{"padded.pk3", joined({mapFiles("padmap"), {{"scripts/padmap.arena", padding + arena("padmap", "Padded")}}})}},
         {{"PADMAP", "Padded"}},
         {},
         {"script-ignored-too-large padded.pk3 "}},
        {"a block that alone reaches the limit cannot be mended: told, nothing written",
         {{"huge.pk3", joined({mapFiles("huge"), {{"scripts/huge.arena", bigComment}}})}},
         {{"HUGE", ""}},
         {"block-too-large huge"},
         {"script-ignored-too-large huge.pk3 "}},
        {"beside a block too large, the others of the script still move",
         {{"huge.pk3", joined({mapFiles("huge"), bigPack("m", 3),
                               {{"scripts/huge.arena", arena("m0") + bigComment + arena("m1") + arena("m2")}}})}},
         {{"HUGE", ""}, {"M0", "m0 long"}, {"M1", "m1 long"}, {"M2", "m2 long"}},
         {"block-too-large huge"},
         {"script-ignored-too-large huge.pk3 "}},
        {"a block too large in an arenas file is no source: the map gets a block of its own",
         {{"list.pk3", joined({mapFiles("huge"), {{"scripts/arenas.txt", bigComment}}})}},
         {{"HUGE", "huge"}, {"Q3DM1", "q3dm1 long"}},
         {},
         {"script-ignored-too-large list.pk3 "}},
        {"maps the game cannot name in a block get none and are told only as bad names",
         {{"names.pk3", joined({mapFiles("semi;colon"), mapFiles("two words"), mapFiles("quo\"te"),
                                mapFiles("fine")})}},
         {{"SEMI;COLON", ""}, {"TWO WORDS", ""}, {"QUO\"TE", ""}, {"FINE", "fine"}},
         {},
         {"bad-map-name names.pk3 quo\"te", "bad-map-name names.pk3 semi;colon", "bad-map-name names.pk3 two words",
          "not-in-menus names.pk3 fine"}},
        {"a new block's long name is the name in the map file, else the file name, as a script holds it",
         {{"own.pk3", joined({mapFiles("dark", makeBsp(worldspawn("  The Dark Place  "))),
                              mapFiles("marks", makeBsp(worldspawn("Say hi; back\\slash"))),
                              mapFiles("plain", makeBsp("{\n\"classname\" \"worldspawn\"\n}\n")),
                              mapFiles("notbsp")})}},
         {{"DARK", "The Dark Place"}, {"MARKS", "Say hi  back slash"}, {"PLAIN", "plain"},
          {"NOTBSP", "notbsp"}},
         {},
         {"not-in-menus own.pk3 dark", "not-in-menus own.pk3 marks", "not-in-menus own.pk3 notbsp",
          "not-in-menus own.pk3 plain"}},
        {"a split whose new scripts would push another pack's script out of the game's list is told, not made",
         crowdedSplit,
         {{"F10", "f10 long"}, {"M0", ""}},
         {"list-would-overflow " + [] {
              // Builds "m0 m1 ... m79": the whole split is refused at once, naming all 80 maps.
              std::string maps;
              for (int i = 0; i < 80; ++i)
                  maps += (i ? " m" : "m") + std::to_string(i);
              return maps;
          }()},
         {"script-ignored-too-large zz-big.pk3 "}},
        {"a new script that would push another pack's script out of the game's list is told, not made",
         crowdedNew,
         {{"F10", "f10 long"}, {"SMALL", "small long"}, {"NEWMAP", ""}, {"M", ""}},
         {"list-would-overflow m newmap"},
         {"not-in-menus zz-new.pk3 m", "not-in-menus zz-new.pk3 newmap"}},
        {"with room in the game's list the split is made",
         roomySplit,
         {{"F10", "f10 long"}, {"M0", "A long name to make the file grow 0"},
          {"M79", "A long name to make the file grow 79"}},
         {},
         {"script-ignored-too-large zz-big.pk3 "}},
    };
}

// Value-parameterised fixture: each Case becomes one run of the test below.
class FolderFixCases : public ::testing::TestWithParam<Case> {};

TEST_P(FolderFixCases, MendsWhatItCanAndTellsTheRest)
{
    const Case& c = GetParam();
    // The game's pack goes in base and the case's packs in home. home and base below refer to
    // these folders.
    const GameFolders folders({gamePack()}, c.home);
    const fs::path& home = folders.home;
    const fs::path& base = folders.base;

    // The reading must succeed before anything is diagnosed or planned from it.
    const FolderReading before = readGameFolder(home, base);
    ASSERT_TRUE(before.outcome.ok());
    std::vector<FolderProblem> checked = diagnoseFolder(before);
    // Drops reports of unchecked kinds so each case lists only the four kinds it cares about.
    std::erase_if(checked, [](const FolderProblem& p) { return !checkedKind(p.kind); });
    EXPECT_EQ(describe(checked), [&] {
        auto expected = c.problems;
        std::sort(expected.begin(), expected.end());
        return expected;
    }()) << c.name;

    // The plan is made from the same reading the doctor saw, before anything is written.
    const FolderFixPlan plan = planFolderFix(before);
    EXPECT_EQ(describe(plan.refused), [&] {
        auto expected = c.refused;
        std::sort(expected.begin(), expected.end());
        return expected;
    }()) << c.name;
    applyAll(before, plan);

    // Read again from disk, so the checks see what the fix actually wrote.
    const FolderReading after = readGameFolder(home, base);
    const auto viewBefore = gameView(before);
    const auto viewAfter = gameView(after);
    // An empty long name means the map must be absent from the game's view. A missing map with a
    // non-empty name is a failure of its own, not a mismatch.
    for (const auto& [map, longName] : c.namesAfter) {
        const auto found = viewAfter.find(map);
        if (longName.empty())
            EXPECT_EQ(found, viewAfter.end()) << c.name << ": " << map;
        else if (found == viewAfter.end())
            ADD_FAILURE() << c.name << ": the game reads no block for " << map;
        else
            EXPECT_EQ(found->second, longName) << c.name << ": " << map;
    }
    // Fix never takes a map out of what the game reads.
    for (const auto& [map, longName] : viewBefore)
        EXPECT_TRUE(viewAfter.contains(map)) << c.name << ": " << map << " left the game's view";
    // A second fix changes nothing and tells the same.
    const FolderFixPlan again = planFolderFix(after);
    // No pack left to change means the first fix reached a fixed point. Refusals still repeat
    // because what could not be mended is still there.
    EXPECT_TRUE(again.packs.empty()) << c.name;
    EXPECT_EQ(describe(again.refused), describe(plan.refused)) << c.name;
}

// Each case runs as its own test, named from its description.
INSTANTIATE_TEST_SUITE_P(Folders, FolderFixCases, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return caseName(info.param.name);
                         });

// An arenas file in one pack describing the maps of two others: a.pk3's is
// the one the game reads (b.pk3 and c.pk3 hold only map files).
void buildCrossPackFolder(const fs::path& home)
{
    // Each caller builds into a fresh subfolder, which may not exist yet.
    fs::create_directories(home);
    // a.pk3's arenas file holds the blocks for all three maps. b.pk3 and c.pk3 get their long
    // names only from it.
    buildZip(home / "a.pk3", joined({mapFiles("amap"), {{"scripts/arenas.txt", arena("amap", "A own")
                                                                                + arena("bmap", "B from a")
                                                                                + arena("cmap", "C from a")}}}));
    buildZip(home / "b.pk3", mapFiles("bmap"));
    buildZip(home / "c.pk3", mapFiles("cmap"));
}

// The long names each map must keep, whether the fix is stopped, whole or rerun.
const std::map<std::string, std::string> kCrossPackNames = {
    {"AMAP", "A own"}, {"BMAP", "B from a"}, {"CMAP", "C from a"}};

// Keeps only the three maps above, so comparisons ignore any other keys the view holds.
std::map<std::string, std::string> namesOf(const std::map<std::string, std::string>& view)
{
    std::map<std::string, std::string> names;
    for (const auto& [map, longName] : view) {
        if (kCrossPackNames.contains(map))
            names.emplace(map, longName);
    }
    return names;
}

TEST(FolderFix, StoppedAfterAnyPackEveryMapKeepsItsDetailsAndARerunFinishes)
{
    ScratchFolder scratch;
    buildCrossPackFolder(scratch / "whole");
    // nullopt: no base folder is read, only the packs in this one.
    const FolderReading whole = readGameFolder(scratch / "whole", std::nullopt);
    const FolderFixPlan wholePlan = planFolderFix(whole);
    // One PackFix for each of the three packs.
    ASSERT_EQ(wholePlan.packs.size(), 3u);
    // a.pk3 goes last and says which packs it gives blocks to.
    EXPECT_EQ(whole.packs[wholePlan.packs.back().pack].place.fileName, "a.pk3");
    std::vector<std::string> takers;
    // givesTo holds indexes into whole.packs of the packs that receive a.pk3's blocks.
    for (const std::size_t p : wholePlan.packs.back().givesTo)
        takers.push_back(whole.packs[p].place.fileName);
    std::sort(takers.begin(), takers.end());
    EXPECT_EQ(takers, (std::vector<std::string>{"b.pk3", "c.pk3"}));
    applyAll(whole, wholePlan);
    const auto finished = gameView(readGameFolder(scratch / "whole", std::nullopt));
    EXPECT_EQ(namesOf(finished), kCrossPackNames);

    // stop runs from 0 (nothing applied) to 3 (all applied). Each stop builds its own folder, so
    // the runs do not touch each other.
    for (std::size_t stop = 0; stop <= wholePlan.packs.size(); ++stop) {
        const fs::path home = scratch / ("stop" + std::to_string(stop));
        buildCrossPackFolder(home);
        const FolderReading reading = readGameFolder(home, std::nullopt);
        FolderFixPlan prefix = planFolderFix(reading);
        // Keeps only the first stop fixes. Since a.pk3 comes last, any stop before 3 leaves its
        // arenas file in place while b and c may already have their own blocks.
        prefix.packs.resize(stop);
        applyAll(reading, prefix);
        // Between two packs the game still reads every map's own block.
        EXPECT_EQ(namesOf(gameView(readGameFolder(home, std::nullopt))), kCrossPackNames) << "stopped after " << stop;

        // The rerun plans from the half-fixed folder and must end in the same view as the
        // uninterrupted fix.
        const FolderReading rerun = readGameFolder(home, std::nullopt);
        applyAll(rerun, planFolderFix(rerun));
        EXPECT_EQ(gameView(readGameFolder(home, std::nullopt)), finished) << "stopped after " << stop;
    }
}

TEST(FolderFix, AnArenasFileStaysWhileAPackItGivesDetailsToCannotBeWritten)
{
    // b.pk3 cannot be written: taking a.pk3's arenas file away would leave
    // bmap with no block the game reads, so a.pk3 is held back too.
    ScratchFolder scratch;
    buildCrossPackFolder(scratch.path());
    // Makes b.pk3 read-only so its write fails.
    chmod((scratch / "b.pk3").c_str(), 0444);
    const FolderReading first = readGameFolder(scratch.path(), std::nullopt);
    // Only c.pk3's write succeeds. b.pk3 fails, and a.pk3 is held back because it gives b.pk3 its
    // details.
    for (const PackFixOutcome& outcome : applyFolderFix(first, planFolderFix(first))) {
        const std::string& name = first.packs[outcome.pack].place.fileName;
        EXPECT_EQ(outcome.outcome.ok(), name == "c.pk3") << name;
    }
    // The arenas file is still in a.pk3, so bmap keeps the block the game reads.
    EXPECT_FALSE(zipData(scratch / "a.pk3", "scripts/arenas.txt").empty());
    EXPECT_EQ(namesOf(gameView(readGameFolder(scratch.path(), std::nullopt))), kCrossPackNames);
}

TEST(FolderFix, ARerunTakesTheDetailsAnEarlierFixKept)
{
    // An earlier fix wrote a.pk3 alone: only the copy it kept knows bmap's
    // and cmap's details.
    ScratchFolder scratch;
    buildCrossPackFolder(scratch.path());
    const FolderReading first = readGameFolder(scratch.path(), std::nullopt);
    FolderFixPlan plan = planFolderFix(first);
    // Keeps only a.pk3's fix, as if an earlier fix had written a.pk3 and stopped.
    std::erase_if(plan.packs, [&](const PackFix& fix) { return first.packs[fix.pack].place.fileName != "a.pk3"; });
    ASSERT_EQ(plan.packs.size(), 1u);
    // With givesTo cleared, a.pk3 is applied as though it gave blocks to no pack, so b.pk3 and
    // c.pk3 get none.
    plan.packs.front().givesTo.clear();
    applyAll(first, plan);
    // The arenas file a.pk3 gave up is kept under this path. It is now the only place holding
    // bmap's and cmap's long names.
    ASSERT_FALSE(zipData(scratch / "a.pk3", "korvelin/arenas.txt").empty());

    const FolderReading rerun = readGameFolder(scratch.path(), std::nullopt);
    // The rerun must find the kept copy and give b.pk3 and c.pk3 their blocks from it.
    applyAll(rerun, planFolderFix(rerun));
    EXPECT_EQ(namesOf(gameView(readGameFolder(scratch.path(), std::nullopt))), kCrossPackNames);
}

} // namespace

// A new block names a bot the game defines: Sarge where it has him, else the
// first it reads; the old roster only where no bots can be read at all.
TEST(FolderFix, ANewBlockNamesABotTheGameDefines)
{
    // One roster setup for the game's own pack and the bot name a new block must carry.
    struct BotCase {
        const char* name;
        std::vector<FixtureEntry> bots; // of the game's own pack
        const char* expected;
    };
    // Cases cover a roster naming Sarge after another bot, one without Sarge, and no bots file at
    // all.
    const std::vector<BotCase> cases = {
        {"sarge-defined", {{"scripts/bots.txt", "{\nname Grunt\n}\n{\nname Sarge\n}\n"}}, "Sarge"},
        {"first-defined", {{"scripts/bots.txt", "{\nname Kyonshi\n}\n{\nname Jenna\n}\n"}}, "Kyonshi"},
        {"no-bots-read", {}, "Anarki"},
    };
    for (const BotCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        // The game's pack holds q3dm1 plus whatever bots file the case gives.
        buildZip(scratch / "pak0.pk3", joined({{{"maps/q3dm1.bsp", "IBSP"}}, c.bots}));
        // A map with no script, so fix must write a new block for it.
        buildZip(scratch / "lonely.pk3", mapFiles("lonely"));
        const FolderReading reading = readGameFolder(scratch.path(), std::nullopt);
        for (const PackFixOutcome& outcome : applyFolderFix(reading, planFolderFix(reading)))
            ASSERT_TRUE(outcome.outcome.ok()) << outcome.outcome.reason();
        // The new block goes in a script named after the map.
        const ArenaFile file = parseArenaFile(zipData(scratch / "lonely.pk3", "scripts/lonely.arena"));
        ASSERT_EQ(file.blocks.size(), 1u);
        EXPECT_EQ(file.blocks[0].value("bots"), c.expected);
    }
}

// A map whose block the game reads has no type: the menus list it under no
// game type, and fix gives it free for all where the block stands (or in the
// block it moves out of an arenas file), every other byte kept.
TEST(FolderFix, AMapWithoutATypeGetsFreeForAll)
{
    ScratchFolder scratch;
    // A block with no type and CRLF line ends. Fix must add the type while keeping its other
    // lines.
    const std::string untyped = "{\r\nmap \"bare\"\r\nlongname \"Bare\"\r\nbots \"sarge\"\r\n}\r\n";
    // A block that already has a type. Its bytes must come out unchanged at the end of the script.
    const std::string typed = "{\r\nmap \"full\"\r\nlongname \"Full\"\r\ntype \"ctf\"\r\n}\r\n";
    buildZip(scratch / "a.pk3", joined({mapFiles("bare"), mapFiles("full"), {{"scripts/a.arena", untyped + typed}}}));
    // An arenas file block without a type. Fix moves it out to its own script, with the type
    // added.
    buildZip(scratch / "b.pk3", joined({mapFiles("moved"), {{"scripts/arenas.txt", "{\nmap \"moved\"\nlongname \"Moved\"\n}\n"}}}));
    const FolderReading before = readGameFolder(scratch.path(), std::nullopt);
    const std::vector<FolderProblem> problems = diagnoseFolder(before);
    // Both the untyped block in a script and the one in the arenas file are reported as NoType,
    // with a fix offered.
    for (const char* map : {"bare", "moved"}) {
        const auto noType = std::find_if(problems.begin(), problems.end(), [&](const FolderProblem& p) {
            return p.kind == ProblemKind::NoType && p.map == map;
        });
        ASSERT_NE(noType, problems.end()) << map;
        EXPECT_TRUE(noType->fix) << map;
    }
    applyAll(before, planFolderFix(before));

    const std::string script = zipData(scratch / "a.pk3", "scripts/a.arena");
    const ArenaFile file = parseArenaFile(script);
    ASSERT_EQ(file.blocks.size(), 2u);
    // The untyped block gains free for all and keeps its long name and bots.
    EXPECT_EQ(file.blocks[0].value("type"), "ffa");
    EXPECT_EQ(file.blocks[0].value("longname"), "Bare");
    EXPECT_EQ(file.blocks[0].value("bots"), "sarge");
    // Everything after the first block, the typed block, is byte for byte what was there.
    EXPECT_TRUE(script.ends_with(typed)) << script;
    // The moved block now lives in b.pk3 as scripts/moved.arena.
    const ArenaFile moved = parseArenaFile(zipData(scratch / "b.pk3", "scripts/moved.arena"));
    ASSERT_EQ(moved.blocks.size(), 1u);
    EXPECT_EQ(moved.blocks[0].value("type"), "ffa");
    EXPECT_EQ(moved.blocks[0].value("longname"), "Moved");

    // After fix no map is reported without a type, and a new plan has no pack to change.
    const FolderReading after = readGameFolder(scratch.path(), std::nullopt);
    for (const FolderProblem& problem : diagnoseFolder(after))
        EXPECT_NE(problem.kind, ProblemKind::NoType) << problem.map;
    EXPECT_TRUE(planFolderFix(after).packs.empty());
}

namespace {

TEST(FolderFix, AReadOnlyPackIsReportedAndTheOthersAreMended)
{
    ScratchFolder scratch;
    // Neither pack has a script, so the plan holds a fix for each.
    buildZip(scratch / "a.pk3", mapFiles("amap"));
    buildZip(scratch / "b.pk3", mapFiles("bmap"));
    // Saved before the chmod, to prove the read-only pack is left byte for byte as it was.
    const std::string before = readBytes(scratch / "a.pk3");
    chmod((scratch / "a.pk3").c_str(), 0444);
    const FolderReading reading = readGameFolder(scratch.path(), std::nullopt);
    const FolderFixPlan plan = planFolderFix(reading);
    // The read-only pack is still planned. The failure shows only when writing.
    ASSERT_EQ(plan.packs.size(), 2u);
    const auto outcomes = applyFolderFix(reading, plan);
    ASSERT_EQ(outcomes.size(), 2u);
    // Outcomes follow the plan's order: a.pk3 first, with NoPermission.
    EXPECT_EQ(reading.packs[outcomes[0].pack].place.fileName, "a.pk3");
    EXPECT_EQ(outcomes[0].outcome.problem(), FileProblem::NoPermission);
    EXPECT_TRUE(outcomes[1].outcome.ok());
    EXPECT_EQ(readBytes(scratch / "a.pk3"), before);
    // b.pk3's new script is its last entry.
    EXPECT_EQ(zipNames(scratch / "b.pk3").back(), "scripts/bmap.arena");
}

TEST(FolderFix, APackChangedSinceTheReadingIsNotOverwritten)
{
    ScratchFolder scratch;
    buildZip(scratch / "a.pk3", mapFiles("amap"));
    const FolderReading reading = readGameFolder(scratch.path(), std::nullopt);
    // The plan is made from the reading, then the pack is rebuilt with an extra entry before the
    // fix is applied.
    const FolderFixPlan plan = planFolderFix(reading);
    buildZip(scratch / "a.pk3", joined({mapFiles("amap"), {{"readme.txt", "changed meanwhile"}}}));
    const std::string changed = readBytes(scratch / "a.pk3");
    const auto outcomes = applyFolderFix(reading, plan);
    ASSERT_EQ(outcomes.size(), 1u);
    // The changed pack is reported and its bytes left as the rebuild wrote them.
    EXPECT_EQ(outcomes[0].outcome.problem(), FileProblem::ChangedOnDisk);
    EXPECT_EQ(readBytes(scratch / "a.pk3"), changed);
}

TEST(FolderFix, NewScriptNamesDoNotClashAcrossTheFolder)
{
    // b.pk3 is searched first; its scripts/amap.arena would hide a new one
    // of that name in a.pk3.
    ScratchFolder scratch;
    buildZip(scratch / "a.pk3", mapFiles("amap"));
    // b.pk3 already holds scripts/amap.arena, though its block is for bmap.
    buildZip(scratch / "b.pk3", joined({mapFiles("bmap"), {{"scripts/amap.arena", arena("bmap")}}}));
    const FolderReading reading = readGameFolder(scratch.path(), std::nullopt);
    const FolderFixPlan plan = planFolderFix(reading);
    ASSERT_EQ(plan.packs.size(), 1u);
    ASSERT_EQ(plan.packs[0].changes.size(), 1u);
    // The new script for amap takes the "-2" suffix instead of a name already used in the folder.
    EXPECT_EQ(plan.packs[0].changes[0].entry, "scripts/amap-2.arena");
}

TEST(FolderFix, AnArenasFileNamingOtherMapsIsKeptWholeOutOfTheGamesSight)
{
    struct KeptCase {
        const char* what;
        std::vector<FixtureEntry> earlier; // what the pack held before
        const char* keptAs;
    };
    // The first case keeps the arenas file under its plain name. The second finds a kept copy
    // named in other case, so the new copy takes "-2".
    const std::vector<KeptCase> cases = {
        {"the first kept copy", {}, "korvelin/arenas.txt"},
        {"beside the copy an earlier fix kept, named in other case",
         {{"KORVELIN/Arenas.txt", arena("old")}},
         "korvelin/arenas-2.txt"},
    };
    for (const KeptCase& c : cases) {
        ScratchFolder scratch;
        // The arenas file names a game map (q3dm1) as well as this pack's own map, so it cannot
        // simply be dropped.
        const std::string arenas = "// my list\n" + arena("q3dm1") + arena("mine");
        buildZip(scratch / "custom.pk3", joined({mapFiles("mine"), {{"scripts/arenas.txt", arenas}}, c.earlier}));
        const FolderReading reading = readGameFolder(scratch.path(), std::nullopt);
        for (const PackFixOutcome& outcome : applyFolderFix(reading, planFolderFix(reading)))
            ASSERT_TRUE(outcome.outcome.ok()) << c.what << ": " << outcome.outcome.reason();
        const auto names = zipNames(scratch / "custom.pk3");
        // No arenas file is left where the game would read it.
        EXPECT_EQ(std::count(names.begin(), names.end(), "scripts/arenas.txt"), 0) << c.what;
        // The whole arenas file, comment included, is kept byte for byte at the expected path.
        EXPECT_EQ(zipData(scratch / "custom.pk3", c.keptAs), arenas) << c.what;
        // mine's own block is moved to a script of its own.
        EXPECT_EQ(zipData(scratch / "custom.pk3", "scripts/mine.arena"), arena("mine")) << c.what;
        // Entries the pack held before the fix are kept unchanged.
        for (const FixtureEntry& entry : c.earlier)
            EXPECT_EQ(zipData(scratch / "custom.pk3", entry.name), entry.data) << c.what;
    }
}

} // namespace
