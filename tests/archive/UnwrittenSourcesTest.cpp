// Loose files and ".pk3dir" folders: read where each engine searches them,
// their scripts counting for the maps they name, an arenas file among them
// reported, and nothing of them ever written by fix.

#include "FolderFixtures.h"

#include "archive/FolderDoctor.h"
#include "archive/FolderFix.h"
#include "archive/GameSearchOrder.h"
#include "support/ArchivePrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace korvelin;
using namespace korvelin::test;

namespace {

// Writes files below `folder` (a loose game folder or a ".pk3dir").
void writeTree(const fs::path& folder, const std::vector<FixtureEntry>& files)
{
    // Parent folders are made for each file, so nested names such as
    // "extra.pk3dir/scripts/lonely.arena" can be written in one pass.
    for (const FixtureEntry& file : files) {
        fs::create_directories((folder / file.name).parent_path());
        writeBytes(folder / file.name, file.data);
    }
}

// Every file below `folder` that is no pack, with its bytes.
std::map<std::string, std::string> looseSnapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Packs are left out because fix may rewrite them; only the loose files, keyed by their
        // path relative to the folder, must come through unchanged.
        if (entry.is_regular_file() && entry.path().extension() != ".pk3")
            files[fs::relative(entry.path(), folder).string()] = readBytes(entry.path());
    }
    return files;
}

// Each key the game reads a block for, once.
std::vector<std::string> keysRead(const FolderReading& reading)
{
    std::vector<std::string> keys = readKeys(reading);
    // std::unique drops only repeats that sit next to each other, so this matches
    // sorted(c.readAfter) only when readKeys gives equal keys side by side.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

// One folder scenario: the packs and loose files to lay out, the problems expected before fix, and
// the keys and problems expected once fix has run.
struct Case {
    const char* name;
    GameEngine engine;
    std::vector<Pack> packs;                 // in the home folder
    std::vector<FixtureEntry> loose;         // below the home folder
    std::vector<std::string> problems;       // "kind archive map[ (fix)]"
    std::vector<std::string> readAfter;      // map keys the game reads after fix
    std::vector<std::string> problemsAfter;
};

// A case by its name in the list of tests, not its bytes.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<Case> cases()
{
    // Shared by the first three cases: a loose arenas.txt naming one map, which replaces the
    // game's own list of maps.
    const std::vector<FixtureEntry> looseArenas = {{"scripts/arenas.txt", arena("loosemap")}};
    // A pack holding both a map's files and its own arenas.txt, so it competes with the loose
    // arenas file.
    const Pack custom{"custom.pk3", joined({mapFiles("mine"), {{"scripts/arenas.txt", arena("mine")}}})};
    // Q3DM1 and Q3DM2 are read only where no arenas file hides the game's list. The engines differ
    // in order: ioquake3 reports the pack's arenas file as overridden by the loose one, while
    // Quake3e reports the pack's file as the one replacing the list. In both, fix clears the
    // pack's problem, and the loose file's problem stays because loose files are never written. A
    // loose map duplicating a pack's map is flagged only under ioquake3, which takes the loose
    // copy first.
    return {
        {"loose_arenas_file_hides_the_games_maps", GameEngine::Ioquake3, {}, looseArenas,
         {"arenas-file-replaces-game-list home/ "},
         {"LOOSEMAP"},
         {"arenas-file-replaces-game-list home/ "}},
        {"ioquake3_reads_the_loose_arenas_file_before_a_packs", GameEngine::Ioquake3, {custom}, looseArenas,
         {"arenas-file-overridden custom.pk3  (fix)", "arenas-file-replaces-game-list home/ "},
         {"LOOSEMAP", "MINE"},
         {"arenas-file-replaces-game-list home/ "}},
        {"quake3e_reads_a_packs_arenas_file_before_the_loose_one", GameEngine::Quake3e, {custom}, looseArenas,
         {"arenas-file-replaces-game-list custom.pk3  (fix)"},
         {"LOOSEMAP", "MINE"},
         {"arenas-file-replaces-game-list home/ "}},
        {"a_map_scripted_by_a_loose_file_is_in_the_menus", GameEngine::Ioquake3,
         {{"lonely.pk3", mapFiles("lonely")}}, {{"scripts/lonely.arena", arena("lonely")}},
         {},
         {"LONELY", "Q3DM1", "Q3DM2"},
         {}},
        {"a_map_scripted_by_a_pk3dir_is_in_the_menus", GameEngine::Quake3e,
         {{"lonely.pk3", mapFiles("lonely")}}, {{"extra.pk3dir/scripts/lonely.arena", arena("lonely")}},
         {},
         {"LONELY", "Q3DM1", "Q3DM2"},
         {}},
        {"a_pk3dirs_arenas_file_hides_the_games_maps", GameEngine::Ioquake3,
         {{"lonely.pk3", joined({mapFiles("lonely"), {{"scripts/lonely.arena", arena("lonely")}}})}},
         {{"extra.pk3dir/scripts/arenas.txt", arena("dirmap")}},
         {"arenas-file-replaces-game-list extra.pk3dir "},
         {"DIRMAP", "LONELY"},
         {"arenas-file-replaces-game-list extra.pk3dir "}},
        {"ioquake3_takes_a_loose_map_file_before_the_packs", GameEngine::Ioquake3,
         {{"dup.pk3", joined({mapFiles("dup"), {{"scripts/dup.arena", arena("dup")}}})}},
         {{"maps/dup.bsp", "IBSP"}},
         {"map-in-two-packs dup.pk3 dup"},
         {"DUP", "Q3DM1", "Q3DM2"},
         {"map-in-two-packs dup.pk3 dup"}},
        {"quake3e_takes_the_packs_map_file_and_the_loose_copy_is_no_game_map", GameEngine::Quake3e,
         {{"dup.pk3", joined({mapFiles("dup"), {{"scripts/dup.arena", arena("dup")}}})}},
         {{"maps/dup.bsp", "IBSP"}},
         {},
         {"DUP", "Q3DM1", "Q3DM2"},
         {}},
        {"an_arenas_file_spelt_otherwise_is_no_file_the_game_opens", GameEngine::Ioquake3,
         {}, {{"scripts/Arenas.TXT", arena("loosemap")}},
         {},
         {"Q3DM1", "Q3DM2"},
         {}},
    };
}

// Runs each case from cases() as its own test, named by the case's name field.
class UnwrittenSourceCases : public ::testing::TestWithParam<Case> {};

TEST_P(UnwrittenSourceCases, AreReadWhereTheEngineSearchesThemAndNeverWritten)
{
    const Case& c = GetParam();
    // The game's base folder gets the game pack and the home folder gets the case's packs; the
    // loose files are written into home below.
    const GameFolders folders({gamePack()}, c.packs);
    const fs::path& home = folders.home;
    const fs::path& base = folders.base;
    writeTree(home, c.loose);
    // Taken before any read or fix, so that later reads and the fix can be shown to leave every
    // loose file as it was.
    const auto looseBefore = looseSnapshot(home);
    FolderReadOptions options;
    options.engine = c.engine;

    const FolderReading before = readGameFolder(home, base, {}, options);
    ASSERT_TRUE(before.outcome.ok());
    // Both sides are sorted, so only the set of problems matters, not the order diagnoseFolder
    // finds them in.
    EXPECT_EQ(describe(diagnoseFolder(before), true), sorted(c.problems));

    // The fix is planned from the first reading and applied. Every pack it touches must report
    // success, or the reading after it would not mean much.
    for (const PackFixOutcome& outcome : applyFolderFix(before, planFolderFix(before)))
        EXPECT_TRUE(outcome.outcome.ok()) << outcome.outcome.reason();

    const FolderReading after = readGameFolder(home, base, {}, options);
    EXPECT_EQ(keysRead(after), sorted(c.readAfter));
    EXPECT_EQ(describe(diagnoseFolder(after), true), sorted(c.problemsAfter));
    // Whatever fix did to packs, no loose file or file inside a ".pk3dir" changed.
    EXPECT_EQ(looseSnapshot(home), looseBefore);
    // After one fix, a fresh plan has no pack left to change, so running fix again would do
    // nothing.
    EXPECT_TRUE(planFolderFix(after).packs.empty());
}

// The lambda names each generated test by its case's name, which must therefore be a valid test
// name (letters, digits and underscores).
INSTANTIATE_TEST_SUITE_P(Folders, UnwrittenSourceCases, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Each engine's place for a folder's loose files, and ".pk3dir" folders
// sorted among the packs; folders of other names are no source.
TEST(GameSearchOrder, LooseFilesAndPackFoldersStandWhereEachEngineSearchesThem)
{
    // The home folder holds a "scripts" folder, which makes it a source of loose files, and two
    // pack folders whose suffixes differ in case. It also holds a plain folder "other" and a
    // regular file "file.pk3dir", which are expected to be no source at all. The base folder holds
    // maps and pak0.pk3.
    ScratchFolder scratch;
    const fs::path home = scratch / "baseq3";
    fs::create_directories(home / "scripts");
    fs::create_directories(home / "m.pk3dir");
    fs::create_directories(home / "other");
    fs::create_directories(home / "n.PK3DIR");
    writeBytes(home / "a.pk3", "x");
    writeBytes(home / "z.pk3", "x");
    writeBytes(home / "file.pk3dir", "x");
    fs::create_directories(scratch / "base" / "maps");
    writeBytes(scratch / "base" / "pak0.pk3", "x");

    // Packs and pack folders are listed in descending name order. Ioquake3 puts each folder's
    // loose source ("baseq3/", "base/") ahead of that folder's packs, while Quake3e puts it after
    // them.
    const std::vector<std::pair<GameEngine, std::vector<std::string>>> expected = {
        {GameEngine::Ioquake3, {"baseq3/", "z.pk3", "n.PK3DIR", "m.pk3dir", "a.pk3", "base/", "pak0.pk3"}},
        {GameEngine::Quake3e, {"z.pk3", "n.PK3DIR", "m.pk3dir", "a.pk3", "baseq3/", "pak0.pk3", "base/"}},
    };
    for (const auto& [engine, names] : expected) {
        const SearchOrder order = gameSearchOrder(home, scratch / "base", engine);
        ASSERT_TRUE(order.outcome.ok());
        std::vector<std::string> got;
        for (const SearchPack& pack : order.packs) {
            got.push_back(pack.fileName);
            // For each entry, context() holds exactly when the entry lies in the base folder or is
            // not a pack.
            EXPECT_EQ(pack.context(), pack.inBase || !pack.isPack()) << pack.fileName;
        }
        EXPECT_EQ(got, names);
    }
    // Without any folder the game reads loose files from, no loose source.
    fs::remove_all(home / "scripts");
    // With "scripts" removed, home has no folder the game reads loose files from, so no loose
    // source leads the order and z.pk3 comes first.
    EXPECT_EQ(gameSearchOrder(home, std::nullopt).packs.front().fileName, "z.pk3");
    // The engine name must match as written: "Quake3e" is found, but the short form "q3e" gives no
    // engine.
    EXPECT_EQ(gameEngineNamed("Quake3e"), GameEngine::Quake3e);
    EXPECT_FALSE(gameEngineNamed("q3e").has_value());
}

} // namespace
