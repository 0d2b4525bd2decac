// The main window's session without its widgets: when Hide is enabled, what
// counts as an edit not yet saved, a save that fails, and a close that waits
// for the work to end.

#include "ui/WindowSession.h"

#include "archive/WorkFolder.h"
#include "archive/zip/ZipFixtures.h"
#include "support/ArchivePrinters.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace korvelin::ui {
namespace {

using test::buildZip;
using test::ScratchFolder;

std::string arenaBlock(const std::string& map, const std::string& longName)
{
    return "{\nmap \"" + map + "\"\nlongname \"" + longName + "\"\nbots \"sarge\"\nfraglimit 15\ntype \"ffa\"\n}\n";
}

// A pack of three maps: "alpha" with an arena script, "bravo" in the game's
// arenas file, "charlie" with neither (the game's menus never list it).
class WindowSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        buildZip(pack, {{"maps/alpha.bsp", "IBSP"},
                        {"maps/bravo.bsp", "IBSP"},
                        {"maps/charlie.bsp", "IBSP"},
                        {"scripts/alpha.arena", arenaBlock("alpha", "Alpha")},
                        {"scripts/arenas.txt", arenaBlock("bravo", "Bravo")}});
    }

    const LoadedArchive& load()
    {
        LoadOptions options;
        options.defaultLongName = "NO NAME";
        const LoadedArchive& loaded = session.load(pack, options, &work);
        EXPECT_EQ(loaded.status, LoadStatus::Loaded);
        return loaded;
    }

    std::size_t mapNamed(const std::string& name) const
    {
        const LoadedArchive* loaded = session.loadedArchive();
        for (std::size_t i = 0; loaded != nullptr && i < loaded->maps.size(); ++i)
            if (loaded->maps[i].name == name)
                return i;
        ADD_FAILURE() << "no map " << name;
        return 0;
    }

    ScratchFolder scratch;
    std::filesystem::path pack = scratch / "maps.pk3";
    WorkFolder work{scratch.path()};
    WindowSession session;
};

TEST_F(WindowSessionTest, HideIsEnabledOnlyForAChosenMapTheMenusListWhileNothingElseIsUnderWay)
{
    load();
    const std::size_t alpha = mapNamed("alpha");
    const struct {
        const char* name;
        std::optional<std::size_t> chosen;
        bool browserOpen;
        bool pictureAwaiting;
        bool enabled;
    } cases[] = {
        {"a map with its script", alpha, false, false, true},
        {"a map in the arenas file", mapNamed("bravo"), false, false, true},
        {"a map the menus never list", mapNamed("charlie"), false, false, false},
        {"no map chosen", std::nullopt, false, false, false},
        {"a map beyond the archive's", 3, false, false, false},
        {"the picture browser open", alpha, true, false, false},
        {"a picture awaiting its save", alpha, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.browserOpen ? session.openPictureBrowser() : session.closePictureBrowser();
        if (c.pictureAwaiting)
            session.acceptPicture(alpha, (scratch / "shot.jpg").string());
        EXPECT_EQ(session.hideEnabled(c.chosen), c.enabled);
    }
    // Nothing loaded: no map can be hidden.
    session.forgetLoadedArchive();
    session.closePictureBrowser();
    EXPECT_FALSE(session.hideEnabled(alpha));
}

TEST_F(WindowSessionTest, AnEditOrAnAcceptedPictureIsUnsavedUntilSavedAndGoesWithTheArchive)
{
    load();
    EXPECT_FALSE(session.hasUnsavedEdits());

    // A long name typed lands on the map shown while it was typed.
    const std::size_t alpha = mapNamed("alpha");
    session.showMap(alpha);
    session.editLongName("Alpha Arena");
    session.showMap(mapNamed("bravo"));
    EXPECT_EQ(session.mapTable().row(alpha).longName, "Alpha Arena");
    EXPECT_TRUE(session.hasUnsavedEdits());

    const SaveOutcome saved = session.save(session.longNamesToWrite("NO NAME"), &work);
    ASSERT_TRUE(saved.ok()) << saved.outcome.reason();
    EXPECT_FALSE(session.hasUnsavedEdits());

    // A frag limit beyond what the game reads changes nothing.
    EXPECT_FALSE(session.editFragLimit("99999999999"));
    EXPECT_FALSE(session.hasUnsavedEdits());

    // A picture accepted with OK counts until it is saved or the archive goes.
    session.acceptPicture(alpha, (scratch / "shot.jpg").string());
    EXPECT_TRUE(session.pictureAwaitingSave());
    EXPECT_TRUE(session.hasUnsavedEdits());
    session.forgetLoadedArchive();
    EXPECT_FALSE(session.pictureAwaitingSave());
    EXPECT_FALSE(session.hasUnsavedEdits());
}

TEST_F(WindowSessionTest, ASaveThatWritesNothingKeepsWhatWasTyped)
{
    load();
    const std::size_t alpha = mapNamed("alpha");
    session.showMap(alpha);
    session.editLongName("Typed");

    const SaveOutcome saved = session.save(session.longNamesToWrite("NO NAME"), nullptr);
    EXPECT_FALSE(saved.ok());
    EXPECT_EQ(session.mapTable().row(alpha).longName, "Typed");
    EXPECT_TRUE(session.hasUnsavedEdits());
}

TEST(WindowSession, WorkNestsAndACloseAskedMeanwhileWaitsForItsEnd)
{
    WindowSession session;
    EXPECT_FALSE(session.holdClose()); // nothing runs: the window closes at once

    EXPECT_TRUE(session.beginBusy());  // the window locks
    EXPECT_FALSE(session.beginBusy()); // a save inside a load: already locked
    EXPECT_TRUE(session.holdClose());
    EXPECT_FALSE(session.endBusy());
    EXPECT_FALSE(session.takeWaitingClose()); // the outer work still runs
    EXPECT_TRUE(session.endBusy());           // the window unlocks
    EXPECT_TRUE(session.takeWaitingClose());
    EXPECT_FALSE(session.takeWaitingClose()); // the close runs once

    EXPECT_TRUE(session.beginClosing());
    EXPECT_FALSE(session.beginClosing());
}

TEST(WindowSession, ACancelledQuestionHoldsForTheHandlersInsideItsOwnAndNoLonger)
{
    WindowSession session;
    EXPECT_TRUE(session.mayAskAboutEdits());
    session.enterEditsQuestion(true); // a folder opened, its question cancelled
    EXPECT_FALSE(session.mayAskAboutEdits());
    session.enterEditsQuestion(); // putting the folder back runs the handler again
    EXPECT_TRUE(session.editsQuestionCancelled()) << "it drops nothing either";
    session.leaveEditsQuestion();
    EXPECT_TRUE(session.editsQuestionCancelled());
    session.leaveEditsQuestion();
    EXPECT_FALSE(session.editsQuestionCancelled());

    session.enterEditsQuestion(false); // the next action, answered No
    session.enterEditsQuestion(true);  // a handler inside it cannot cancel it
    EXPECT_FALSE(session.editsQuestionCancelled());
    session.leaveEditsQuestion();
    session.leaveEditsQuestion();
    EXPECT_TRUE(session.mayAskAboutEdits());
}

} // namespace
} // namespace korvelin::ui
