// The map details panel on a map table the test fills: showing maps, edits
// through focus changes and toolbar buttons, toggles and clearing.

#include "UiTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace korvelin::ui::testing {
namespace {

// A started window with three maps a, b and c as a load leaves them.
class Details : public ::testing::Test {
protected:
    // Runs before each test. It starts the window, shows and activates it so the tests' setFocus
    // calls give the boxes real focus changes, fills the table, and picks map 0, so every test
    // begins with map 0 shown.
    void SetUp() override
    {
        form = &h.start();
        form->show();
        form->activateWindow();
        // Lets the show and activation be handled before the table is filled and any box takes the
        // focus.
        QApplication::processEvents();
        MapTable& table = form->mapTable();
        // Three rows, one per drop-down item added below. Row 0 keeps only what giveDefaults gives
        // it: ChoosingAMapShowsItsRowOfTheTable expects Anarki, Free for all and a frag limit of
        // 20 there.
        table.setMapCount(3);
        table.giveDefaults(0, "Alpha");
        table.giveDefaults(1, "Bravo");
        table.giveDefaults(2, "Charlie");
        // Stored in lower case, they show as Doom and Sarge, at rows 8 and 23 of the bot list, the
        // rows ClearingTheOnlyMarkFallsBackToTheFirstItem unchecks.
        table.setBots(1, {"sarge", "doom"});
        table.setTypes(1, {"ctf"});
        table.row(1).fragLimit = "30";
        form->entryLists().mapEntries = {"maps/a.bsp", "maps/b.bsp", "maps/c.bsp"};
        combo1 = h.find<QComboBox>(Control::MapChoice);
        // The items give indexes 0 to 2, each matching the row of the same number in the table.
        combo1->addItems({"a", "b", "c"});
        text3 = h.find<QLineEdit>(Control::LongNameEdit);
        text4 = h.find<QLineEdit>(Control::FragLimitEdit);
        bots = h.find<QListWidget>(Control::BotList);
        types = h.find<QListWidget>(Control::GameTypeList);
        choose(0);
    }

    // The user picks map `index` in the drop-down.
    void choose(int index)
    {
        // Taking the focus first makes any edit box lose it, as a click on the drop-down would;
        // several tests expect a pending edit to be applied at that moment.
        combo1->setFocus();
        combo1->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which Qt sends only for user picks, so
        // the signal is emitted by hand. Emitting it for the current index still reshows the map.
        emit combo1->activated(index);
    }

    // Texts of the checked items in list order, so the expected lists follow the widget's order
    // (Doom before Sarge), not the order the table was given.
    QStringList marked(const QListWidget* list) const
    {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                names << list->item(i)->text();
        return names;
    }

    WindowHarness h;
    MainWindow* form = nullptr;
    QComboBox* combo1 = nullptr;
    QLineEdit* text3 = nullptr;
    QLineEdit* text4 = nullptr;
    QListWidget* bots = nullptr;
    QListWidget* types = nullptr;
};

TEST_F(Details, ChoosingAMapShowsItsRowOfTheTable)
{
    choose(1);
    EXPECT_EQ(marked(bots), (QStringList{"Doom", "Sarge"}));
    EXPECT_EQ(marked(types), (QStringList{"Ctf"}));
    EXPECT_EQ(text3->text(), QStringLiteral("Bravo"));
    EXPECT_EQ(text4->text(), QStringLiteral("30"));
    // The count box shows the 3 from setMapCount, whichever map is chosen.
    EXPECT_EQ(h.find<QLineEdit>(Control::MapCountBox)->text(), QStringLiteral("3"));

    choose(0);
    EXPECT_EQ(marked(bots), (QStringList{"Anarki"}));
    EXPECT_EQ(marked(types), (QStringList{"Free for all"}));
    EXPECT_EQ(text4->text(), QStringLiteral("20"));
    EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Details, ChoosingTheMapAlreadyChosenShowsItAgain)
{
    // Written straight into the table with nothing telling the panel, so only a re-read of the row
    // on choose(0) can show it.
    form->mapTable().row(0).longName = "Changed behind the panel";
    choose(0);
    EXPECT_EQ(text3->text(), QStringLiteral("Changed behind the panel"));
}

TEST_F(Details, ChoosingMapsBackAndForthNeverChangesTheTable)
{
    // Passing the focus through both boxes with nothing typed settles any focus work before the
    // table is copied by value on the next line.
    text3->setFocus();
    text4->setFocus();
    const MapTable before = form->mapTable();
    // Includes a repeat (1, 1) and a return to 0. Each pass first puts the focus in the long-name
    // box, so choose() takes it away with nothing typed.
    for (int index : {1, 2, 0, 1, 1, 0}) {
        text3->setFocus();
        choose(index);
    }
    for (std::size_t map = 0; map < 3; ++map) {
        const MapRow& now = form->mapTable().row(map);
        const MapRow& then = before.row(map);
        EXPECT_EQ(now.longName, then.longName);
        EXPECT_EQ(now.fragLimit, then.fragLimit);
        EXPECT_EQ(now.bots, then.bots);
        EXPECT_EQ(now.types, then.types);
    }
}

TEST_F(Details, LeavingTheBoxUnchangedKeepsTheLongNameByteForByte)
{
    // Two leading and two trailing spaces: leaving the box without typing must not write back a
    // trimmed or rewritten name.
    form->mapTable().row(2).longName = "  spaced  ";
    choose(2);
    text3->setFocus();
    text4->setFocus();
    choose(0);
    EXPECT_EQ(form->mapTable().row(2).longName, "  spaced  ");
}

TEST_F(Details, TypedLongNameLandsOnTheMapThatWasShownWhenAnotherMapIsChosen)
{
    text3->setFocus();
    typeInto(text3, QStringLiteral("New Alpha"));
    choose(1);
    // The edit belongs to map 0, shown when it was typed, not to map 1, shown once the switch is
    // done.
    EXPECT_EQ(form->mapTable().row(0).longName, "New Alpha");
    EXPECT_EQ(form->mapTable().row(1).longName, "Bravo");
    choose(0);
    EXPECT_EQ(text3->text(), QStringLiteral("New Alpha"));
}

TEST_F(Details, EditIsAppliedOnceEvenWhenTheFocusNeverLeavesTheBox)
{
    // The map changes while the box keeps the focus (a keyboard shortcut, a
    // toolbar button): the edit still goes to the map that was shown, and
    // the next focus change does not apply it again to the map shown now.
    text3->setFocus();
    typeInto(text3, QStringLiteral("Only Alpha"));
    // Chosen without choose(), so the drop-down never takes the focus and text3 keeps it.
    combo1->setCurrentIndex(2);
    emit combo1->activated(2);
    // The late focus change: had the edit been applied now, row 2 would read Only Alpha instead of
    // Charlie.
    text3->setFocus();
    text4->setFocus();
    EXPECT_EQ(form->mapTable().row(0).longName, "Only Alpha");
    EXPECT_EQ(form->mapTable().row(2).longName, "Charlie");
}

TEST_F(Details, FragLimitOfLettersIsStoredAsZeroOnLeavingTheBox)
{
    text4->setFocus();
    typeInto(text4, QStringLiteral("lots"));
    text3->setFocus();
    // Letters are stored as "0" on the focus change, but the box keeps what was typed until the
    // map is shown again.
    EXPECT_EQ(form->mapTable().row(0).fragLimit, "0");
    EXPECT_EQ(text4->text(), QStringLiteral("lots"));
    choose(1);
    choose(0);
    EXPECT_EQ(text4->text(), QStringLiteral("0"));
}

TEST_F(Details, FragLimitTheGameCannotReadIsRefusedWithAMessage)
{
    text4->setFocus();
    // Twenty nines. The stored frag limit stays at row 0's 20, and the box is reset to it.
    typeInto(text4, QString(20, QLatin1Char('9')));
    text3->setFocus();
    EXPECT_EQ(form->mapTable().row(0).fragLimit, "20");
    EXPECT_EQ(text4->text(), QStringLiteral("20"));
    // Exactly one message, an information box rather than a question, quoting the refused number.
    ASSERT_EQ(h.dialogs.shown().size(), 1u);
    EXPECT_FALSE(h.dialogs.shown()[0].question);
    EXPECT_TRUE(h.dialogs.shown()[0].box.text.contains(QStringLiteral("99999999999999999999")));
}

TEST_F(Details, ToolbarButtonAppliesThePendingEditBeforeItsOwnWork)
{
    text3->setFocus();
    typeInto(text3, QStringLiteral("Saved Alpha"));
    auto* save = h.find<QToolButton>(Control::SaveButton);
    // Enabled by hand, since a disabled button ignores click().
    save->setEnabled(true);
    save->click();
    // click() moves no focus, so the long-name box still has it, yet the edit has already reached
    // row 0.
    EXPECT_TRUE(text3->hasFocus());
    EXPECT_EQ(form->mapTable().row(0).longName, "Saved Alpha");
}

TEST_F(Details, ClosingTheWindowAppliesThePendingEdit)
{
    text4->setFocus();
    typeInto(text4, QStringLiteral("45"));
    // Close without the box losing the focus first.
    form->cleanUpOnClose();
    EXPECT_EQ(form->mapTable().row(0).fragLimit, "45");
}

TEST_F(Details, ClearingTheOnlyMarkFallsBackToTheFirstItem)
{
    choose(1);
    // The user clears Sarge, then Doom: Anarki takes over.
    bots->item(23)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(marked(bots), (QStringList{"Doom"}));
    bots->item(8)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(marked(bots), (QStringList{"Anarki"}));
    // Each row keeps one entry per list item, and the fallback mark at item 0 is written there.
    EXPECT_FALSE(form->mapTable().row(1).bots[0].empty());

    // Item 3 is Ctf, map 1's only type; clearing it falls back to item 0, Free for all.
    types->item(3)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(marked(types), (QStringList{"Free for all"}));
    EXPECT_FALSE(form->mapTable().row(1).types[0].empty());

    // A user's new mark goes into the table of the chosen map only.
    types->item(1)->setCheckState(Qt::Checked);
    EXPECT_FALSE(form->mapTable().row(1).types[1].empty());
    EXPECT_TRUE(form->mapTable().row(0).types[1].empty());
}

TEST_F(Details, InMapNameBoxFollowsItsCheckAndPastesIntoTheLongName)
{
    auto* check1 = h.find<QCheckBox>(Control::InMapNameCheck);
    auto* text5 = h.find<QLineEdit>(Control::InMapNameEdit);
    auto* paste = h.find<QToolButton>(Control::PasteInMapNameButton);

    // One click checks the box, which enables the in-map name box and its paste button.
    check1->click();
    EXPECT_TRUE(text5->isEnabled());
    EXPECT_TRUE(paste->isEnabled());
    EXPECT_TRUE(text5->text().isEmpty());

    // With nothing in the in-map name box the paste changes nothing.
    paste->click();
    EXPECT_EQ(form->mapTable().row(0).longName, "Alpha");

    // bspName is what the in-map box shows once the map is shown again.
    form->mapTable().row(0).bspName = "The Longest Yard";
    choose(0);
    EXPECT_EQ(text5->text(), QStringLiteral("The Longest Yard"));
    paste->click();
    EXPECT_EQ(text3->text(), QStringLiteral("The Longest Yard"));
    EXPECT_EQ(form->mapTable().row(0).longName, "The Longest Yard");

    // Unchecking greys both again; reshowing the map then leaves the in-map box empty although
    // bspName is set.
    check1->click();
    EXPECT_FALSE(text5->isEnabled());
    EXPECT_FALSE(paste->isEnabled());
    choose(0);
    EXPECT_TRUE(text5->text().isEmpty());
}

TEST_F(Details, LongNameCheckAlwaysStaysGreyed)
{
    auto* check2 = h.find<QCheckBox>(Control::LongNameCheck);
    for (int i = 0; i < 3; ++i) {
        check2->click();
        EXPECT_EQ(check2->checkState(), Qt::PartiallyChecked);
    }
}

TEST_F(Details, ClearingOperationsEmptyThePanel)
{
    choose(1);
    auto* label13 = h.find<QLabel>(Control::PictureKindLabel);
    // Shown by hand, so hiding it is left to clearMapDetails.
    label13->show();

    form->clearMapDetails();
    EXPECT_EQ(h.find<QLineEdit>(Control::MapCountBox)->text(), QStringLiteral("0"));
    EXPECT_TRUE(text3->text().isEmpty());
    EXPECT_TRUE(text4->text().isEmpty());
    EXPECT_TRUE(label13->isHidden());
    EXPECT_EQ(marked(bots).size(), 2); // the marks are the other operations' work

    // The marks go only with their own clear operations.
    form->clearGameTypes();
    EXPECT_TRUE(marked(types).isEmpty());
    form->clearBots();
    EXPECT_TRUE(marked(bots).isEmpty());
    // Program-set marks never touched the table.
    EXPECT_FALSE(form->mapTable().row(1).bots[23].empty());

    // Filled by hand so clearLists has script entries to empty.
    form->entryLists().scriptEntries = {"scripts/a.arena"};
    form->clearLists();
    EXPECT_EQ(combo1->count(), 0);
    EXPECT_TRUE(form->entryLists().scriptEntries.empty());
    EXPECT_TRUE(form->entryLists().mapEntries.empty());

    // With no map chosen, typing changes no map.
    typeInto(text3, QStringLiteral("nobody"));
    text4->setFocus();
    EXPECT_EQ(form->mapTable().row(0).longName, "Alpha");
}

} // namespace
} // namespace korvelin::ui::testing
