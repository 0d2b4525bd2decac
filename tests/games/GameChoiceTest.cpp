// The folder the window opens on, and the game a folder belongs to.

#include "games/GameChoice.h"

#include "support/FakeMachine.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace korvelin;
using korvelin::testsupport::FakeMachine;

namespace {

// The base folder name defaults to baseq3, and all other fields keep their defaults.
FoundGame gameWithHome(std::string id, std::filesystem::path home, std::string base = "baseq3")
{
    FoundGame game;
    game.id = std::move(id);
    game.home = std::move(home);
    game.baseFolderName = std::move(base);
    return game;
}

// Sets the time of `path` to `minutesAgo` minutes before now.
void changedAgo(const std::filesystem::path& path, int minutesAgo)
{
    // Only the modification time is set, counted back from the file clock's current time.
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now()
                                               - std::chrono::minutes(minutesAgo));
}

// Each test gets a fresh FakeMachine as its fixture member.
class GameChoice : public ::testing::Test {
protected:
    FakeMachine machine;
};

TEST_F(GameChoice, PreferredFolderIsTheBaseFolderHoldingPacks)
{
    // The q3a base folder exists but holds no pack, and the cpma pack lies outside any base
    // folder. Only the OpenArena folder, named by that game's own baseoa, qualifies.
    machine.folder("~/.q3a/baseq3");
    machine.pack("~/.q3a/cpma/cpma.pk3"); // a mod's packs do not count
    machine.pack("~/.openarena/baseoa/map.pk3");
    const std::vector<FoundGame> games = {gameWithHome("ioquake3", machine.at("~/.q3a")),
                                          gameWithHome("openarena", machine.at("~/.openarena"), "baseoa")};
    EXPECT_EQ(preferredGameFolder(games), machine.at("~/.openarena/baseoa"));
}

TEST_F(GameChoice, PreferredFolderIsTheOneWhosePacksChangedLast)
{
    // Each home takes a turn as the newest, so the choice cannot depend on the order of the games.
    for (const char* home : {"~/.q3a", "~/.local/share/Quake3", "~/.openarena"}) {
        SCOPED_TRACE(home);
        FakeMachine fresh;
        const std::filesystem::path q3a = fresh.pack("~/.q3a/baseq3/old.pk3").parent_path();
        const std::filesystem::path xdg = fresh.pack("~/.local/share/Quake3/baseq3/map.pk3").parent_path();
        const std::filesystem::path oa = fresh.pack("~/.openarena/baseq3/map.pk3").parent_path();
        // Every pack and every base folder is set an hour old, so only the one pack touched below
        // differs.
        for (const auto& folder : {q3a, xdg, oa}) {
            changedAgo(folder / (folder == q3a ? "old.pk3" : "map.pk3"), 60);
            changedAgo(folder, 60);
        }
        // A pack written over in place changes only its own time.
        const std::filesystem::path newest = fresh.at(home) / "baseq3";
        // Only the pack in the chosen home becomes a minute old while its folder stays an hour
        // old, so the choice must follow pack times rather than folder times.
        changedAgo(newest / (newest == q3a ? "old.pk3" : "map.pk3"), 1);
        const std::vector<FoundGame> games = {gameWithHome("a", fresh.at("~/.q3a")),
                                              gameWithHome("b", fresh.at("~/.local/share/Quake3")),
                                              gameWithHome("c", fresh.at("~/.openarena"))};
        EXPECT_EQ(preferredGameFolder(games), newest);
    }
}

TEST_F(GameChoice, NoPreferredFolderWithoutPacks)
{
    machine.folder("~/.q3a/baseq3");
    // An empty base folder and a home that does not exist both give no choice.
    EXPECT_EQ(preferredGameFolder({gameWithHome("ioquake3", machine.at("~/.q3a")),
                                   gameWithHome("missing", machine.at("~/.nothing"))}),
              std::nullopt);
}

TEST_F(GameChoice, GameHoldingAFolderByItsHomeThenItsInstall)
{
    machine.folder("~/.local/share/OpenArena/baseoa");
    machine.folder("~/.local/share/OpenArena/oax");
    // ~/.openarena links to the folder under ~/.local/share, so a path through either spelling
    // must match the same game.
    machine.link("~/.openarena", "~/.local/share/OpenArena");
    machine.folder("/usr/lib/openarena/baseoa");
    machine.folder("~/.var/app/org.ioquake3.ioquake3/data/q3a/baseq3");
    FoundGame openArena = gameWithHome("openarena", machine.at("~/.openarena"), "baseoa");
    openArena.install = machine.at("/usr/lib/openarena");
    // A home inside another game's home belongs to its own game.
    const std::vector<FoundGame> games = {
        openArena, gameWithHome("old-flatpak", machine.at("~/.var/app/org.ioquake3.ioquake3/data")),
        gameWithHome("ioquake3-flatpak", machine.at("~/.var/app/org.ioquake3.ioquake3/data/q3a"))};

    // The flatpak homes nest, with the q3a home lying inside old-flatpak's home, so a folder under
    // the deeper home must go to ioquake3-flatpak.
    const struct {
        const char* folder;
        const char* game;
    } cases[] = {
        {"~/.local/share/OpenArena/oax", "openarena"},  // through the link's target
        {"~/.openarena/baseoa/", "openarena"},
        {"/usr/lib/openarena/baseoa", "openarena"},
        {"~/.var/app/org.ioquake3.ioquake3/data/q3a/baseq3", "ioquake3-flatpak"},
        {"~/.var/app/org.ioquake3.ioquake3/data/baseq3", "old-flatpak"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.folder);
        const std::optional<FoundGame> found = gameHoldingFolder(games, machine.at(one.folder));
        ASSERT_TRUE(found);
        EXPECT_EQ(found->id, one.game);
    }
    // A folder above every home belongs to no game.
    EXPECT_EQ(gameHoldingFolder(games, machine.at("~/.local/share")), std::nullopt);
    // /usr/lib/openarena-server begins with the install folder's text but is not inside it, so
    // matching must go by whole path parts.
    EXPECT_EQ(gameHoldingFolder(games, machine.at("/usr/lib/openarena-server")), std::nullopt);
}

} // namespace
