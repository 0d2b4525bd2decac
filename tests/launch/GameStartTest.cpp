/*
 * These tests cover prepareLaunch for a request carrying a found game. The game's command supplies
 * the program, and its remaining words come before the added arguments. The game's home is the
 * working folder, and Korvelin.cfg is written into the chosen folder inside that home. A folder
 * other than the base is passed as fs_game, and some games also get their base set with +set; an
 * optional memory size adds com_zoneMegs, and all of these come before "+exec Korvelin.cfg".
 * gameStartingFolder picks the found game that can start a given folder.
 */
#include "launch/GameLaunch.h"
#include "launch/GameStart.h"

#include "LaunchTestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace korvelin;
using korvelin::testing::LaunchTestFolder;

namespace {

// A game found with its home in a temporary folder, as GameFinder gives it.
FoundGame gameWithHome(const std::filesystem::path& home, std::string id, std::string engine,
                       std::vector<std::string> command, std::string base)
{
    // Marks the home as existing and the install as found, so the game counts as fully found.
    FoundGame game;
    game.id = std::move(id);
    game.engine = std::move(engine);
    game.command = std::move(command);
    game.home = home;
    game.baseFolderName = std::move(base);
    game.homeExists = true;
    game.installFound = true;
    return game;
}

struct StartCase {
    const char* name;
    // The game is built from the test's temporary home, so it is a function of the home, and the
    // cases' captureless lambdas convert to this pointer.
    FoundGame (*game)(const std::filesystem::path& home);
    const char* folder; // in the home
    std::string program;
    std::vector<std::string> arguments;
};

// Where the folder equals the base, id openarena needs no +set, while id ioquake3 on the same
// engine gets com_basegame and quake3e gets fs_basegame. A folder that is not the base goes in as
// fs_game, and the extra words of the steam and flatpak commands stay in front.
const StartCase kStartCases[] = {
    {"PackagedStarterNamesItsOwnBase",
     [](const std::filesystem::path& home) {
         return gameWithHome(home, "openarena", "ioquake3", {"/usr/games/openarena"}, "baseoa");
     },
     "baseoa", "/usr/games/openarena", {"+exec", "Korvelin.cfg"}},
    {"BareIoquake3ToldItsBase",
     [](const std::filesystem::path& home) {
         return gameWithHome(home, "ioquake3", "ioquake3", {"/opt/oa/ioquake3.x86_64"}, "baseoa");
     },
     "baseoa", "/opt/oa/ioquake3.x86_64", {"+set", "com_basegame", "baseoa", "+exec", "Korvelin.cfg"}},
    {"BareQuake3eToldItsBaseByItsOwnName",
     [](const std::filesystem::path& home) {
         return gameWithHome(home, "quake3e", "quake3e", {"/opt/q3e/quake3e"}, "baseoa");
     },
     "baseoa", "/opt/q3e/quake3e", {"+set", "fs_basegame", "baseoa", "+exec", "Korvelin.cfg"}},
    {"FlatpakModFolderNamedAsFsGame",
     [](const std::filesystem::path& home) {
         return gameWithHome(home, "ioquake3-flatpak", "ioquake3", {"flatpak", "run", "org.ioquake3.ioquake3"},
                             "baseq3");
     },
     "missionpack", "flatpak",
     {"run", "org.ioquake3.ioquake3", "+set", "fs_game", "missionpack", "+exec", "Korvelin.cfg"}},
    {"SteamPassesTheArgumentsOn",
     [](const std::filesystem::path& home) {
         return gameWithHome(home, "steam-quake3", "ioquake3", {"steam", "-applaunch", "2200"}, "baseq3");
     },
     "baseq3", "steam", {"-applaunch", "2200", "+exec", "Korvelin.cfg"}},
};

class FoundGameStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(FoundGameStart, RunsTheGamesOwnCommandInItsHomeWithItsBaseAndMod)
{
    LaunchTestFolder folder;
    const std::filesystem::path home = folder.root() / "home";
    const std::filesystem::path gameFolder = home / GetParam().folder;
    std::filesystem::create_directories(gameFolder);

    LaunchRequest request{gameFolder.string(), "oa_minia", "10", {"Sarge"}, std::nullopt, std::nullopt};
    request.game = GetParam().game(home);
    // The empty environment gives no home and no search path, so the program can come only from
    // the game's command.
    const LaunchOutcome outcome = prepareLaunch(request, LaunchEnvironment{});

    ASSERT_EQ(outcome.status, LaunchStatus::Prepared) << outcome.detail;
    EXPECT_EQ(outcome.program, GetParam().program);
    EXPECT_EQ(outcome.arguments, GetParam().arguments);
    // The game runs in its home, not in the chosen folder.
    EXPECT_EQ(outcome.workingFolder, home.string());
    // The game reads the configuration from the folder's own game folder.
    EXPECT_EQ(outcome.configPath, (gameFolder / "Korvelin.cfg").string());
    EXPECT_TRUE(std::filesystem::is_regular_file(gameFolder / "Korvelin.cfg"));
}

INSTANTIATE_TEST_SUITE_P(Games, FoundGameStart, ::testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FoundGameStartRefusal, AModFolderWhoseNameWouldSplitTheCommandLineIsRefusedBeforeAnythingIsWritten)
{
    LaunchTestFolder folder;
    const std::filesystem::path home = folder.root() / "home";
    // A "+" in the folder name would start a new command on the engine's command line. The name is
    // refused, with the folder name as detail, and no file is written.
    const std::filesystem::path gameFolder = home / "my+mod";
    std::filesystem::create_directories(gameFolder);

    LaunchRequest request{gameFolder.string(), "oa_minia", "10", {}, std::nullopt, std::nullopt};
    request.game = gameWithHome(home, "openarena", "ioquake3", {"/usr/games/openarena"}, "baseoa");
    const LaunchOutcome outcome = prepareLaunch(request, LaunchEnvironment{});

    EXPECT_EQ(outcome.status, LaunchStatus::RefusedFolderName);
    EXPECT_EQ(outcome.detail, "my+mod");
    EXPECT_FALSE(std::filesystem::exists(gameFolder / "Korvelin.cfg"));
}

TEST(FoundGameStartZone, TheEngineMemoryTheFolderNeedsGoesOnTheCommandLineBeforeTheConfiguration)
{
    LaunchTestFolder folder;
    const std::filesystem::path home = folder.root() / "home";
    std::filesystem::create_directories(home / "baseoa");

    // The last option, 28, is the memory size, which must come before the configuration is
    // executed.
    LaunchRequest request{(home / "baseoa").string(), "oa_minia", "10", {}, std::nullopt, 28};
    request.game = gameWithHome(home, "openarena", "ioquake3", {"/usr/games/openarena"}, "baseoa");
    const LaunchOutcome outcome = prepareLaunch(request, LaunchEnvironment{});

    ASSERT_EQ(outcome.status, LaunchStatus::Prepared) << outcome.detail;
    EXPECT_EQ(outcome.arguments, (std::vector<std::string>{"+set", "com_zoneMegs", "28", "+exec", "Korvelin.cfg"}));
}

TEST(FoundGameStartChoice, OnlyAGameWithACommandStartsAFolderOfItsHome)
{
    LaunchTestFolder folder;
    const std::filesystem::path home = folder.root() / "home";
    std::filesystem::create_directories(home / "baseoa");
    FoundGame withoutCommand = gameWithHome(home, "openarena", "ioquake3", {}, "baseoa");

    // A game with an empty command starts nothing. Once it has a command, it is chosen for a
    // folder in its home, but never for a folder outside it.
    EXPECT_FALSE(gameStartingFolder({withoutCommand}, home / "baseoa"));
    withoutCommand.command = {"/usr/games/openarena"};
    const auto found = gameStartingFolder({withoutCommand}, home / "baseoa");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, "openarena");
    EXPECT_FALSE(gameStartingFolder({withoutCommand}, folder.archiveFolder()));
}

} // namespace
