// Commands given no --base take the install of the game whose home holds
// the folder, and say so: Korvelin's own pack in an OpenArena home keeps the
// game's list of maps although a player's pack replaces it, and show
// predicts the bots save then writes; launch starts the game's own starter.

#include "archive/EngineFixtures.h"
#include "support/CliRun.h"
#include "support/FakeMachine.h"

#include "archive/FolderDoctor.h"
#include "archive/OwnPack.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace korvelin;
using namespace korvelin::test;
using korvelin::testsupport::CliRun;
using korvelin::testsupport::FakeMachine;

namespace {

// Builds a fake machine with an OpenArena starter, an install folder whose pak0.pk3 holds two
// maps, an arena list and a bots list, and a home baseoa holding a pack that replaces
// scripts/arenas.txt and a bare map pack. Each test runs korvelin-cli through env -i with only
// HOME, the cache folder, the system-root seam and an empty PATH. The install is therefore found
// from the fake root and the home, not from the real machine. The tests then check own-pack, show
// with save, and launch against that found install without giving --base.
class CliFoundInstall : public ::testing::Test {
protected:
    CliFoundInstall()
    {
        machine.program("/usr/games/openarena");
        machine.folder("/usr/lib/openarena/baseoa");
        machine.installedPackage("ioquake3", "1.36+u20221123.70d07d9+dfsg-1");
        buildZip(machine.at("/usr/lib/openarena/baseoa/pak0.pk3"),
                 {{"maps/oa_dm1.bsp", "IBSP"}, {"maps/oa_dm2.bsp", "IBSP"},
                  {"scripts/arenas.txt", block("oa_dm1", "One", "Grunt") + block("oa_dm2", "Two", "Grunt")},
                  {"scripts/bots.txt", "{\nname Grunt\n}\n"}});
        machine.folder("~/.openarena/baseoa");
        // This pack's own scripts/arenas.txt names only mine, so the game's list would lose oa_dm1
        // and oa_dm2 unless the own pack keeps them.
        buildZip(home() / "replace.pk3", {{"maps/mine.bsp", "IBSP"}, {"scripts/arenas.txt", block("mine", "Mine", "Grunt")}});
        buildZip(home() / "bare.pk3", {{"maps/bare.bsp", "IBSP"}});
    }

    fs::path home() const { return machine.at("~/.openarena/baseoa"); }

    CliRun run(std::vector<std::string> args) const
    {
        // env -i clears the environment, and the empty PATH keeps any real game program from being
        // found, so only the fake root can supply the install.
        args.insert(args.begin(), {"-i", "HOME=" + machine.at("~/").string(),
                                   "XDG_CACHE_HOME=" + machine.at("cache").string(),
                                   "KORVELIN_SYSTEM_ROOT=" + machine.at("/").string(),
                                   "PATH=" + machine.folder("empty-bin").string(), KORVELIN_CLI, "--lang", "en"});
        return testsupport::runProgram("env", machine.scratch.path(), args);
    }

    FakeMachine machine;
};

TEST_F(CliFoundInstall, TheOwnPackKeepsTheGamesMapsWithoutBeingToldTheInstall)
{
    const CliRun built = run({"own-pack", home().string()});
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_NE(built.err.find("the game's install folder: " + machine.at("/usr/lib/openarena/baseoa").string()),
              std::string::npos)
        << built.err;
    std::vector<std::string> keys;
    // The blocks read with the install folder given must hold the install's two maps as well as
    // the home's two; keys come upper-cased and in no set order, hence the sort.
    for (const auto& [key, place] : readGameFolder(home(), machine.at("/usr/lib/openarena/baseoa")).blocks)
        keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"BARE", "MINE", "OA_DM1", "OA_DM2"}));
}

TEST_F(CliFoundInstall, ShowPredictsTheBotsSaveWrites)
{
    // bare.pk3 has no arena script, so the bots shown come from the install's bots.txt, and save
    // must then write that same Grunt into the new block.
    const CliRun shown = run({"show", (home() / "bare.pk3").string()});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("bots: Grunt"), std::string::npos) << shown.out;
    const CliRun saved = run({"save", (home() / "bare.pk3").string(), "--map", "bare", "--longname", "Bare"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_NE(zipData(home() / "bare.pk3", "scripts/bare.arena").find("bots \"Grunt\""), std::string::npos);
}

TEST_F(CliFoundInstall, LaunchStartsTheFoundGamesOwnStarterInItsHome)
{
    const CliRun launched = run({"launch", home().string(), "mine", "--dry-run"});
    ASSERT_EQ(launched.status, 0) << launched.err;
    EXPECT_NE(launched.out.find("program: " + machine.at("/usr/games/openarena").string() + "\n"), std::string::npos)
        << launched.out;
    EXPECT_NE(launched.out.find("arguments: +exec Korvelin.cfg\n"), std::string::npos) << launched.out;
    EXPECT_NE(launched.out.find("working folder: " + machine.at("~/.openarena").string()), std::string::npos)
        << launched.out;
    // Even the dry run leaves Korvelin.cfg in the home game folder, the file the launch arguments
    // exec.
    EXPECT_TRUE(fs::is_regular_file(home() / "Korvelin.cfg"));
}

} // namespace
