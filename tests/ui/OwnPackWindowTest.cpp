// The window in a base game folder that holds Korvelin's own pack: the
// details are what the game reads there, and Save, a new picture and Set not
// visible change the own pack while the map pack keeps its bytes.

#include "PackWindow.h"

#include "archive/FolderDoctor.h"
#include "archive/OwnPack.h"
#include "ui/BrowserLists.h"

#include <QRadioButton>

namespace korvelin::ui::testing {
namespace {

// Colour of the picture chosen as a new level shot; after saving it is compared with closeColour,
// since it passes through conversion to TGA.
constexpr QRgb kGreen = 0xFF00C000;

// Each test runs in a base game folder with one map pack, kv-two.pk3, whose single script holds
// blocks for maps a and b; buildOwnPack adds the own pack where a test needs one.
class OwnPackWindow : public PackWindow {
protected:
    void SetUp() override
    {
        // The own pack is made only in a base game folder.
        h.gamePath = h.gameDir.path() + QStringLiteral("/baseq3");
        pack(QStringLiteral("kv-two.pk3"), {{"maps/a.bsp", "x"},
                                            {"maps/b.bsp", "x"},
                                            {"scripts/two.arena", arenaBlock("a", "Alpha") + arenaBlock("b", "Bravo")}});
    }

    std::filesystem::path folder() const { return fsPath(h.gamePath); }
    QString mapPack() const { return packPath(QStringLiteral("kv-two.pk3")); }

    // Builds the own pack with map a's block the player's edit.
    void buildOwnPack()
    {
        OwnPackChanges changes;
        changes.blocks.emplace_back("a", arenaBlock("a", "Own Alpha", "sarge", "ffa tourney"));
        // No earlier own-pack state is passed, so this builds the own pack from scratch in
        // folder().
        const Result<OwnPackPlan> plan = saveIntoOwnPack(folder(), std::nullopt, changes);
        ASSERT_TRUE(plan) << plan.whyNot().reason();
    }

    // The long name the game reads for `map` now; empty when it reads no block.
    std::string longNameTheGameReads(const std::string& map) const
    {
        const FolderReading reading = readGameFolder(folder(), std::nullopt);
        const ArenaBlock* block = blockTheGameReads(reading, map);
        return block != nullptr ? block->value("longname") : std::string();
    }

    // An empty string when the state label is hidden, so the tests can tell a hidden label from
    // one that shows text.
    QString mapState() const
    {
        QLabel* state = label(Control::MapStateLabel);
        return state->isHidden() ? QString() : state->text();
    }
};

// Map a shows the own pack's block and b shows the map pack's block, and a label names the own
// pack.
TEST_F(OwnPackWindow, TheDetailsAreTheOwnPacksAndTheWindowNamesIt)
{
    buildOwnPack();
    start();
    load(QStringLiteral("kv-two.pk3"));
    EXPECT_EQ(text(Control::LongNameEdit), QStringLiteral("Own Alpha"));
    EXPECT_EQ(mapState(), QStringLiteral("w menu gry"));
    QLabel* own = label(Control::OwnPackLabel);
    EXPECT_FALSE(own->isHidden());
    EXPECT_EQ(own->text(), QStringLiteral("~korvelin.pk3"));
    // Checked by substring, since the tooltip holds more text than this phrase.
    EXPECT_TRUE(own->toolTip().contains(QStringLiteral("paczki z mapami zostają bez zmian"))) << own->toolTip().toStdString();
    chooseMap(1);
    EXPECT_EQ(text(Control::LongNameEdit), QStringLiteral("Bravo"));
    // The own pack lists both maps.
    EXPECT_TRUE(marksShown());
}

// Only Korvelin's own pack gets its tooltip and stays listed when loaded; a player's pack whose
// name differs only in case is treated like any other pack.
TEST_F(OwnPackWindow, TheOwnPackIsListedAsKorvelinsAndChoosingItSaysWhatItIs)
{
    buildOwnPack();
    // A player's pack that only borrows the name is not Korvelin's.
    pack(QStringLiteral("~KORVELIN.PK3"), {{"readme.txt", "mine"}});
    start();
    const auto own = list1()->findItems(QStringLiteral("~korvelin.pk3"), Qt::MatchExactly);
    ASSERT_EQ(own.size(), 1);
    EXPECT_TRUE(own.front()->toolTip().contains(QStringLiteral("Paczka Korvelina")));
    const auto mine = list1()->findItems(QStringLiteral("~KORVELIN.PK3"), Qt::MatchExactly);
    ASSERT_EQ(mine.size(), 1);
    EXPECT_TRUE(mine.front()->toolTip().isEmpty());

    takeBoxes();
    // Loading the own pack does not fill the details; it gives one box that names the pack.
    load(QStringLiteral("~korvelin.pk3"));
    const auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].box.text.startsWith(QStringLiteral("~korvelin.pk3 to paczka Korvelina"))) << boxes[0].box.text.toStdString();
    // It stays listed; a pack without maps of the player's leaves the list.
    EXPECT_EQ(list1()->findItems(QStringLiteral("~korvelin.pk3"), Qt::MatchExactly).size(), 1);
    load(QStringLiteral("~KORVELIN.PK3"));
    EXPECT_TRUE(list1()->findItems(QStringLiteral("~KORVELIN.PK3"), Qt::MatchExactly).isEmpty());
}

TEST_F(OwnPackWindow, WithoutAnOwnPackNothingNamesOne)
{
    start();
    load(QStringLiteral("kv-two.pk3"));
    EXPECT_EQ(text(Control::LongNameEdit), QStringLiteral("Alpha"));
    EXPECT_TRUE(label(Control::OwnPackLabel)->isHidden());
}

// A Save goes into the own pack, and kv-two.pk3 stays byte for byte as before.
TEST_F(OwnPackWindow, SaveWritesTheEditIntoTheOwnPackAndLeavesTheMapPackByteForByte)
{
    buildOwnPack();
    const QByteArray before = readFile(mapPack());
    start();
    // English is chosen first so that the report's full text can be compared.
    h.find<QRadioButton>(Control::EnglishOption)->click();
    load(QStringLiteral("kv-two.pk3"));
    takeBoxes();
    auto* longName = h.find<QLineEdit>(Control::LongNameEdit);
    longName->setFocus();
    typeInto(longName, QStringLiteral("New Alpha"));
    // The queued yes confirms the Save; boxes[0] is that question and boxes[1] is the report.
    h.dialogs.answer(true);
    button(Control::SaveButton)->click();

    const auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].box.text,
              QStringLiteral("Saved in ~korvelin.pk3, Korvelin's pack, which the game reads first.\n"
                             "The map pack kv-two.pk3 stays unchanged, so online play still works."));
    EXPECT_EQ(readFile(mapPack()), before);
    EXPECT_EQ(longNameTheGameReads("a"), "New Alpha");
    // Map b was not edited, so the game still reads its block from the map pack.
    EXPECT_EQ(longNameTheGameReads("b"), "Bravo");
    // The rest of the block the game read stays as it was.
    const FolderReading reading = readGameFolder(folder(), std::nullopt);
    // Only the long name changed; the type from the block the game read is kept.
    EXPECT_EQ(blockTheGameReads(reading, "a")->value("type"), "ffa tourney");
    EXPECT_EQ(text(Control::LongNameEdit), QStringLiteral("New Alpha"));
    EXPECT_FALSE(form->session().hasUnsavedEdits());
}

// Hide works through the own pack too: the game stops reading b's block, a keeps its own, and the
// map pack is unchanged.
TEST_F(OwnPackWindow, HideTakesTheMapOutOfWhatTheGameReadsAndAnEditBringsItBack)
{
    buildOwnPack();
    const QByteArray before = readFile(mapPack());
    start();
    load(QStringLiteral("kv-two.pk3"));
    chooseMap(1);
    takeBoxes();
    h.dialogs.answer(true);
    // The queued yes confirms the hide; the second box reports it.
    button(Control::HideButton)->click();

    const auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[1].box.text.startsWith(QStringLiteral("Mapa jest ukryta przez ~korvelin.pk3"))) << boxes[1].box.text.toStdString();
    EXPECT_EQ(readFile(mapPack()), before);
    EXPECT_EQ(longNameTheGameReads("b"), "");
    EXPECT_EQ(longNameTheGameReads("a"), "Own Alpha");
    EXPECT_EQ(mapState(), QStringLiteral("ukryta przez Korvelin"));
    // The Hide button's tooltip switches to the reverse action while the chosen map is hidden.
    EXPECT_EQ(button(Control::HideButton)->toolTip(), QStringLiteral("pokaż znów w menu gry"));
    EXPECT_FALSE(marksShown());

    // Loaded again, the map still shows its details and counts as hidden.
    load(QStringLiteral("kv-two.pk3"));
    chooseMap(1);
    EXPECT_EQ(text(Control::LongNameEdit), QStringLiteral("Bravo"));
    EXPECT_EQ(mapState(), QStringLiteral("ukryta przez Korvelin"));
    auto* longName = h.find<QLineEdit>(Control::LongNameEdit);
    longName->setFocus();
    typeInto(longName, QStringLiteral("Bravo Again"));
    h.dialogs.answer(true);
    // Saving an edit to a hidden map makes it read again in the game, which the next two checks
    // show.
    button(Control::SaveButton)->click();
    EXPECT_EQ(longNameTheGameReads("b"), "Bravo Again");
    EXPECT_EQ(mapState(), QStringLiteral("w menu gry"));
    EXPECT_EQ(readFile(mapPack()), before);
}

// A hidden map comes back either through the Hide button, now acting as unhide, or through a Save
// with no edit.
TEST_F(OwnPackWindow, AHiddenMapComesBackThroughTheOwnPackByItsButtonOrBySave)
{
    buildOwnPack();
    const QByteArray before = readFile(mapPack());
    start();
    load(QStringLiteral("kv-two.pk3"));
    chooseMap(1);
    h.dialogs.answer(true);
    button(Control::HideButton)->click();
    ASSERT_EQ(longNameTheGameReads("b"), "");
    takeBoxes();

    // The button, as save --unhide.
    ASSERT_TRUE(button(Control::HideButton)->isEnabled());
    h.dialogs.answer(true);
    // The same button now unhides; the report ends by naming the map that is back.
    button(Control::HideButton)->click();
    auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[1].box.text.startsWith(QStringLiteral("Zapisano w ~korvelin.pk3"))) << boxes[1].box.text.toStdString();
    EXPECT_TRUE(boxes[1].box.text.endsWith(QStringLiteral("\nZnów w menu gry: b"))) << boxes[1].box.text.toStdString();
    EXPECT_EQ(longNameTheGameReads("b"), "Bravo");
    EXPECT_EQ(mapState(), QStringLiteral("w menu gry"));
    EXPECT_EQ(button(Control::HideButton)->toolTip(), QStringLiteral("Ustaw niewidoczna"));

    // Hidden again, a save with no edit brings it back.
    h.dialogs.answer(true);
    button(Control::HideButton)->click();
    ASSERT_EQ(longNameTheGameReads("b"), "");
    takeBoxes();
    h.dialogs.answer(true);
    button(Control::SaveButton)->click();
    boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[1].box.text.endsWith(QStringLiteral("\nZnów w menu gry: b"))) << boxes[1].box.text.toStdString();
    EXPECT_EQ(longNameTheGameReads("b"), "Bravo");
    EXPECT_EQ(longNameTheGameReads("a"), "Own Alpha");
    EXPECT_TRUE(marksShown());
    EXPECT_EQ(readFile(mapPack()), before);
}

// A picture picked from disk is saved into the own pack as map a's TGA level shot, and the window
// then shows it as the own pack's picture.
TEST_F(OwnPackWindow, ANewPictureIsTheOwnPacksLevelShot)
{
    buildOwnPack();
    const QByteArray before = readFile(mapPack());
    const QString pictures = h.gameDir.path() + QStringLiteral("/pictures");
    // The PNG is kept outside the game's packs, in a folder of its own under gameDir.
    writeFile(pictures + QStringLiteral("/shot.png"), QByteArray::fromStdString(pictureBytes("PNG", kGreen)));
    start();
    load(QStringLiteral("kv-two.pk3"));
    button(Control::ChangePictureButton)->click();
    h.find<FolderList>(Control::PictureFolderList)->setPath(pictures);
    auto* files = h.find<FileList>(Control::PictureFileList);
    const auto found = files->findItems(QStringLiteral("shot.png"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    clickRow(files, files->row(found.front()));
    button(Control::AcceptPictureButton)->click();
    h.dialogs.answer(true);
    button(Control::SaveButton)->click();

    EXPECT_EQ(readFile(mapPack()), before);
    // The picture went to map a, the map chosen after the load; its name in the own pack ends in
    // .tga whatever the source format was.
    const std::string tga = packData(packPath(QStringLiteral("~korvelin.pk3")), "levelshots/a.tga");
    ASSERT_GT(tga.size(), 18u);
    // Byte 2 of a TGA header is the image type, and 2 is the uncompressed true-colour type.
    EXPECT_EQ(tga[2], 2) << "an uncompressed true-colour TGA";
    EXPECT_FALSE(form->session().pictureAwaitingSave());
    // Named as what the own pack holds, the moment it is saved.
    EXPECT_EQ(pictureKind(), QStringLiteral("TGA"));
    EXPECT_TRUE(closeColour(middleColour(shownPicture()), kGreen));

    // Loaded again, the map shows the own pack's picture, the one the game shows.
    load(QStringLiteral("kv-two.pk3"));
    // After a reload, row 0's picture is the own pack's entry, so the window shows what the game
    // shows.
    const std::string& shown = form->session().mapTable().row(0).picture;
    EXPECT_EQ(shown, "levelshots/a.tga");
    EXPECT_EQ(label(Control::PictureKindLabel)->text().trimmed(), QStringLiteral("TGA"));
}

// q3dm1 is listed by pak0.pk3 and also packed in the player's copy, and there is no own pack yet,
// so saving q3dm1 first asks whether to build one.
TEST_F(OwnPackWindow, AMapTheGameListsElsewhereCanBeSavedThroughANewOwnPack)
{
    pack(QStringLiteral("pak0.pk3"), {{"maps/q3dm1.bsp", "x"}, {"scripts/arenas.txt", arenaBlock("q3dm1", "Arena Gate")}});
    pack(QStringLiteral("zz-copy.pk3"), {{"maps/q3dm1.bsp", "x"}, {"maps/mine.bsp", "x"},
                                         {"scripts/mine.arena", arenaBlock("mine", "Mine")}});
    const QString copy = packPath(QStringLiteral("zz-copy.pk3"));
    const QByteArray copyBefore = readFile(copy);
    const QByteArray gameBefore = readFile(packPath(QStringLiteral("pak0.pk3")));
    start();
    load(QStringLiteral("zz-copy.pk3"));
    // Name order puts mine first, so index 1 below is q3dm1.
    ASSERT_EQ(mapNames(), (QStringList{QStringLiteral("mine"), QStringLiteral("q3dm1")}));
    chooseMap(1);
    auto* longName = h.find<QLineEdit>(Control::LongNameEdit);
    longName->setFocus();
    typeInto(longName, QStringLiteral("My Gate"));
    takeBoxes();

    // No: the question of listing it twice follows, as in any folder.
    h.dialogs.answer(true);
    h.dialogs.answer(false);
    h.dialogs.answer(false);
    button(Control::SaveButton)->click();
    auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_TRUE(boxes[1].box.text.endsWith(QStringLiteral("Zbudować paczkę Korvelina (~korvelin.pk3) i zapisać w niej?")))
        << boxes[1].box.text.toStdString();
    EXPECT_TRUE(boxes[2].box.text.endsWith(QStringLiteral("Zapisać mimo to?")));
    // Declining at both questions writes nothing: no own pack and no change to the copy.
    EXPECT_FALSE(QFile::exists(packPath(QStringLiteral("~korvelin.pk3"))));
    EXPECT_EQ(readFile(copy), copyBefore);

    // Two yes answers: to Save, then to building the own pack; the third box is the report, since
    // with an own pack the listing question is not asked.
    h.dialogs.answer(true);
    h.dialogs.answer(true);
    button(Control::SaveButton)->click();
    boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_TRUE(boxes[2].box.text.startsWith(QStringLiteral("Zapisano w ~korvelin.pk3"))) << boxes[2].box.text.toStdString();
    EXPECT_EQ(readFile(copy), copyBefore);
    // Neither the pack that lists q3dm1 nor the copy changes; the game reads q3dm1's new name from
    // the new own pack.
    EXPECT_EQ(readFile(packPath(QStringLiteral("pak0.pk3"))), gameBefore);
    EXPECT_EQ(longNameTheGameReads("q3dm1"), "My Gate");
    EXPECT_EQ(longNameTheGameReads("mine"), "Mine");
    EXPECT_FALSE(label(Control::OwnPackLabel)->isHidden());
}

} // namespace
} // namespace korvelin::ui::testing
