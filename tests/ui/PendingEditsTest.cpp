// Edits not yet saved: every action that drops the loaded archive's details
// asks once whether to save them, saves on Yes, goes on after Yes or No, and
// after Cancel stays where it was with the edits and the loaded pack; nothing
// is asked when nothing was edited.

#include "PackWindow.h"

#include "ui/BrowserLists.h"
#include "ui/DoctorWindow.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <ostream>
#include <sstream>

#include <sys/stat.h>

namespace korvelin::ui::testing {
namespace {

enum class Reply { Yes, No, Cancel, NothingTyped };

struct Trigger {
    const char* name;
    // What the player does after typing; the test answers the question.
    std::function<void(class PendingEdits&)> act;
    // The action went on: the answer was Yes or No, or nothing was asked.
    std::function<void(class PendingEdits&)> wentOn;
    // Cancelled, the control the player used shows what it showed before.
    std::function<void(class PendingEdits&)> stayed;
    // The question comes in English: the language just chosen.
    bool english = false;
};

// gtest finds these PrintTo overloads by argument-dependent lookup in this namespace, so failure
// messages and parameter listings show the trigger's name or the reply's name instead of raw
// bytes.
void PrintTo(const Trigger& trigger, std::ostream* out)
{
    *out << trigger.name;
}

void PrintTo(Reply reply, std::ostream* out)
{
    // Indexed by the enumerator's value, so this array must list the names in the same order as
    // Reply declares them.
    const char* names[] = {"Yes", "No", "Cancel", "NothingTyped"};
    *out << names[static_cast<int>(reply)];
}

// Parameterised over a Trigger and a Reply; the using-declarations make the protected PackWindow
// helpers public, because the lambdas in triggers() are free functions that receive a
// PendingEdits& and call them from outside the class.
class PendingEdits : public PackWindow, public ::testing::WithParamInterface<std::tuple<Trigger, Reply>> {
public:
    using PackWindow::button;
    using PackWindow::form;
    using PackWindow::h;
    using PackWindow::label;
    using PackWindow::list1;
    using PackWindow::load;
    using PackWindow::mapNames;
    using PackWindow::packPath;

    // The edited pack with two maps, a second pack, a subfolder with a pack,
    // and a pack whose map has no script (something for the doctor's Fix).
    void buildFolder()
    {
        // The two maps with scripts become rows 0 and 1 of the map table, alpha and bravo; the
        // test edits the frag limit of row 0 and the long name of row 1.
        pack(QStringLiteral("edited.pk3"), {{"maps/alpha.bsp", "x"},
                                            {"maps/bravo.bsp", "x"},
                                            {"scripts/alpha.arena", arenaBlock("alpha", "Alpha")},
                                            {"scripts/bravo.arena", arenaBlock("bravo", "Bravo")}});
        // Only one map, so after AnotherPackClicked goes on, the map list holds just "other".
        pack(QStringLiteral("other.pk3"), {{"maps/other.bsp", "x"}, {"scripts/other.arena", arenaBlock("other", "Other")}});
        // The only pack in the subfolder, so after FolderOpened the archive list shows just
        // inner.pk3; it is not in kGameFolderPacks.
        pack(QStringLiteral("sub/inner.pk3"), {{"maps/inner.bsp", "x"}});
        // A map with no script file: this is what lets the doctor's Fix button be enabled and
        // write a second entry into this pack.
        pack(QStringLiteral("zz-bare.pk3"), {{"maps/bare.bsp", "x"}});
    }

    QString edited() const { return packPath(QStringLiteral("edited.pk3")); }

    // Acts like a double click on a folder: finds the item whose UserRole path matches and emits
    // itemActivated for it; if no item matches, the test fails but goes on.
    void openFolder(const QString& folder)
    {
        auto* dir1 = h.find<FolderList>(Control::ArchiveFolderList);
        for (int i = 0; i < dir1->count(); ++i) {
            // The argument goes through cleanFolderPath before the comparison, so callers may pass
            // a path built by plain concatenation.
            if (dir1->item(i)->data(Qt::UserRole).toString() == cleanFolderPath(folder)) {
                emit dir1->itemActivated(dir1->item(i));
                return;
            }
        }
        ADD_FAILURE() << "no folder item for " << folder.toStdString();
    }

    // Sets the index and then emits activated by hand, because setCurrentIndex alone does not emit
    // activated, the signal a user's choice raises.
    void chooseFilter(int index)
    {
        auto* combo2 = h.find<QComboBox>(Control::FilterChoice);
        combo2->setCurrentIndex(index);
        emit combo2->activated(index);
    }

    // The player picks, in the archive browser, a drive other than the
    // game folder's; with a single drive, the same one again.
    void chooseAnotherDrive()
    {
        auto* drive1 = h.find<DriveList>(Control::ArchiveDriveList);
        // With several drives, index 1 if the first is current, else index 0, so the choice always
        // differs; with one drive it is index 0 again.
        const int other = drive1->count() > 1 && drive1->currentIndex() == 0 ? 1 : 0;
        drive1->setCurrentIndex(other);
        emit drive1->activated(other);
        // A single drive means the index does not change, so driveChanged is emitted by hand to
        // make the window handle a drive choice anyway.
        if (drive1->count() == 1)
            emit drive1->driveChanged();
    }

    // After Cancel: the pack stays loaded with its maps and the edits typed,
    // and the pack on disk as it was; Save then writes every edit.
    void expectEditsAndPackKept()
    {
        // Asserted first, because the next line dereferences the loaded archive.
        ASSERT_NE(form->loadedArchive(), nullptr);
        EXPECT_EQ(qtPath(form->loadedArchive()->path), edited());
        EXPECT_EQ(mapNames(), (QStringList{QStringLiteral("alpha"), QStringLiteral("bravo")}));
        // The frag limit was typed on map 0 before switching to map 1, so it reached the table
        // row.
        EXPECT_EQ(form->mapTable().row(0).fragLimit, "42");
        EXPECT_EQ(form->mapTable().row(1).longName, "Bravo Renamed");
        // Cancel leaves map 1 chosen, so the long name box still shows the typed text.
        EXPECT_EQ(text(Control::LongNameEdit), QStringLiteral("Bravo Renamed")) << "the map shown stays";
        EXPECT_TRUE(form->isEnabled());
        // Queues a Yes for the box that Save shows, before the click that shows it.
        h.dialogs.answer(true);
        button(Control::SaveButton)->click();
        // Saved scripts are written with CRLF line ends, so the search includes "\r\n".
        EXPECT_NE(packData(edited(), "scripts/alpha.arena").find("fraglimit 42\r\n"), std::string::npos);
        EXPECT_NE(packData(edited(), "scripts/bravo.arena").find("longname \"Bravo Renamed\""), std::string::npos);
    }

    // Opens the doctor window, finds its Fix button by object name and clicks it; the asserts stop
    // the test if the window or an enabled Fix button is not there.
    void runDoctorFix()
    {
        button(Control::DoctorButton)->click();
        ASSERT_NE(form->doctorWindow(), nullptr);
        auto* fix = form->doctorWindow()->findChild<QPushButton*>(QStringLiteral("m_fixButton"));
        ASSERT_NE(fix, nullptr);
        ASSERT_TRUE(fix->isEnabled());
        fix->click();
    }
};

// The game folder's packs in listed order; sub/inner.pk3 lies in a subfolder and is not among
// them.
const QStringList kGameFolderPacks = {QStringLiteral("edited.pk3"), QStringLiteral("other.pk3"),
                                     QStringLiteral("zz-bare.pk3")};

const std::vector<Trigger>& triggers()
{
    // Built once, so ValuesIn and every generated case copy from the same seven triggers.
    static const std::vector<Trigger> all = {
        {"AnotherPackClicked", [](PendingEdits& t) { t.load(QStringLiteral("other.pk3")); },
         [](PendingEdits& t) { EXPECT_EQ(t.mapNames(), QStringList{QStringLiteral("other")}); },
         [](PendingEdits& t) { EXPECT_EQ(t.list1()->currentItem()->text(), QStringLiteral("edited.pk3")); }},
        {"FolderOpened", [](PendingEdits& t) { t.openFolder(t.h.gamePath + QStringLiteral("/sub")); },
         [](PendingEdits& t) { EXPECT_EQ(itemTexts(t.list1()), QStringList{QStringLiteral("inner.pk3")}); },
         [](PendingEdits& t) {
             // After Cancel the folder list is still on the game folder and its packs are listed
             // as before.
             EXPECT_EQ(t.h.find<FolderList>(Control::ArchiveFolderList)->path(), cleanFolderPath(t.h.gamePath));
             EXPECT_EQ(itemTexts(t.list1()), kGameFolderPacks);
         }},
        {"DriveChosen", [](PendingEdits& t) { t.chooseAnotherDrive(); },
         [](PendingEdits& t) { EXPECT_TRUE(t.mapNames().isEmpty()); },
         [](PendingEdits& t) {
             auto* drive1 = t.h.find<DriveList>(Control::ArchiveDriveList);
             // Cancel brings the drive list back to the game folder's drive, both as its drive and
             // as its current item's data.
             EXPECT_EQ(drive1->drive(), drive1->driveOf(t.h.gamePath));
             EXPECT_EQ(drive1->currentData().toString(), drive1->drive());
             EXPECT_EQ(t.h.find<FolderList>(Control::ArchiveFolderList)->path(), cleanFolderPath(t.h.gamePath));
         }},
        {"FilterChosen", [](PendingEdits& t) { t.chooseFilter(1); },
         [](PendingEdits& t) {
             EXPECT_EQ(itemTexts(t.list1()), (QStringList{QStringLiteral("edited.pk3"), QStringLiteral("other.pk3")}));
         },
         [](PendingEdits& t) {
             EXPECT_EQ(t.h.find<QComboBox>(Control::FilterChoice)->currentIndex(), 0);
             EXPECT_EQ(itemTexts(t.list1()), kGameFolderPacks);
         }},
        {"LanguageSwitched", [](PendingEdits& t) { t.h.find<QRadioButton>(Control::EnglishOption)->click(); },
         [](PendingEdits& t) {
             // The caption switches to English, and the map list is empty because the loaded
             // archive was dropped.
             EXPECT_EQ(t.label(Control::MapCaption)->text(), QStringLiteral("Map"));
             EXPECT_TRUE(t.mapNames().isEmpty());
         },
         [](PendingEdits& t) {
             // After Cancel the radio buttons and caption are back on Polish.
             EXPECT_TRUE(t.h.find<QRadioButton>(Control::PolishOption)->isChecked());
             EXPECT_FALSE(t.h.find<QRadioButton>(Control::EnglishOption)->isChecked());
             EXPECT_EQ(t.label(Control::MapCaption)->text(), QStringLiteral("Mapa"));
             EXPECT_EQ(readFile(t.h.settingsPath()), QByteArray("1\r\n")) << "the next start is in Polish too";
         },
         true},
        {"DoctorFixRun", [](PendingEdits& t) { t.runDoctorFix(); },
         [](PendingEdits& t) {
             // Fix ran: the bare pack now holds two entries, its map and a script written for it.
             EXPECT_TRUE(t.form->doctorWindow()->mendedSomething());
             const auto names = packNames(t.packPath(QStringLiteral("zz-bare.pk3")));
             EXPECT_EQ(names.size(), 2u) << "the bare map got a script";
         },
         [](PendingEdits& t) {
             EXPECT_FALSE(t.form->doctorWindow()->mendedSomething());
             EXPECT_EQ(packNames(t.packPath(QStringLiteral("zz-bare.pk3"))).size(), 1u) << "Fix did not run";
             // The doctor window is closed by hand after the Cancel checks.
             t.form->doctorWindow()->close();
         }},
        {"ExitPressed", [](PendingEdits& t) { t.button(Control::ExitButton)->click(); },
         [](PendingEdits& t) {
             // The window is hidden, and the last entry logged in h.work.calls is "empty".
             EXPECT_FALSE(t.form->isVisible());
             EXPECT_EQ(t.h.work.calls.back(), "empty");
         },
         [](PendingEdits& t) {
             // After Cancel the window stays shown and the last logged entry is something other
             // than "empty".
             EXPECT_TRUE(t.form->isVisible());
             EXPECT_NE(t.h.work.calls.back(), "empty");
         }},
    };
    return all;
}

TEST_P(PendingEdits, AskOnceSaveOnYesGoOnUnlessCancelled)
{
    // GetParam returns the tuple built by Combine; bind its trigger and reply.
    const auto& [trigger, answer] = GetParam();
    buildFolder();
    start();
    load(QStringLiteral("edited.pk3"));
    // The pack's bytes before any edit, for comparing after No, Cancel or no edit.
    const QByteArray before = readFile(edited());
    // NothingTyped skips every edit and queues no answer, so the action must go on without a
    // question.
    if (answer != Reply::NothingTyped) {
        // A frag limit on one map, a long name still in its box on the other.
        auto* text4 = h.find<QLineEdit>(Control::FragLimitEdit);
        // Focus and typing are done as a user would; chooseMap(1) in between moves from alpha to
        // bravo, so the two edits land on rows 0 and 1.
        text4->setFocus();
        typeInto(text4, QStringLiteral("42"));
        chooseMap(1);
        auto* text3 = h.find<QLineEdit>(Control::LongNameEdit);
        text3->setFocus();
        typeInto(text3, QStringLiteral("Bravo Renamed"));
        // One answer is queued for the single question; the nested choice maps Yes, No and Cancel
        // onto the matching Answer.
        h.dialogs.answer(answer == Reply::Yes ? Answer::Yes : answer == Reply::No ? Answer::No : Answer::Cancel);
    }
    // Drops the boxes shown while setting up, so only those raised by the action are counted
    // below.
    takeBoxes();

    trigger.act(*this);

    const auto boxes = takeBoxes();
    std::vector<MessageBoxSpec> questions;
    // Only boxes marked as questions count; other message boxes are ignored here.
    for (const auto& shown : boxes) {
        if (shown.question)
            questions.push_back(shown.box);
    }
    if (answer == Reply::NothingTyped) {
        EXPECT_TRUE(questions.empty());
        EXPECT_EQ(readFile(edited()), before);
    } else {
        // Asserted so front() below is safe and a second question fails the case.
        ASSERT_EQ(questions.size(), 1u) << "asked once";
        ASSERT_FALSE(boxes.empty());
        // The question must be the first box the action shows.
        EXPECT_TRUE(boxes.front().question) << "the question comes before anything else";
        MessageBoxSpec question;
        // Triggers marked english switched the language before asking, so the text is expected in
        // English.
        question.text = trigger.english
            ? QStringLiteral("Changes to the file: edited.pk3 are not saved.\nSave them?")
            : QStringLiteral("Zmiany w pliku: edited.pk3 nie są zapisane.\nZapisać je?");
        question.title = QStringLiteral("Korvelin v1.6 SV");
        question.buttons = MessageButtons::YesNoCancel;
        question.defaultButton = DefaultButton::Yes;
        question.icon = MessageIcon::Question;
        EXPECT_EQ(questions.front(), question);
        // Yes saves both edits into their scripts before the action goes on.
        if (answer == Reply::Yes) {
            EXPECT_NE(packData(edited(), "scripts/alpha.arena").find("fraglimit 42\r\n"), std::string::npos);
            EXPECT_NE(packData(edited(), "scripts/bravo.arena").find("longname \"Bravo Renamed\""), std::string::npos);
        } else {
            // No and Cancel both leave the pack on disk byte for byte as it was.
            EXPECT_EQ(readFile(edited()), before);
        }
    }
    // Yes, No and NothingTyped all go on; only Cancel checks that the control and the edits
    // stayed.
    if (answer != Reply::Cancel) {
        trigger.wentOn(*this);
        return;
    }
    // Cancel checks the trigger's own control first, then that the pack and edits are kept and
    // that Save still writes them.
    trigger.stayed(*this);
    expectEditsAndPackKept();
}

// Builds names such as "DriveChosen_Cancel"; gtest accepts only letters, digits and underscores
// here, which the trigger names keep to.
std::string caseName(const ::testing::TestParamInfo<std::tuple<Trigger, Reply>>& info)
{
    const auto& [trigger, answer] = info.param;
    std::ostringstream answered;
    PrintTo(answer, &answered);
    return std::string(trigger.name) + "_" + answered.str();
}

// Seven triggers crossed with four replies give 28 cases.
INSTANTIATE_TEST_SUITE_P(EachTrigger, PendingEdits,
                         ::testing::Combine(::testing::ValuesIn(triggers()),
                                            ::testing::Values(Reply::Yes, Reply::No, Reply::Cancel,
                                                              Reply::NothingTyped)),
                         caseName);

class EditsKept : public PackWindow {};

TEST_F(EditsKept, NoQuestionAfterASaveNorForEditsUndoneByHand)
{
    // Neither pack has scripts, so every map starts with given details, not stored ones.
    pack(QStringLiteral("edited.pk3"), {{"maps/alpha.bsp", "x"}, {"maps/bravo.bsp", "x"}});
    pack(QStringLiteral("other.pk3"), {{"maps/other.bsp", "x"}});
    start();
    load(QStringLiteral("edited.pk3"));
    auto* text3 = h.find<QLineEdit>(Control::LongNameEdit);
    // A map without a script: its given details are no edit; a name typed
    // and typed back is none either.
    text3->setFocus();
    // The text includes quotes and Polish letters; two answers follow, one for the box this text
    // raises and one for Save's box.
    typeInto(text3, QStringLiteral("Zażółć \"gęślą\""));
    h.dialogs.answer(false); // as typed
    // Yes for the box that Save shows.
    h.dialogs.answer(true);
    button(Control::SaveButton)->click();
    // Map 1 is bravo, also without a script.
    chooseMap(1);
    text3->setFocus();
    typeInto(text3, QStringLiteral("Changed"));
    // Typing the earlier shown text back leaves the row as it was, so no edit is pending.
    typeInto(text3, QStringLiteral("BRAK NAZWY - zmien !!!"));
    // Clears the boxes raised so far, so the loop below sees only those from loading other.pk3.
    takeBoxes();

    // The pack change must raise no question, and other.pk3 must load.
    load(QStringLiteral("other.pk3"));

    for (const auto& shown : takeBoxes())
        EXPECT_FALSE(shown.question) << shown.box.text.toStdString();
    EXPECT_EQ(mapNames(), QStringList{QStringLiteral("other")});
}

TEST_F(EditsKept, AYesWhoseSaveWritesNothingKeepsTheEditsAsCancelDoes)
{
    pack(QStringLiteral("edited.pk3"),
         {{"maps/alpha.bsp", "x"}, {"scripts/alpha.arena", arenaBlock("alpha", "Alpha")}});
    pack(QStringLiteral("other.pk3"), {{"maps/other.bsp", "x"}});
    start();
    load(QStringLiteral("edited.pk3"));
    const QString edited = packPath(QStringLiteral("edited.pk3"));
    // Makes the pack read-only (0444), so the save after Yes cannot write it; write permission is
    // given back at the end.
    ASSERT_EQ(chmod(QFile::encodeName(edited).constData(), 0444), 0);
    auto* text3 = h.find<QLineEdit>(Control::LongNameEdit);
    text3->setFocus();
    typeInto(text3, QStringLiteral("Never written"));
    // Yes is queued for the question the pack change raises.
    h.dialogs.answer(true);
    takeBoxes();

    load(QStringLiteral("other.pk3"));

    const auto boxes = takeBoxes();
    // Two boxes: the question, then the message that the file could not be saved.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[1].box.text.startsWith(QStringLiteral("Nie mogę zapisać pliku: edited.pk3")));
    // A failed save acts like Cancel: the same pack stays selected, loaded and edited.
    EXPECT_EQ(list1()->currentItem()->text(), QStringLiteral("edited.pk3"));
    EXPECT_EQ(mapNames(), QStringList{QStringLiteral("alpha")});
    EXPECT_EQ(form->mapTable().row(0).longName, "Never written");
    chmod(QFile::encodeName(edited).constData(), 0644);
}

TEST_F(EditsKept, APictureAcceptedButNotSavedCountsAsAnEdit)
{
    pack(QStringLiteral("edited.pk3"), {{"maps/alpha.bsp", "x"}, {"scripts/alpha.arena", arenaBlock("alpha", "Alpha")}});
    // A green JPG in a shots folder for the picture browser to show.
    writeFile(h.gamePath + QStringLiteral("/shots/new.jpg"), QByteArray::fromStdString(pictureBytes("JPG", qRgb(0, 200, 0))));
    start();
    load(QStringLiteral("edited.pk3"));
    // Opens the picture browser, points it at the shots folder, clicks its first file and accepts
    // it with OK.
    button(Control::ChangePictureButton)->click();
    auto* file2 = h.find<QListWidget>(Control::PictureFileList);
    h.find<FolderList>(Control::PictureFolderList)->setPath(h.gamePath + QStringLiteral("/shots"));
    clickRow(file2, 0);
    button(Control::AcceptPictureButton)->click();
    takeBoxes();
    // Yes for the question the language switch raises.
    h.dialogs.answer(true);

    h.find<QRadioButton>(Control::EnglishOption)->click();

    const auto boxes = takeBoxes();
    ASSERT_FALSE(boxes.empty());
    // The accepted but unsaved picture counts as an edit, so the first box is the question.
    EXPECT_TRUE(boxes[0].question);
    const auto names = packNames(packPath(QStringLiteral("edited.pk3")));
    // Yes saved the picture into the pack as levelshots/alpha.jpg.
    EXPECT_NE(std::find(names.begin(), names.end(), "levelshots/alpha.jpg"), names.end());
}

} // namespace
} // namespace korvelin::ui::testing
