// The game's name lists over a whole folder: which sizes are judged by, and
// names that take room without being found.

#include "EngineFixtures.h"

#include "archive/FolderDoctor.h"
#include "support/ArchivePrinters.h"

#include <gtest/gtest.h>

using namespace korvelin;
using namespace korvelin::test;

namespace {

// z.pk3 is listed first; its "scripts_old" name fills the game's list so
// that the next pack's script falls outside it.
TEST(FolderDoctorLists, APrefixNameTakesRoomAndTheScriptAfterItIsLost)
{
    ScratchFolder scratch;
    buildZip(scratch / "z.pk3", {{"scripts_old/long_name_here.arena", block("gone", "Gone")}});
    buildZip(scratch / "a.pk3", {{"maps/m.bsp", "IBSP"}, {"scripts/m.arena", block("m", "M")}});
    FolderReadOptions options;
    // "old/long_name_here.arena" needs 25 bytes, "m.arena" 8 more: 25 + 8 + 1 >= 34.
    options.limits = GameListLimits{34, 4096, 1024, 1024, false};
    const FolderReading reading = readGameFolder(scratch.path(), std::nullopt, {}, options);
    EXPECT_EQ(reading.listBytes, 25u + 8u + 1u);
    ASSERT_EQ(reading.listed.size(), 1u); // the prefix name opens nothing
    EXPECT_EQ(reading.listed[0].listedName, "m.arena");
    EXPECT_FALSE(reading.listed[0].inGameList);
    EXPECT_TRUE(reading.listed[0].inMenuList);
    bool listFull = false;
    for (const FolderProblem& problem : diagnoseFolder(reading))
        listFull = listFull || (problem.kind == ProblemKind::ScriptListFull && problem.map == "m");
    EXPECT_TRUE(listFull);

    options.limits->gameArenas = 35; // one byte more and it fits
    EXPECT_TRUE(readGameFolder(scratch.path(), std::nullopt, {}, options).listed[0].inGameList);
}

// Without a size given, the folder's game decides: OpenArena's menus list
// 20480 bytes, a folder of unknown modules is judged by 1024.
TEST(FolderDoctorLists, TheFoldersGameGivesTheMenusListSize)
{
    ScratchFolder scratch;
    for (const char* folder : {"baseoa", "mymod"}) {
        fs::create_directories(scratch / folder);
        for (int i = 0; i < 40; ++i) {
            const std::string map = "m" + std::to_string(100 + i);
            buildZip(scratch / folder / (map + ".pk3"),
                     {{"maps/" + map + ".bsp", "IBSP"},
                      {"scripts/" + map + std::string(40, 'x') + ".arena", block(map, map)}});
        }
    }
    const FolderReading oa = readGameFolder(scratch / "baseoa", std::nullopt);
    EXPECT_EQ(oa.game, GameKind::Baseoa);
    EXPECT_EQ(oa.limits.menuArenas, 20480u);
    const FolderReading other = readGameFolder(scratch / "mymod", std::nullopt);
    EXPECT_EQ(other.game, GameKind::Unknown);
    EXPECT_TRUE(other.limits.strictest);
    // 40 names of 51 bytes: 2041 bytes, past 1024 but within 20480.
    const auto menusLose = [](const FolderReading& reading) {
        std::size_t lost = 0;
        for (const ListedScript& listed : reading.listed)
            lost += listed.inMenuList ? 0 : 1;
        return lost;
    };
    EXPECT_EQ(menusLose(oa), 0u);
    EXPECT_EQ(menusLose(other), 40u - 20u); // 20 * 51 + 1 < 1024 <= 21 * 51 + 1
}

} // namespace
