// The games found on the machine, as the window offers them: one click opens
// a game's folder and the settings keep the choice; Start runs that game's
// own starter; an install named for a home without one gives the bot list
// that install's bots, and is kept too.

#include "UiTestSupport.h"

#include "archive/EngineFixtures.h"
#include "archive/SettingsFile.h"
#include "ui/BrowserLists.h"
#include "support/FakeMachine.h"
#include "support/ScopedVariable.h"
#include "ui/GamesWindow.h"

#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

using namespace korvelin;
using namespace korvelin::ui;
using namespace korvelin::ui::testing;
using korvelin::test::block;
using korvelin::test::buildZip;
using korvelin::testsupport::FakeMachine;
using korvelin::testsupport::ScopedVariable;

namespace {

// Builds a zip at the fake machine's path for `where`, creating any missing parent folders first
// so a pack can go at any depth.
void makePack(const FakeMachine& machine, const std::string& where, const std::vector<korvelin::test::FixtureEntry>& entries)
{
    const std::filesystem::path path = machine.at(where);
    std::filesystem::create_directories(path.parent_path());
    buildZip(path, entries);
}

// One OpenArena game on the fake machine: a starter program, a system pack with a map, an arena
// and two bots, and a home pack with one map of its own.
class GamesInWindow : public ::testing::Test {
protected:
    GamesInWindow()
    {
        machine.program("/usr/games/openarena");
        // The bots.txt blocks name Grunt and Sarge, the list the bot list must show once this game
        // is chosen.
        makePack(machine, "/usr/lib/openarena/baseoa/pak0.pk3",
                 {{"maps/oa_dm1.bsp", "IBSP"},
                  {"scripts/arenas.txt", block("oa_dm1", "One", "Grunt")},
                  {"scripts/bots.txt", "{\nname Grunt\n}\n{\nname Sarge\n}\n"}});
        // The home pack has an arena but no bots.txt, so listed bots can only come from the
        // install pack.
        makePack(machine, "~/.openarena/baseoa/mine.pk3",
                 {{"maps/mine.bsp", "IBSP"}, {"scripts/mine.arena", block("mine", "Mine", "Grunt")}});
    }

    // Opens the games window through the main window's button and returns the window the form then
    // holds.
    GamesWindow& openGames()
    {
        harness.find<QToolButton>(Control::GamesButton)->click();
        GamesWindow* games = harness.form->gamesWindow();
        EXPECT_NE(games, nullptr);
        return *games;
    }

    // Finds a control of the games window by its object name, reporting the name when it is
    // absent.
    template <typename Widget>
    static Widget* part(GamesWindow& games, const char* name)
    {
        auto* widget = games.findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // The bot list's rows joined by commas, for example "Grunt,Sarge".
    std::string botsListed() const
    {
        QStringList names;
        auto* list = harness.find<QListWidget>(Control::BotList);
        for (int k = 0; k < list->count(); ++k)
            names << list->item(k)->text();
        return names.join(QLatin1Char(',')).toStdString();
    }

    FakeMachine machine;
    // Home and system root point into the fake machine, the XDG folders are emptied and PATH names
    // an empty folder, so only the fake machine's files and programs can be found. These members
    // are declared before the harness, so they are set before it is built and restored only after
    // it is gone.
    ScopedVariable home{"HOME", machine.at("~/").string()};
    ScopedVariable dataHome{"XDG_DATA_HOME", ""};
    ScopedVariable configHome{"XDG_CONFIG_HOME", ""};
    ScopedVariable root{"KORVELIN_SYSTEM_ROOT", machine.at("/").string()};
    ScopedVariable path{"PATH", machine.folder("empty-bin").string()};
    WindowHarness harness;
};

TEST_F(GamesInWindow, AGameChosenOpensItsFolderIsKeptAndStartsWithItsOwnStarter)
{
    harness.start();
    GamesWindow& games = openGames();
    auto* list = part<QTreeWidget>(games, "m_gameList");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("OpenArena"));
    // The install column shows the folder above baseoa, where the system pack lies.
    EXPECT_EQ(list->topLevelItem(0)->text(1), qtPath(machine.at("/usr/lib/openarena")));

    // Open hides the games window and moves the archive folder list to the home's baseoa, where
    // mine.pk3 is.
    part<QPushButton>(games, "m_openButton")->click();
    EXPECT_TRUE(games.isHidden());
    EXPECT_EQ(harness.find<FolderList>(Control::ArchiveFolderList)->path(),
              qtPath(machine.at("~/.openarena/baseoa")));
    // The choice is written to the settings file at once, under the game's id.
    EXPECT_EQ(SettingsFile(fsPath(harness.settingsPath())).readGame().gameId, "openarena");
    // Loading the first archive fills the bot list.
    clickRow(harness.find<QListWidget>(Control::ArchiveList), 0);
    // The bots are the game's own, from its install.
    EXPECT_EQ(botsListed(), "Grunt,Sarge");
    harness.find<QToolButton>(Control::StartButton)->click();
    ASSERT_EQ(harness.starter.starts.size(), 1u);
    EXPECT_EQ(harness.starter.starts[0].program, machine.at("/usr/games/openarena").string());
    // The game's own starter runs with these two arguments, from the home folder rather than the
    // install.
    EXPECT_EQ(harness.starter.starts[0].arguments, (std::vector<std::string>{"+exec", "Korvelin.cfg"}));
    EXPECT_EQ(harness.starter.starts[0].workingFolder, machine.at("~/.openarena").string());
}

// Quake III has a home with a pack but no program anywhere, so its install must be given by hand.
TEST_F(GamesInWindow, AnInstallNamedForAHomeWithoutOneGivesItsBotsAndIsKept)
{
    // A Quake III home whose game is nowhere on the machine.
    makePack(machine, "~/.q3a/baseq3/theirs.pk3", {{"maps/theirs.bsp", "IBSP"}});
    // An install outside every searched place, with one bot, Xaero, in its bots.txt.
    makePack(machine, "elsewhere/quake3/baseq3/pak0.pk3",
             {{"maps/q3dm1.bsp", "IBSP"}, {"scripts/bots.txt", "{\nname Xaero\n}\n"}});
    harness.defaultFolder = qtPath(machine.at("~/.q3a/baseq3"));
    harness.start();
    // With no install known the bot list shows the roster, which begins Anarki, Angel.
    EXPECT_TRUE(botsListed().starts_with("Anarki,Angel,")) << "the roster, with no install known";

    GamesWindow& games = openGames();
    // The picker is replaced by a lambda returning the folder, so no dialog opens.
    games.setFolderPicker([this] { return machine.at("elsewhere/quake3"); });
    part<QPushButton>(games, "m_installButton")->click();

    EXPECT_EQ(botsListed(), "Xaero");
    // The folder picked is quake3, yet the settings keep its baseq3 folder, where the packs are.
    EXPECT_EQ(SettingsFile(fsPath(harness.settingsPath())).readGame().install, machine.at("elsewhere/quake3/baseq3"));

    // A folder holding no packs is refused with its name.
    games.setFolderPicker([this] { return machine.folder("empty"); });
    part<QPushButton>(games, "m_installButton")->click();
    // The refusal is a dialog box whose text contains the folder's path.
    ASSERT_FALSE(harness.dialogs.shown().empty());
    EXPECT_TRUE(harness.dialogs.shown().back().box.text.contains(qtPath(machine.at("empty"))));
    // The refused folder leaves the kept install as it was.
    EXPECT_EQ(SettingsFile(fsPath(harness.settingsPath())).readGame().install, machine.at("elsewhere/quake3/baseq3"));
}

} // namespace
