// korvelin-cli games on a fake machine: the player's variables from its
// environment, the system root from its test seam.

#include "support/CliRun.h"
#include "support/FakeMachine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace korvelin;
using korvelin::testsupport::CliRun;
using korvelin::testsupport::FakeMachine;

namespace {

// Sets up a fake machine with an OpenArena starter and install, packs in the home's baseoa and
// missionpack folders, and a Quake3 home under XDG_DATA_HOME with no game behind it. The games
// helper runs korvelin-cli games through env -i, so only those variables and the system-root seam
// decide what is found. The tests read the JSON and text listings of both games, the text in
// English and Polish, and check that a folder argument is refused.
class CliGames : public ::testing::Test {
protected:
    CliGames()
    {
        machine.program("/usr/games/openarena");
        machine.folder("/usr/lib/openarena/baseoa");
        // The engine later expected for openarena, ioquake3, comes from this installed package.
        machine.installedPackage("ioquake3", "1.36+u20221123.70d07d9+dfsg-1");
        machine.pack("~/.openarena/baseoa/map.pk3");
        machine.pack("~/.openarena/missionpack/mp.pk3");
        machine.folder("data/Quake3/baseq3"); // a home left without its game
    }

    CliRun games(std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"-i", "HOME=" + machine.at("~/").string(),
                                   "XDG_DATA_HOME=" + machine.at("data").string(),
                                   "KORVELIN_SYSTEM_ROOT=" + machine.at("/").string(),
                                   "PATH=" + machine.folder("empty-bin").string(), KORVELIN_CLI, "games"});
        return testsupport::runProgram("env", machine.scratch.path(), args);
    }

    FakeMachine machine;
};

TEST_F(CliGames, JsonListsEachGameWithItsFolders)
{
    const CliRun run = games({"--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    QJsonParseError error;
    const QJsonArray found = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out;
    // Exactly two games, OpenArena first and then the bare Quake3 home; the indexes below rely on
    // that order.
    ASSERT_EQ(found.size(), 2) << run.out;

    const QJsonObject openArena = found[0].toObject();
    const auto path = [this](const char* where) { return QString::fromStdString(machine.at(where).string()); };
    EXPECT_EQ(openArena["id"].toString(), "openarena");
    EXPECT_EQ(openArena["engine"].toString(), "ioquake3");
    EXPECT_EQ(openArena["executable"].toString(), path("/usr/games/openarena"));
    EXPECT_EQ(openArena["command"].toArray(), QJsonArray{path("/usr/games/openarena")});
    // The install reported is the parent of baseoa, not the base folder itself.
    EXPECT_EQ(openArena["install"].toString(), path("/usr/lib/openarena"));
    EXPECT_EQ(openArena["install_found"], true);
    EXPECT_EQ(openArena["home"].toString(), path("~/.openarena"));
    EXPECT_EQ(openArena["home_exists"], true);
    EXPECT_EQ(openArena["base_folder"].toString(), "baseoa");
    // missionpack, made beside baseoa in the home, is the only mod listed.
    EXPECT_EQ(openArena["mods"].toArray(), QJsonArray{"missionpack"});

    const QJsonObject homeOnly = found[1].toObject();
    EXPECT_EQ(homeOnly["home"].toString(), path("data/Quake3"));
    // A home with no install gives null for executable and install, and an empty command array
    // rather than a missing one.
    EXPECT_TRUE(homeOnly["executable"].isNull());
    EXPECT_TRUE(homeOnly["install"].isNull());
    EXPECT_EQ(homeOnly["install_found"], false);
    EXPECT_EQ(homeOnly["command"].toArray(), QJsonArray{});
}

TEST_F(CliGames, TextNamesWhatWasNotFoundInEitherLanguage)
{
    const CliRun english = games({"--lang", "en"});
    ASSERT_EQ(english.status, 0) << english.err;
    EXPECT_NE(english.out.find("openarena (ioquake3)\n  executable: " + machine.at("/usr/games/openarena").string()
                               + "\n  install: " + machine.at("/usr/lib/openarena").string() + "\n  home: "
                               + machine.at("~/.openarena").string() + "\n  base folder: baseoa\n  mods: missionpack\n"),
              std::string::npos)
        << english.out;
    // This match starts at the install line, so it covers only the home-only game's not-found
    // text, its baseq3 base folder and its lack of mods.
    EXPECT_NE(english.out.find("\n  install: not found\n  home: " + machine.at("data/Quake3").string()
                               + "\n  base folder: baseq3\n  mods: none\n"),
              std::string::npos)
        << english.out;
    const CliRun polish = games({"--lang", "pl"});
    // For Polish only the translated not-found line is checked.
    EXPECT_NE(polish.out.find("  instalacja: nie znaleziono\n"), std::string::npos) << polish.out;
}

TEST_F(CliGames, TakesNoFolder)
{
    const CliRun run = games({machine.at("~/.openarena").string()});
    // Status 2 with no standard output: the folder argument is rejected as a usage error before
    // anything is listed.
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty());
}

} // namespace
