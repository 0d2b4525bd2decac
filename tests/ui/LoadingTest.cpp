// Loading an archive on the controls: maps, scripts, an arenas file, no
// maps, an unreadable file, a click on the archive already selected, map
// choices, the in-map names read in place, and the window's events.

#include "PackWindow.h"

#include "archive/WorkFolder.h"

#include <QCheckBox>
#include <QDir>
#include <QMetaObject>
#include <QRadioButton>
#include <QTimer>

namespace korvelin::ui::testing {
namespace {

// Solid red for level shots, so a test can tell the loaded picture from the default one; after JPG
// compression it is compared with closeColour, which allows up to 23 per channel.
const QRgb kRed = qRgb(220, 20, 20);

// Adds nothing to PackWindow, so every test below uses that fixture's helpers and its h harness
// unchanged.
class Loading : public PackWindow {};

// Four kinds of entry in one pack: two maps, a script for each, a level shot for keep only, and a
// text file that no list picks up.
TEST_F(Loading, ArchiveWithScriptsAndALevelShotFillsThePanelTheListsAndTheToolbar)
{
    // Bailey's BSP carries an empty message, and keep's arena block sets its own bots, type and
    // frag limit of 25, so choosing keep later shows values that differ from the fixture's
    // defaults.
    pack(QStringLiteral("castles.pk3"),
         {{"maps/keep.bsp", bspWithMessage("The Keep")},
          {"maps/bailey.bsp", bspWithMessage("")},
          {"scripts/keep.arena", arenaBlock("keep", "Red Keep", "sarge doom", "ffa tourney", "25")},
          {"scripts/bailey.arena", arenaBlock("bailey", "Outer Bailey")},
          {"levelshots/keep.jpg", pictureBytes("JPG", kRed)},
          {"readme.txt", "hello"}});
    start();
    load(QStringLiteral("castles.pk3"));

    // The engine's order: by map name.
    EXPECT_EQ(mapNames(), (QStringList{"bailey", "keep"}));
    // Right after a load the first map in name order is chosen, which is bailey, not keep, the
    // first map in the pack.
    EXPECT_EQ(combo1()->currentIndex(), 0);
    // Counts only the two BSP entries; the level shot and readme.txt are not maps.
    EXPECT_EQ(text(Control::MapCountBox), QStringLiteral("2"));
    EXPECT_EQ(text(Control::LongNameEdit), QStringLiteral("Outer Bailey"));
    // Both maps have their own .arena script, so both count as visible, unlike the arenas-file
    // case below.
    EXPECT_TRUE(marksShown());
    EXPECT_TRUE(label(Control::ArenasFileNotice)->isHidden());
    for (Control name : {Control::SaveButton, Control::ChangePictureButton, Control::OpenPictureButton,
                         Control::StartButton, Control::HideButton})
        EXPECT_TRUE(button(name)->isEnabled()) << name;
    // Accept is for a picture picked after Change picture, so it stays off straight after a load
    // even though the other buttons turn on.
    EXPECT_FALSE(button(Control::AcceptPictureButton)->isEnabled());
    EXPECT_TRUE(list1()->isEnabled());
    // After the load, focus goes to the archive list rather than to a map or detail control.
    EXPECT_TRUE(list1()->hasFocus());
    // The load sets no lasting busy cursor; it is back to the arrow once load() returns.
    EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
    // Bailey has no level shot.
    EXPECT_TRUE(showsDefaultPicture());
    // The default picture has no kind, so the kind label stays empty until a map with a level shot
    // is chosen.
    EXPECT_TRUE(pictureKind().isEmpty());

    // The entry lists hold raw archive paths sorted by name, independent of the order pack() wrote
    // them.
    const EntryLists& lists = form->entryLists();
    EXPECT_EQ(lists.mapEntries, (std::vector<std::string>{"maps/bailey.bsp", "maps/keep.bsp"}));
    EXPECT_EQ(lists.scriptEntries, (std::vector<std::string>{"scripts/bailey.arena", "scripts/keep.arena"}));
    EXPECT_EQ(lists.levelShotEntries, (std::vector<std::string>{"levelshots/keep.jpg"}));
    // Only .arena files were packed, so no arenas-file entry exists and the notice above stays
    // hidden.
    EXPECT_TRUE(lists.arenasFileEntries.empty());

    // Index 1 is keep; its long name and frag limit come from keep's block, and its JPG level shot
    // replaces the default picture.
    chooseMap(1);
    EXPECT_EQ(text(Control::LongNameEdit), QStringLiteral("Red Keep"));
    EXPECT_EQ(text(Control::FragLimitEdit), QStringLiteral("25"));
    EXPECT_EQ(pictureKind(), QStringLiteral("JPG"));
    EXPECT_TRUE(closeColour(middleColour(shownPicture()), kRed));
}

// A single arenas.txt describes both maps, with its blocks in the reverse order of the maps.
TEST_F(Loading, ArenasFileGivesDetailsAndItsNoticeButNoVisibility)
{
    pack(QStringLiteral("pair.pk3"),
         {{"maps/one.bsp", "x"},
          {"maps/two.bsp", "x"},
          {"scripts/arenas.txt", "// two maps\r\n" + arenaBlock("two", "Second") + arenaBlock("one", "First")}});
    start();
    load(QStringLiteral("pair.pk3"));

    // Map one is chosen first by name order and gets First, although its block is the second one
    // in the file.
    EXPECT_EQ(text(Control::LongNameEdit), QStringLiteral("First"));
    chooseMap(1);
    EXPECT_EQ(text(Control::LongNameEdit), QStringLiteral("Second"));
    // The notice appears because the details come from an arenas file rather than from per-map
    // scripts.
    EXPECT_FALSE(label(Control::ArenasFileNotice)->isHidden());
    EXPECT_EQ(form->entryLists().arenasFileEntries, (std::vector<std::string>{"scripts/arenas.txt"}));
    // An arenas file counts only while it is the one the game reads, so the
    // maps are not counted visible; hiding takes them out of it all the same.
    EXPECT_FALSE(marksShown());
    EXPECT_TRUE(button(Control::HideButton)->isEnabled());
}

// Only map b has a script, so the two maps show different details and a different Hide state.
TEST_F(Loading, MapWithoutAScriptGetsTheDefaultsAndHidingFollowsTheChosenMap)
{
    pack(QStringLiteral("half.pk3"),
         {{"maps/a.bsp", "x"}, {"maps/b.bsp", "x"}, {"scripts/b.arena", arenaBlock("b", "Bravo")}});
    start();
    load(QStringLiteral("half.pk3"));

    // Scripts pair by name: map a has none.
    EXPECT_EQ(text(Control::LongNameEdit), QStringLiteral("BRAK NAZWY - zmień !!!"));
    // Frag limit 20 is the window's default; arenaBlock's default of 15 never applies because no
    // block exists for a.
    EXPECT_EQ(text(Control::FragLimitEdit), QStringLiteral("20"));
    EXPECT_FALSE(marksShown());
    // Hide is off for a map with no block and on for one that has a block; the state is recomputed
    // on every map change, as the switches below show.
    EXPECT_FALSE(button(Control::HideButton)->isEnabled());
    chooseMap(1);
    EXPECT_EQ(text(Control::LongNameEdit), QStringLiteral("Bravo"));
    EXPECT_TRUE(button(Control::HideButton)->isEnabled());
    chooseMap(0);
    EXPECT_FALSE(button(Control::HideButton)->isEnabled());
}

// Three archives in one folder: a good one, one with no top-level maps, and one that cannot be
// opened.
TEST_F(Loading, ArchiveWithoutMapsOrUnreadableIsReportedAndLeavesTheListAndItsCount)
{
    pack(QStringLiteral("a.pk3"), {{"maps/a.bsp", "x"}, {"scripts/a.arena", arenaBlock("a", "Alpha")}});
    // Its only BSP sits under maps/sub/, and the report below shows that such a nested map does
    // not count as a map.
    pack(QStringLiteral("pictures.pk3"), {{"levelshots/x.jpg", pictureBytes("JPG", kRed)}, {"maps/sub/deep.bsp", "x"}});
    // Starts with a zip local-header signature but is not a real archive, so it appears in the
    // list and fails only when it is read.
    writeFile(packPath(QStringLiteral("broken.pk3")), "PK\x03\x04 not really");
    start();
    load(QStringLiteral("a.pk3"));
    // All three files are listed before any of them is read.
    ASSERT_EQ(list1()->count(), 3);
    // Drops any boxes from the first load so that the counts below cover one load each.
    takeBoxes();

    load(QStringLiteral("pictures.pk3"));
    auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The no-maps report is an information box, not a question, so it takes no queued answer.
    EXPECT_FALSE(boxes[0].question);
    MessageBoxSpec noMaps;
    noMaps.text = QStringLiteral("Ten plik : pictures.pk3  nie zawiera map!");
    noMaps.title = QStringLiteral("Korvelin v1.6 SV");
    EXPECT_EQ(boxes[0].box, noMaps);

    load(QStringLiteral("broken.pk3"));
    boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Only the prefix is fixed; the reason after the dash comes from the archive reader and
    // varies.
    EXPECT_TRUE(boxes[0].box.text.startsWith(QStringLiteral("Nie mogę odczytać pliku: broken.pk3 - ")))
        << boxes[0].box.text.toStdString();
    EXPECT_EQ(boxes[0].box.title, QStringLiteral("Korvelin v1.6 SV"));
    EXPECT_EQ(boxes[0].box.buttons, MessageButtons::Ok);

    // The pack without maps leaves the list; the unreadable one stays,
    // marked, so the rows below it do not move under the mouse.
    EXPECT_EQ(itemTexts(list1()), (QStringList{"a.pk3", "broken.pk3"}));
    EXPECT_EQ(list1()->item(1)->toolTip(), QStringLiteral("Nie można odczytać tego pliku"));
    // The unreadable archive gets an icon as well as the tooltip; the good archive's tooltip stays
    // empty.
    EXPECT_FALSE(list1()->item(1)->icon().isNull());
    EXPECT_TRUE(list1()->item(0)->toolTip().isEmpty());
    // After a failed load no archive row stays selected, and the map list and detail buttons are
    // emptied or disabled.
    EXPECT_EQ(list1()->currentRow(), -1);
    EXPECT_EQ(label(Control::ArchiveCountLabel)->text(), QStringLiteral("2"));
    for (Control name : {Control::SaveButton, Control::ChangePictureButton, Control::OpenPictureButton,
                         Control::StartButton, Control::HideButton})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    EXPECT_TRUE(showsDefaultPicture());
    EXPECT_TRUE(list1()->isEnabled());
    EXPECT_EQ(mapNames(), QStringList());

    // The mark stays through a refill of the list, in the language chosen.
    h.find<QRadioButton>(Control::EnglishOption)->click();
    EXPECT_EQ(list1()->item(1)->toolTip(), QStringLiteral("This file cannot be read"));
    // Mended on disk, it loads and loses its mark.
    pack(QStringLiteral("broken.pk3"), {{"maps/b.bsp", "x"}});
    load(QStringLiteral("broken.pk3"));
    EXPECT_EQ(mapNames(), QStringList{QStringLiteral("b")});
    EXPECT_TRUE(list1()->item(1)->toolTip().isEmpty());
}

// Loading the archive that is already current reads it again from disk instead of keeping the
// earlier details.
TEST_F(Loading, ClickOnTheArchiveAlreadySelectedLoadsItAgain)
{
    pack(QStringLiteral("a.pk3"), {{"maps/a.bsp", "x"}, {"scripts/a.arena", arenaBlock("a", "Before")}});
    start();
    load(QStringLiteral("a.pk3"));
    ASSERT_EQ(text(Control::LongNameEdit), QStringLiteral("Before"));

    // Same file name, new contents; a cached reading would still show Before.
    pack(QStringLiteral("a.pk3"), {{"maps/a.bsp", "x"}, {"scripts/a.arena", arenaBlock("a", "After")}});
    load(QStringLiteral("a.pk3"));
    EXPECT_EQ(text(Control::LongNameEdit), QStringLiteral("After"));
}

// A queued call runs while load() is processing events, and checks what the window allows at that
// moment.
TEST_F(Loading, EachLoadLetsTheWindowsEventsThroughOnceWithTheControlsLocked)
{
    pack(QStringLiteral("a.pk3"), {{"maps/a.bsp", "x"}});
    start();
    // The lambda increments ran once per run and ANDs each control's disabled state into
    // lockedDuringLoad, so one enabled control turns it false.
    int ran = 0;
    bool lockedDuringLoad = true;
    // Queued, the lambda runs only when events are processed, which load() does at least once
    // here; ran == 1 shows it runs exactly once.
    QMetaObject::invokeMethod(
        form,
        [&] {
            ++ran;
            for (Control name :
                 {Control::ArchiveDriveList, Control::ArchiveFolderList, Control::ArchiveList, Control::MapChoice,
                  Control::FilterChoice, Control::PolishOption, Control::EnglishOption, Control::FileNamesOption,
                  Control::InMapNameCheck, Control::LongNameEdit, Control::FragLimitEdit, Control::SaveButton,
                  Control::ExitButton, Control::AboutButton})
                lockedDuringLoad = lockedDuringLoad && !h.find<QWidget>(name)->isEnabled();
            // Closing waits until the load has ended.
            form->close();
            EXPECT_TRUE(form->isVisible());
        },
        Qt::QueuedConnection);
    load(QStringLiteral("a.pk3"));

    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(lockedDuringLoad);
    EXPECT_EQ(mapNames(), (QStringList{"a"}));
    EXPECT_TRUE(form->isVisible());
    // Once the load returns, the controls locked during it are enabled again.
    EXPECT_TRUE(h.find<QWidget>(Control::FilterChoice)->isEnabled());
    // The deferred close is carried out only when events run again after the load.
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    // The work folder was prepared once and emptied once on close; no second prepare came from the
    // load.
    EXPECT_EQ(h.work.calls, (std::vector<std::string>{"prepare", "empty"}));
}

// In-map names come from each BSP's worldspawn message and are read without reloading the archive.
TEST_F(Loading, TickingInMapNamesReadsThemInPlaceKeepingEdits)
{
    pack(QStringLiteral("a.pk3"),
         {{"maps/a.bsp", bspWithMessage("Arena of Alpha")},
          {"maps/b.bsp", bspWithMessage("Bravo Yard")},
          {"scripts/a.arena", arenaBlock("a", "Alpha")}});
    start();
    load(QStringLiteral("a.pk3"));
    chooseMap(1);
    auto* text3 = h.find<QLineEdit>(Control::LongNameEdit);
    text3->setFocus();
    // Typing into the focused long-name field gives map b an unsaved edit that must survive the
    // tick.
    typeInto(text3, QStringLiteral("Typed for b"));

    // Ticking the box reads the in-map names of the maps already loaded.
    h.find<QCheckBox>(Control::InMapNameCheck)->click();

    // The chosen map stays chosen, with its edit; no load ran again.
    EXPECT_EQ(combo1()->currentIndex(), 1);
    EXPECT_EQ(text(Control::InMapNameEdit), QStringLiteral("Bravo Yard"));
    // The typed name is still in row 1 of the map table, which shows that the tick did not run a
    // load.
    EXPECT_EQ(form->mapTable().row(1).longName, "Typed for b");
    // One name for each map, in the map list's order.
    EXPECT_EQ(form->inMapNames(), (std::vector<std::string>{"Arena of Alpha", "Bravo Yard"}));
    chooseMap(0);
    EXPECT_EQ(text(Control::InMapNameEdit), QStringLiteral("Arena of Alpha"));
    // The paste button copies the chosen map's in-map name into that map's long name.
    h.find<QToolButton>(Control::PasteInMapNameButton)->click();
    EXPECT_EQ(form->mapTable().row(0).longName, "Arena of Alpha");

    // A load with Check1 ticked reads them too; loading again drops the
    // edits, after asking (ticking Check1 asked nothing).
    h.dialogs.answer(false);
    load(QStringLiteral("a.pk3"));
    EXPECT_EQ(text(Control::InMapNameEdit), QStringLiteral("Arena of Alpha"));
}

// Covers the work folder's life cycle by itself: prepare creates it, empty clears its subfolders,
// and the owner's destruction removes the root.
TEST(Exit, EndingTheWindowEmptiesTheWorkFolderAndItsOwnerRemovesIt)
{
    QTemporaryDir parent;
    std::filesystem::path root;
    {
        // Scoped so its destructor runs before the last check; root is copied out because folder()
        // is not used after that.
        TemporaryWorkFolder work(fsPath(parent.path()));
        work.prepare();
        ASSERT_NE(work.folder(), nullptr);
        root = work.folder()->root();
        writeFile(qtPath(work.folder()->levelShots() / "a.jpg"), "jpg");
        writeFile(qtPath(work.folder()->scripts() / "a.arena"), "{}");
        // empty deletes the files but keeps the subfolders, which is why is_empty, and not exists,
        // is checked.
        work.empty();
        EXPECT_TRUE(std::filesystem::is_empty(work.folder()->levelShots()));
        EXPECT_TRUE(std::filesystem::is_empty(work.folder()->scripts()));
    }
    EXPECT_FALSE(std::filesystem::exists(root));
}

// Exit after a load empties the work subfolders and writes nothing into the program folder other
// than its settings file.
TEST_F(Loading, ExitAfterALoadLeavesNoWorkFileBehind)
{
    pack(QStringLiteral("a.pk3"), {{"maps/a.bsp", "x"}, {"levelshots/a.jpg", pictureBytes("JPG", kRed)}});
    start();
    load(QStringLiteral("a.pk3"));
    const WorkFolder* work = h.work.folder();
    ASSERT_NE(work, nullptr);
    // The load extracted the level shot into the work folder, so the emptiness checks after Exit
    // mean something.
    ASSERT_FALSE(std::filesystem::is_empty(work->levelShots()));

    // Exit closes the window; the work subfolders are then empty.
    button(Control::ExitButton)->click();

    EXPECT_FALSE(form->isVisible());
    for (const auto& folder : {work->levelShots(), work->scripts(), work->maps()})
        EXPECT_TRUE(std::filesystem::is_empty(folder)) << folder;
    // Nothing was ever written into the program folder.
    EXPECT_EQ(QDir(h.programPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), (QStringList{"Korvelin.ini"}));
}

} // namespace
} // namespace korvelin::ui::testing
