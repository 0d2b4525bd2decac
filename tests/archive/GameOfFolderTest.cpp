// Which game a folder belongs to, and the list sizes judged by for it.

#include "archive/zip/ZipFixtures.h"

#include "archive/GameOfFolder.h"
#include "support/ArchivePrinters.h"

#include <gtest/gtest.h>

using namespace korvelin;
using namespace korvelin::test;

namespace {

// `name` labels a failure; `packs` are zip names with their entries, built inside the folder;
// `base`, when set, names an install folder created beside it.
struct GameCase {
    const char* name;
    std::string folder;                          // the folder's own name
    std::optional<std::string> base;             // the install folder's name
    std::vector<std::pair<std::string, std::vector<FixtureEntry>>> packs; // in the folder
    GameKind expected;
};

TEST(GameOfFolder, ByTheFolderNameElseByTheGamesOwnPacks)
{
    // Evidence in the order the cases test it: the folder's name in any case, then the install
    // folder's name, then the game's own packs by name or by what pak0 holds. The same map in a
    // pack of another name decides nothing.
    const std::vector<GameCase> cases = {
        {"folder_named_baseoa", "baseoa", std::nullopt, {}, GameKind::Baseoa},
        {"folder_name_in_any_case", "BaseQ3", std::nullopt, {}, GameKind::Baseq3},
        {"install_folder_named_missionpack", "mymod", "missionpack", {}, GameKind::Missionpack},
        {"openarena_pack_names", "mymod", std::nullopt,
         {{"pak6-patch088.pk3", {{"scripts/x.arena", "{}"}}}}, GameKind::Baseoa},
        {"team_arena_menus_in_pak0", "mymod", std::nullopt,
         {{"PAK0.PK3", {{"ui/main.menu", "{}"}}}}, GameKind::Missionpack},
        {"quake3_first_map_in_pak0", "mymod", std::nullopt,
         {{"pak0.pk3", {{"maps/q3dm1.bsp", "IBSP"}}}}, GameKind::Baseq3},
        {"a_players_pack_tells_nothing", "mymod", std::nullopt,
         {{"maps.pk3", {{"maps/q3dm1.bsp", "IBSP"}}}}, GameKind::Unknown},
    };
    for (const GameCase& c : cases) {
        // A fresh scratch folder for each case, so no pack or folder from an earlier case is seen.
        ScratchFolder scratch;
        const fs::path folder = scratch / c.folder;
        fs::create_directories(folder);
        for (const auto& [name, entries] : c.packs)
            buildZip(folder / name, entries);
        std::optional<fs::path> base;
        if (c.base) {
            base = scratch / *c.base;
            fs::create_directories(*base);
        }
        EXPECT_EQ(gameOfFolder(folder, base), c.expected) << c.name;
        // A trailing separator names the same folder.
        EXPECT_EQ(gameOfFolder(folder.string() + "/", base), c.expected) << c.name;
    }
}

TEST(GameOfFolder, OpenArenasMenusAreKnownOthersAreJudgedByTheStrictest)
{
    // OpenArena's menus allow 20480 arenas, though the game itself still reads 1024.
    const GameListLimits oa = listLimitsOf(GameKind::Baseoa);
    EXPECT_EQ(oa.gameArenas, 1024u);
    EXPECT_EQ(oa.menuArenas, 20480u);
    EXPECT_EQ(oa.gameBots, 1024u);
    EXPECT_FALSE(oa.strictest);
    // Quake 3, Team Arena and an unknown game all share the 1024 menu limits and are marked
    // strictest.
    for (const GameKind game : {GameKind::Baseq3, GameKind::Missionpack, GameKind::Unknown}) {
        const GameListLimits limits = listLimitsOf(game);
        EXPECT_EQ(limits.menuArenas, 1024u) << gameKindName(game);
        EXPECT_EQ(limits.menuBots, 1024u) << gameKindName(game);
        EXPECT_TRUE(limits.strictest) << gameKindName(game);
    }
    EXPECT_EQ(gameKindName(GameKind::Missionpack), "missionpack");
    // An unknown game has no folder name to give.
    EXPECT_TRUE(gameKindName(GameKind::Unknown).empty());
}

} // namespace
