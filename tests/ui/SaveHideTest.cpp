// Save and Set not visible on the controls: the questions, the archive after
// each answer, a save that cannot be made, copy errors, and the marks and
// Command11 afterwards.

#include "PackWindow.h"

#include <QFile>
#include <QFileInfo>
#include <QRadioButton>

#include <sys/stat.h>

namespace korvelin::ui::testing {
namespace {

// A box with only the window's title and all other fields at their defaults, so it has no text; a
// save that goes through, or a hide, ends with exactly this box.
MessageBoxSpec emptyBox()
{
    MessageBoxSpec box;
    box.title = QStringLiteral("Korvelin v1.6 SV");
    return box;
}

// Tests for the Save and Set-not-visible controls. Each test makes its packs, starts the window,
// loads a pack and drains the boxes that loading raised, so that takeBoxes afterwards returns only
// the boxes of the action under test.
class SaveAndHide : public PackWindow {
protected:
    // Two maps without scripts, loaded.
    void loadBare()
    {
        pack(QStringLiteral("bare.pk3"), {{"maps/alpha.bsp", "x"}, {"maps/bravo.bsp", "x"}});
        start();
        load(QStringLiteral("bare.pk3"));
        // Drops the boxes that loading raised, so the counts below start at zero.
        takeBoxes();
    }

    QString bare() const { return packPath(QStringLiteral("bare.pk3")); }
};

TEST_F(SaveAndHide, AnsweringNoToTheSaveQuestionWritesNothing)
{
    loadBare();
    const QByteArray before = readFile(bare());
    // Answers are queued before the click, in the order the questions will come; the click raises
    // the question and consumes them.
    h.dialogs.answer(false);
    button(Control::SaveButton)->click();

    const auto boxes = takeBoxes();
    // The refusal raises only the question itself: there is no result box, because nothing was
    // written.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].question);
    MessageBoxSpec question;
    question.text = QStringLiteral("     Zapisać zmiany ?");
    question.title = QStringLiteral("Korvelin v1.6 SV");
    question.buttons = MessageButtons::YesNo;
    question.defaultButton = DefaultButton::No;
    question.icon = MessageIcon::Question;
    EXPECT_EQ(boxes[0].box, question);
    // The archive is compared byte for byte, so even a rewrite with the same entries would fail.
    EXPECT_EQ(readFile(bare()), before);
    EXPECT_FALSE(marksShown());
}

// pak0 lists q3dm1 in arenas.txt, so the copy's q3dm1 is already in the game's menus. Saving the
// copy writes a block for mine only. Once q3dm1 is edited, a second question names the other pack:
// No writes nothing, Yes writes the edit.
TEST_F(SaveAndHide, AMapTheGameListsFromAnotherPackGetsNoBlockAndAnEditOfItIsAskedAbout)
{
    pack(QStringLiteral("pak0.pk3"), {{"maps/q3dm1.bsp", "x"}, {"scripts/arenas.txt", arenaBlock("q3dm1", "Arena Gate")}});
    pack(QStringLiteral("zz-copy.pk3"), {{"maps/q3dm1.bsp", "x"}, {"maps/mine.bsp", "x"}});
    start();
    load(QStringLiteral("zz-copy.pk3"));
    takeBoxes();
    const QString copy = packPath(QStringLiteral("zz-copy.pk3"));

    h.dialogs.answer(true);
    button(Control::SaveButton)->click();
    takeBoxes();
    // q3dm1 gets no block, so the pack's one new script carries mine's name.
    EXPECT_EQ(packNames(copy), (std::vector<std::string>{"maps/q3dm1.bsp", "maps/mine.bsp", "scripts/mine.arena"}));

    // Map 0 is q3dm1, the first map in the pack.
    chooseMap(0);
    auto* longName = h.find<QLineEdit>(Control::LongNameEdit);
    longName->setFocus();
    typeInto(longName, QStringLiteral("My Gate"));
    const QByteArray before = readFile(copy);
    // Yes to the save question, then No to the question about maps listed by another pack.
    h.dialogs.answer(true);
    h.dialogs.answer(false);
    button(Control::SaveButton)->click();
    auto boxes = takeBoxes();
    // There is no result box, because the refusal stops the save.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[1].question);
    EXPECT_EQ(boxes[1].box.text,
              QStringLiteral("Gra już pokazuje w menu te mapy z innych plików:\n   q3dm1 (pak0.pk3)\n"
                             "Zapisanie ich zmian pokaże je w menu drugi raz.\nZapisać mimo to?"));
    EXPECT_EQ(readFile(copy), before);

    // Yes to both questions, so this time the edited block is written.
    h.dialogs.answer(true);
    h.dialogs.answer(true);
    button(Control::SaveButton)->click();
    takeBoxes();
    EXPECT_NE(packData(copy, "scripts/mine.arena").find("My Gate"), std::string::npos);
}

// Typed text is kept when the focus moves between boxes and between maps, and the edit still in
// focus at the click is saved too.
TEST_F(SaveAndHide, EditsLeftByFocusChangesAreSavedWithYesAndTheMapsBecomeVisible)
{
    loadBare();
    auto* text3 = h.find<QLineEdit>(Control::LongNameEdit);
    auto* text4 = h.find<QLineEdit>(Control::FragLimitEdit);
    text3->setFocus();
    typeInto(text3, QStringLiteral("First Arena"));
    text4->setFocus();
    typeInto(text4, QStringLiteral("35 frags"));
    chooseMap(1);
    text3->setFocus();
    typeInto(text3, QStringLiteral("Second Arena"));
    // Save with the focus still in the box: the edit goes in first.
    h.dialogs.answer(true);
    button(Control::SaveButton)->click();

    const auto boxes = takeBoxes();
    // The save question and then the empty result box.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].question);
    EXPECT_FALSE(boxes[1].question);
    EXPECT_EQ(boxes[1].box, emptyBox());

    // Both maps' new blocks go into one script for the pack.
    EXPECT_EQ(packNames(bare()), (std::vector<std::string>{"maps/alpha.bsp", "maps/bravo.bsp", "scripts/alpha.arena"}));
    // Both maps' blocks are in alpha.arena, named after the pack's first map. Lines end in CRLF.
    const std::string alpha = packData(bare(), "scripts/alpha.arena");
    EXPECT_NE(alpha.find("longname \"First Arena\"\r\n"), std::string::npos) << alpha;
    EXPECT_NE(alpha.find("fraglimit 35\r\n"), std::string::npos) << alpha;
    // bravo's block starts with its map line, and its long name follows directly.
    EXPECT_NE(alpha.find("map \"bravo\"\r\nlongname \"Second Arena\""), std::string::npos) << alpha;

    // After a save every map has a script, so the marks show, hiding and starting become possible,
    // the window's entry list holds the new script, and the busy cursor is gone.
    EXPECT_TRUE(marksShown());
    EXPECT_TRUE(button(Control::HideButton)->isEnabled());
    EXPECT_TRUE(button(Control::StartButton)->isEnabled());
    EXPECT_EQ(form->entryLists().scriptEntries, (std::vector<std::string>{"scripts/alpha.arena"}));
    EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
}

// The label reads "in the menus" for a listed map, "not in the menus" for a map without a block,
// and "hidden by Korvelin" after a hide. After a reload in English, b still reads hidden, so the
// hide reached the pack and did not stay in the window alone.
TEST_F(SaveAndHide, EachMapSaysWhetherTheMenusListItOrKorvelinHidIt)
{
    pack(QStringLiteral("three.pk3"), {{"maps/a.bsp", "x"},
                                       {"maps/b.bsp", "x"},
                                       {"maps/c.bsp", "x"},
                                       {"scripts/a.arena", arenaBlock("a", "Alpha")},
                                       {"scripts/b.arena", arenaBlock("b", "Bravo")}});
    start();
    load(QStringLiteral("three.pk3"));
    // A hidden label gives an empty string, which fails against any expected text.
    const auto state = [this](int map) {
        chooseMap(map);
        QLabel* shown = label(Control::MapStateLabel);
        return shown->isHidden() ? QString() : shown->text();
    };
    EXPECT_EQ(state(0), QStringLiteral("w menu gry"));
    EXPECT_EQ(state(2), QStringLiteral("nie ma jej w menu gry"));
    // The pack's marks say nothing of one map: they are off, as c has no script.
    EXPECT_FALSE(marksShown());

    // Hides b, which has a script.
    chooseMap(1);
    h.dialogs.answer(true);
    button(Control::HideButton)->click();
    EXPECT_EQ(label(Control::MapStateLabel)->text(), QStringLiteral("ukryta przez Korvelin"));
    EXPECT_EQ(state(0), QStringLiteral("w menu gry"));

    // The language switch unloads the pack, so it is loaded again before the English texts are
    // checked.
    h.find<QRadioButton>(Control::EnglishOption)->click();
    load(QStringLiteral("three.pk3"));
    EXPECT_EQ(state(1), QStringLiteral("hidden by Korvelin"));
    EXPECT_EQ(state(2), QStringLiteral("not in the game's menus"));
    EXPECT_EQ(state(0), QStringLiteral("in the game's menus"));
}

TEST_F(SaveAndHide, SetNotVisibleHidesTheChosenMapOnly)
{
    pack(QStringLiteral("two.pk3"), {{"maps/a.bsp", "x"},
                                     {"maps/b.bsp", "x"},
                                     {"scripts/a.arena", arenaBlock("a", "Alpha")},
                                     {"scripts/b.arena", arenaBlock("b", "Bravo")}});
    start();
    load(QStringLiteral("two.pk3"));
    chooseMap(1);
    // Without an enabled button the click would do nothing, and the checks below would test the
    // wrong thing.
    ASSERT_TRUE(button(Control::HideButton)->isEnabled());
    takeBoxes();

    h.dialogs.answer(true);
    button(Control::HideButton)->click();

    const auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    MessageBoxSpec question;
    question.title = QStringLiteral("Ustaw niewidoczna");
    question.buttons = MessageButtons::YesNo;
    question.defaultButton = DefaultButton::No;
    // The question has only a title, buttons and a default; its text and icon stay at their
    // defaults.
    EXPECT_EQ(boxes[0].box, question);
    EXPECT_EQ(boxes[1].box, emptyBox());
    const QString path = packPath(QStringLiteral("two.pk3"));
    // b's block is kept where the game does not look.
    EXPECT_EQ(packNames(path), (std::vector<std::string>{"maps/a.bsp", "maps/b.bsp", "scripts/a.arena",
                                                         "korvelin/hidden/b.arena"}));
    // The marks go off, since one map is now hidden.
    EXPECT_FALSE(marksShown());
    // The hidden map's button brings it back now.
    EXPECT_TRUE(button(Control::HideButton)->isEnabled());
    EXPECT_EQ(button(Control::HideButton)->toolTip(), QStringLiteral("pokaż znów w menu gry"));
    // Map a still counts as visible: choosing it offers hiding again.
    chooseMap(0);
    EXPECT_TRUE(button(Control::HideButton)->isEnabled());
    // The panel keeps what it showed.
    chooseMap(1);
    // The panel still shows b's name, now read from the kept block.
    EXPECT_EQ(text(Control::LongNameEdit), QStringLiteral("Bravo"));
}

// The maps have distinct contents, so the tests can show that map files come through a save
// unchanged.
class HiddenMaps : public SaveAndHide {
protected:
    // Maps a and b with a script each.
    void loadTwo()
    {
        pack(QStringLiteral("two.pk3"), {{"maps/a.bsp", "map a bytes"},
                                         {"maps/b.bsp", "map b bytes"},
                                         {"scripts/a.arena", arenaBlock("a", "Alpha")},
                                         {"scripts/b.arena", arenaBlock("b", "Bravo")}});
        start();
        load(QStringLiteral("two.pk3"));
        takeBoxes();
    }

    QString two() const { return packPath(QStringLiteral("two.pk3")); }

    // Chooses the map, says Yes and hides it, then drains the question box and the result box.
    void hide(int map)
    {
        chooseMap(map);
        h.dialogs.answer(true);
        button(Control::HideButton)->click();
        takeBoxes();
    }
};

TEST_F(HiddenMaps, SaveWithNoEditAfterHideBringsTheMapBackAndSaysSo)
{
    loadTwo();
    hide(1);
    ASSERT_EQ(packNames(two()),
              (std::vector<std::string>{"maps/a.bsp", "maps/b.bsp", "scripts/a.arena", "korvelin/hidden/b.arena"}));

    h.dialogs.answer(true);
    button(Control::SaveButton)->click();

    auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].question);
    MessageBoxSpec back = emptyBox();
    back.text = QStringLiteral("Znów w menu gry: b");
    EXPECT_EQ(boxes[1].box, back);
    // The kept block goes into the pack's one script.
    EXPECT_EQ(packNames(two()), (std::vector<std::string>{"maps/a.bsp", "maps/b.bsp", "scripts/a.arena"}));
    // a's block comes first, then b's, unchanged.
    EXPECT_EQ(packData(two(), "scripts/a.arena"), arenaBlock("a", "Alpha") + arenaBlock("b", "Bravo"));
    EXPECT_EQ(packData(two(), "maps/b.bsp"), "map b bytes");
    EXPECT_TRUE(marksShown());
    EXPECT_EQ(label(Control::MapStateLabel)->text(), QStringLiteral("w menu gry"));
    EXPECT_EQ(button(Control::HideButton)->toolTip(), QStringLiteral("Ustaw niewidoczna"));

    // Nothing hidden and nothing edited: the next save writes nothing.
    const QByteArray before = readFile(two());
    // The second save still asks and shows the empty box, but because nothing is hidden and
    // nothing is edited, the file keeps its bytes.
    h.dialogs.answer(true);
    button(Control::SaveButton)->click();
    boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].box, emptyBox());
    EXPECT_EQ(readFile(two()), before);
}

// A pack that already holds a kept block counts as having a hidden map, and any save brings that
// map back alongside the edit.
TEST_F(HiddenMaps, AMapLoadedHiddenComesBackWithTheNextSave)
{
    pack(QStringLiteral("two.pk3"), {{"maps/a.bsp", "map a bytes"},
                                     {"maps/b.bsp", "map b bytes"},
                                     {"scripts/a.arena", arenaBlock("a", "Alpha")},
                                     {"korvelin/hidden/b.arena", arenaBlock("b", "Bravo")}});
    start();
    load(QStringLiteral("two.pk3"));
    chooseMap(0);
    auto* longName = h.find<QLineEdit>(Control::LongNameEdit);
    longName->setFocus();
    typeInto(longName, QStringLiteral("Alpha Two"));
    // Drops the load boxes only now, so the count below covers the save alone.
    takeBoxes();
    h.dialogs.answer(true);
    button(Control::SaveButton)->click();

    const auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    // The second box names b as back in the menus.
    EXPECT_EQ(boxes[1].box.text, QStringLiteral("Znów w menu gry: b"));
    EXPECT_EQ(packNames(two()), (std::vector<std::string>{"maps/a.bsp", "maps/b.bsp", "scripts/a.arena"}));
    EXPECT_EQ(packData(two(), "scripts/a.arena"), arenaBlock("a", "Alpha Two") + arenaBlock("b", "Bravo"));
    EXPECT_TRUE(marksShown());
}

TEST_F(HiddenMaps, TheHideButtonOfAHiddenMapShowsItAgainAfterAskingInEitherLanguage)
{
    struct LanguageCase {
        Control option;
        QString hideTip;
        QString showTip;
        QString title;
        QString question;
        QString done;
    };
    const std::vector<LanguageCase> cases = {
        {Control::PolishOption, QStringLiteral("Ustaw niewidoczna"), QStringLiteral("pokaż znów w menu gry"),
         QStringLiteral("Pokaż znów w menu gry"), QStringLiteral("Pokazać mapę b znów w menu gry?"),
         QStringLiteral("Znów w menu gry: b")},
        {Control::EnglishOption, QStringLiteral("Set not visible"), QStringLiteral("show in the menus again"),
         QStringLiteral("Show in the menus again"), QStringLiteral("Show the map b in the game's menus again?"),
         QStringLiteral("In the game's menus again: b")},
    };
    // The same steps run in Polish, then in English. The first pass loads the pack; each pass
    // switches the language and loads again.
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.hideTip.toStdString());
        if (form == nullptr)
            loadTwo();
        h.find<QRadioButton>(c.option)->click();
        // A switch unloads the archive, as the last test shows, so the pack is loaded again.
        load(QStringLiteral("two.pk3"));
        hide(1);
        QToolButton* command11 = button(Control::HideButton);
        // The hide button is the one named Command11.
        ASSERT_EQ(command11->objectName(), QStringLiteral("Command11"));
        EXPECT_TRUE(command11->isEnabled());
        EXPECT_EQ(command11->toolTip(), c.showTip);
        chooseMap(0);
        EXPECT_EQ(command11->toolTip(), c.hideTip);
        // An edit of another map stays typed, not saved.
        auto* longName = h.find<QLineEdit>(Control::LongNameEdit);
        longName->setFocus();
        typeInto(longName, QStringLiteral("Typed Alpha"));
        // Goes back to b while a's typed name stays unsaved.
        chooseMap(1);

        const QByteArray hidden = readFile(two());
        // No: a single question box, and the file keeps its hidden state byte for byte.
        h.dialogs.answer(false);
        command11->click();
        auto boxes = takeBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        MessageBoxSpec question;
        question.text = c.question;
        question.title = c.title;
        question.buttons = MessageButtons::YesNo;
        question.defaultButton = DefaultButton::No;
        EXPECT_TRUE(boxes[0].question);
        EXPECT_EQ(boxes[0].box, question);
        EXPECT_EQ(readFile(two()), hidden);

        // Yes: the question and a result box that names b.
        h.dialogs.answer(true);
        command11->click();
        boxes = takeBoxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].box.text, c.done);
        // b's kept block back in the pack's one script, as save --unhide
        // puts it; a's typed name is not written.
        EXPECT_EQ(packNames(two()), (std::vector<std::string>{"maps/a.bsp", "maps/b.bsp", "scripts/a.arena"}));
        EXPECT_EQ(packData(two(), "scripts/a.arena"), arenaBlock("a", "Alpha") + arenaBlock("b", "Bravo"));
        EXPECT_EQ(packData(two(), "maps/b.bsp"), "map b bytes");
        EXPECT_TRUE(marksShown());
        EXPECT_EQ(command11->toolTip(), c.hideTip);
        // The show-again action writes only b's block back, so a's edit is still pending.
        EXPECT_TRUE(form->session().hasUnsavedEdits());
        // The language switch that follows drops the typed edit.
        h.dialogs.answer(false);
    }
}

TEST_F(SaveAndHide, SaveThatCannotBeMadeIsReportedAndLeavesTheArchiveByteForByte)
{
    loadBare();
    // A read-only file makes the write fail.
    ASSERT_EQ(chmod(QFile::encodeName(bare()).constData(), 0444), 0);
    const QByteArray before = readFile(bare());
    h.find<QLineEdit>(Control::LongNameEdit)->setFocus();
    typeInto(h.find<QLineEdit>(Control::LongNameEdit), QStringLiteral("Never written"));
    h.dialogs.answer(true);
    button(Control::SaveButton)->click();

    const auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    // The system's reason sits between the fixed start and end of the message, so only those two
    // parts are checked.
    EXPECT_TRUE(boxes[1].box.text.startsWith(QStringLiteral("Nie mogę zapisać pliku: bare.pk3 - ")))
        << boxes[1].box.text.toStdString();
    EXPECT_TRUE(boxes[1].box.text.endsWith(QStringLiteral("Plik pozostał bez zmian !")));
    EXPECT_EQ(boxes[1].box.buttons, MessageButtons::Ok);
    EXPECT_EQ(readFile(bare()), before);
    // A failed save leaves the marks off and the hide button disabled.
    EXPECT_FALSE(marksShown());
    EXPECT_FALSE(button(Control::HideButton)->isEnabled());
    chmod(QFile::encodeName(bare()).constData(), 0644);
}

TEST_F(SaveAndHide, PictureWhoseCopyFailsShowsTheCopyErrorAndTheRestIsSaved)
{
    loadBare();
    const QString gone = h.gamePath + QStringLiteral("/gone.jpg");
    // Points map 0's picture at a file that does not exist, so copying it fails.
    form->mapTable().row(0).picture = gone.toStdString();
    h.dialogs.answer(true);
    button(Control::SaveButton)->click();

    const auto boxes = takeBoxes();
    // The save question, the copy error, and then the usual result box, because the copy error
    // does not stop the save.
    ASSERT_EQ(boxes.size(), 3u);
    MessageBoxSpec copyError;
    copyError.text = QStringLiteral("Błąd kopiowania!");
    copyError.title = QStringLiteral("Korvelin v1.6 SV");
    EXPECT_EQ(boxes[1].box, copyError);
    EXPECT_EQ(boxes[2].box, emptyBox());
    EXPECT_EQ(packNames(bare()), (std::vector<std::string>{"maps/alpha.bsp", "maps/bravo.bsp", "scripts/alpha.arena"}));
}

TEST_F(SaveAndHide, TheLongNameBoxShowsWhatTheScriptHoldsAfterTheSave)
{
    loadBare();
    auto* text3 = h.find<QLineEdit>(Control::LongNameEdit);
    text3->setFocus();
    typeInto(text3, QStringLiteral("The \"Keep\"; v2"));
    h.dialogs.answer(true);
    button(Control::SaveButton)->click();

    // Quotes and semicolons become spaces: The "Keep"; v2 becomes The, two spaces, Keep, three
    // spaces, v2, since a space already stood before the quote and after the semicolon.
    EXPECT_NE(packData(bare(), "scripts/alpha.arena").find("longname \"The  Keep   v2\"\r\n"), std::string::npos);
    // The box shows the written value both at once and after choosing the map again.
    EXPECT_EQ(text3->text(), QStringLiteral("The  Keep   v2"));
    chooseMap(1);
    chooseMap(0);
    EXPECT_EQ(text3->text(), QStringLiteral("The  Keep   v2"));
}

TEST_F(SaveAndHide, LettersTheGameShowsAsQuestionMarksAreNamedOnceAndTheirAsciiLettersOfferedBeforeTheQuestion)
{
    loadBare();
    auto* text3 = h.find<QLineEdit>(Control::LongNameEdit);
    text3->setFocus();
    typeInto(text3, QStringLiteral("Zażółć"));
    chooseMap(1);
    text3->setFocus();
    typeInto(text3, QStringLiteral("Jaźń \"ż\";"));
    // No to the ASCII offer, then Yes to the save question.
    h.dialogs.answer(false); // the names as typed
    h.dialogs.answer(true);
    button(Control::SaveButton)->click();

    const auto boxes = takeBoxes();
    // The ASCII offer, the save question and the result box.
    ASSERT_EQ(boxes.size(), 3u);
    MessageBoxSpec offer;
    // Every character that changes, whether the code page lacks it or it
    // would end the value; then the names as the ASCII letters would write them.
    offer.text = QStringLiteral("Gra pokaże te znaki nazwy inaczej:\nalpha: ż ł ć → ?\nbravo: ź ń ż → ?,   \" ; → spacja"
                                "\n\nCzcionka gry dobrze pokazuje tylko litery ASCII. Zapisać nazwy z najbliższymi "
                                "literami ASCII? (Nie: tak, jak wpisano)\nalpha: Zazolc\nbravo: Jazn  z  ");
    offer.title = QStringLiteral("Korvelin v1.6 SV");
    offer.icon = MessageIcon::Warning;
    offer.buttons = MessageButtons::YesNo;
    offer.defaultButton = DefaultButton::No;
    EXPECT_TRUE(boxes[0].question);
    EXPECT_EQ(boxes[0].box, offer);
    EXPECT_TRUE(boxes[1].question);
    EXPECT_EQ(boxes[2].box, emptyBox());
    // Refused, the 8-bit rule holds; "ó" is one of its letters.
    EXPECT_NE(packData(bare(), "scripts/alpha.arena").find("longname \"Za?\xF3??\"\r\n"), std::string::npos);
    // bravo, chosen last, shows its written form: each of ź ń ż becomes ?, and both quotes and the
    // semicolon become spaces.
    EXPECT_EQ(text3->text(), QStringLiteral("Ja??  ?  "));
}

TEST_F(SaveAndHide, TheClosestAsciiLettersAcceptedAreWhatTheScriptHolds)
{
    loadBare();
    auto* text3 = h.find<QLineEdit>(Control::LongNameEdit);
    text3->setFocus();
    typeInto(text3, QStringLiteral("Zardzewiałe Rury – żółć"));
    chooseMap(1);
    text3->setFocus();
    // Letters the code page holds are offered too: the game's font draws them badly.
    typeInto(text3, QStringLiteral("Café…"));
    // Yes to the ASCII offer, then Yes to the save.
    h.dialogs.answer(true);
    h.dialogs.answer(true);
    button(Control::SaveButton)->click();

    const auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_TRUE(boxes[0].question);
    // The offer ends with each map's name as it would be written: ł becomes l, the en dash becomes
    // -, and the ellipsis becomes three dots.
    EXPECT_TRUE(boxes[0].box.text.endsWith(QStringLiteral("\nalpha: Zardzewiale Rury - zolc\nbravo: Cafe...")))
        << boxes[0].box.text.toStdString();
    const std::string script = packData(bare(), "scripts/alpha.arena");
    EXPECT_NE(script.find("longname \"Zardzewiale Rury - zolc\"\r\n"), std::string::npos) << script;
    EXPECT_NE(script.find("longname \"Cafe...\"\r\n"), std::string::npos) << script;
    // Each box shows the converted name that was written.
    EXPECT_EQ(text3->text(), QStringLiteral("Cafe..."));
    chooseMap(0);
    EXPECT_EQ(text3->text(), QStringLiteral("Zardzewiale Rury - zolc"));
}

TEST_F(SaveAndHide, ANameWithNoCloseAsciiLettersIsOnlyWarnedOf)
{
    loadBare();
    auto* text3 = h.find<QLineEdit>(Control::LongNameEdit);
    text3->setFocus();
    typeInto(text3, QStringLiteral("Arena €"));
    // One Yes is enough, since € raises no offer to answer.
    h.dialogs.answer(true);
    button(Control::SaveButton)->click();

    const auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    // € has no close ASCII letter, so the first box is only a warning, not a question.
    EXPECT_FALSE(boxes[0].question);
    EXPECT_EQ(boxes[0].box.text, QStringLiteral("Gra pokaże te znaki nazwy inaczej:\nalpha: € → ?"));
    EXPECT_NE(packData(bare(), "scripts/alpha.arena").find("longname \"Arena ?\"\r\n"), std::string::npos);
}

TEST_F(SaveAndHide, TheNoNameTextIsWrittenWithPlainLettersAndNoWarning)
{
    loadBare();
    // The default text holds ń.
    ASSERT_EQ(text(Control::LongNameEdit), QStringLiteral("BRAK NAZWY - zmień !!!"));
    h.dialogs.answer(true);
    button(Control::SaveButton)->click();

    const auto boxes = takeBoxes();
    // The default text is converted silently: only the question and the result box appear.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].question);
    // Both maps' blocks stand in the pack's one new script.
    const std::string script = packData(bare(), "scripts/alpha.arena");
    for (const char* map : {"map \"alpha\"", "map \"bravo\""})
        EXPECT_NE(script.find(std::string(map) + "\r\nlongname \"BRAK NAZWY - zmien !!!\"\r\n"), std::string::npos)
            << script;
    // The box then shows the written default text.
    EXPECT_EQ(text(Control::LongNameEdit), QStringLiteral("BRAK NAZWY - zmien !!!"));
}

TEST_F(SaveAndHide, AnsweringNoAfterTheWarningKeepsWhatWasTyped)
{
    loadBare();
    const QByteArray before = readFile(bare());
    auto* text3 = h.find<QLineEdit>(Control::LongNameEdit);
    text3->setFocus();
    typeInto(text3, QStringLiteral("Łódź"));
    // The first answer accepts the ASCII letters, and the second refuses the save.
    h.dialogs.answer(true); // the ASCII letters, then No to the save
    h.dialogs.answer(false);
    button(Control::SaveButton)->click();

    // The ASCII offer and the save question; no result box, because nothing was saved.
    ASSERT_EQ(takeBoxes().size(), 2u);
    EXPECT_EQ(readFile(bare()), before);
    // The table keeps the letters as typed, so the offer changes names only when the save goes
    // through.
    EXPECT_EQ(form->mapTable().row(0).longName, "Łódź");
    // The other map keeps the default text with its ń.
    EXPECT_EQ(form->mapTable().row(1).longName, "BRAK NAZWY - zmień !!!");
}

TEST_F(SaveAndHide, TheArenasNoticeFollowsTheArchiveAfterSaveAndHide)
{
    pack(QStringLiteral("shared.pk3"), {{"maps/a.bsp", "x"},
                                        {"maps/b.bsp", "x"},
                                        {"scripts/arenas.txt", arenaBlock("a", "Alpha") + arenaBlock("b", "Bravo")}});
    start();
    load(QStringLiteral("shared.pk3"));
    // The notice shows while the pack's blocks come from arenas.txt.
    ASSERT_FALSE(label(Control::ArenasFileNotice)->isHidden());

    h.dialogs.answer(true);
    button(Control::SaveButton)->click();
    // The save moves both blocks into a.arena and drops arenas.txt, so the notice goes away.
    EXPECT_EQ(packNames(packPath(QStringLiteral("shared.pk3"))),
              (std::vector<std::string>{"maps/a.bsp", "maps/b.bsp", "scripts/a.arena"}));
    EXPECT_TRUE(label(Control::ArenasFileNotice)->isHidden());

    h.dialogs.answer(true);
    button(Control::HideButton)->click();
    // Hiding a map does not bring the notice back.
    EXPECT_TRUE(label(Control::ArenasFileNotice)->isHidden());
    EXPECT_FALSE(marksShown());
}

TEST_F(SaveAndHide, ALanguageSwitchTakesTheMarksAndTheNoticeWithTheArchive)
{
    pack(QStringLiteral("shown.pk3"), {{"maps/a.bsp", "x"},
                                       {"scripts/a.arena", arenaBlock("a", "Alpha")},
                                       {"scripts/arenas.txt", arenaBlock("a", "Alpha")}});
    // One pass per language. start() runs on the first pass only, and each pass loads again, since
    // the switch unloads.
    for (Control option : {Control::EnglishOption, Control::PolishOption}) {
        SCOPED_TRACE(option);
        if (form == nullptr)
            start();
        load(QStringLiteral("shown.pk3"));
        ASSERT_TRUE(marksShown());
        ASSERT_FALSE(label(Control::ArenasFileNotice)->isHidden());

        h.find<QRadioButton>(option)->click();

        // The switch empties the window: no maps, no marks, no notice.
        EXPECT_EQ(text(Control::MapCountBox), QStringLiteral("0"));
        EXPECT_FALSE(marksShown());
        EXPECT_TRUE(label(Control::ArenasFileNotice)->isHidden());
    }
}

} // namespace
} // namespace korvelin::ui::testing
