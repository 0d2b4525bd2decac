// Edits not yet saved: every action that drops the loaded archive's details
// asks once whether to save them, saves on Yes, and goes on either way;
// nothing is asked when nothing was edited.

#include "PackWindow.h"

#include "ui/BrowserLists.h"
#include "ui/DoctorWindow.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <ostream>
#include <sstream>

namespace korvelin::ui::testing {
namespace {

enum class Answer { Yes, No, NothingTyped };

struct Trigger {
    const char* name;
    // What the player does after typing; the test answers the question.
    std::function<void(class PendingEdits&)> act;
    // The action went on, whatever the answer.
    std::function<void(class PendingEdits&)> wentOn;
    // The question comes in English: the language just chosen.
    bool english = false;
};

void PrintTo(const Trigger& trigger, std::ostream* out)
{
    *out << trigger.name;
}

void PrintTo(Answer answer, std::ostream* out)
{
    *out << (answer == Answer::Yes ? "Yes" : answer == Answer::No ? "No" : "NothingTyped");
}

class PendingEdits : public PackWindow, public ::testing::WithParamInterface<std::tuple<Trigger, Answer>> {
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
        pack(QStringLiteral("edited.pk3"), {{"maps/alpha.bsp", "x"},
                                            {"maps/bravo.bsp", "x"},
                                            {"scripts/alpha.arena", arenaBlock("alpha", "Alpha")},
                                            {"scripts/bravo.arena", arenaBlock("bravo", "Bravo")}});
        pack(QStringLiteral("other.pk3"), {{"maps/other.bsp", "x"}, {"scripts/other.arena", arenaBlock("other", "Other")}});
        pack(QStringLiteral("sub/inner.pk3"), {{"maps/inner.bsp", "x"}});
        pack(QStringLiteral("zz-bare.pk3"), {{"maps/bare.bsp", "x"}});
    }

    QString edited() const { return packPath(QStringLiteral("edited.pk3")); }

    void openFolder(const QString& folder)
    {
        auto* dir1 = h.find<FolderList>(Control::ArchiveFolderList);
        for (int i = 0; i < dir1->count(); ++i) {
            if (dir1->item(i)->data(Qt::UserRole).toString() == cleanFolderPath(folder)) {
                emit dir1->itemActivated(dir1->item(i));
                return;
            }
        }
        ADD_FAILURE() << "no folder item for " << folder.toStdString();
    }

    void chooseFilter(int index)
    {
        auto* combo2 = h.find<QComboBox>(Control::FilterChoice);
        combo2->setCurrentIndex(index);
        emit combo2->activated(index);
    }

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

const std::vector<Trigger>& triggers()
{
    static const std::vector<Trigger> all = {
        {"AnotherPackClicked", [](PendingEdits& t) { t.load(QStringLiteral("other.pk3")); },
         [](PendingEdits& t) { EXPECT_EQ(t.mapNames(), QStringList{QStringLiteral("other")}); }},
        {"FolderOpened", [](PendingEdits& t) { t.openFolder(t.h.gamePath + QStringLiteral("/sub")); },
         [](PendingEdits& t) { EXPECT_EQ(itemTexts(t.list1()), QStringList{QStringLiteral("inner.pk3")}); }},
        {"DriveChosen", [](PendingEdits& t) { emit t.h.find<DriveList>(Control::ArchiveDriveList)->driveChanged(); },
         [](PendingEdits& t) { EXPECT_TRUE(t.mapNames().isEmpty()); }},
        {"FilterChosen", [](PendingEdits& t) { t.chooseFilter(1); },
         [](PendingEdits& t) {
             EXPECT_EQ(itemTexts(t.list1()), (QStringList{QStringLiteral("edited.pk3"), QStringLiteral("other.pk3")}));
         }},
        {"LanguageSwitched", [](PendingEdits& t) { t.h.find<QRadioButton>(Control::EnglishOption)->click(); },
         [](PendingEdits& t) {
             EXPECT_EQ(t.label(Control::MapCaption)->text(), QStringLiteral("Map"));
             EXPECT_TRUE(t.mapNames().isEmpty());
         },
         true},
        {"DoctorFixRun", [](PendingEdits& t) { t.runDoctorFix(); },
         [](PendingEdits& t) {
             EXPECT_TRUE(t.form->doctorWindow()->mendedSomething());
             const auto names = packNames(t.packPath(QStringLiteral("zz-bare.pk3")));
             EXPECT_EQ(names.size(), 2u) << "the bare map got a script";
         }},
        {"ExitPressed", [](PendingEdits& t) { t.button(Control::ExitButton)->click(); },
         [](PendingEdits& t) {
             EXPECT_FALSE(t.form->isVisible());
             EXPECT_EQ(t.h.work.calls.back(), "empty");
         }},
    };
    return all;
}

TEST_P(PendingEdits, AskOnceSaveOnYesAndGoOnEitherWay)
{
    const auto& [trigger, answer] = GetParam();
    buildFolder();
    start();
    load(QStringLiteral("edited.pk3"));
    const QByteArray before = readFile(edited());
    if (answer != Answer::NothingTyped) {
        // A frag limit on one map, a long name still in its box on the other.
        auto* text4 = h.find<QLineEdit>(Control::FragLimitEdit);
        text4->setFocus();
        typeInto(text4, QStringLiteral("42"));
        chooseMap(1);
        auto* text3 = h.find<QLineEdit>(Control::LongNameEdit);
        text3->setFocus();
        typeInto(text3, QStringLiteral("Bravo Renamed"));
        h.dialogs.answer(answer == Answer::Yes);
    }
    takeBoxes();

    trigger.act(*this);

    const auto boxes = takeBoxes();
    std::vector<MessageBoxSpec> questions;
    for (const auto& shown : boxes) {
        if (shown.question)
            questions.push_back(shown.box);
    }
    if (answer == Answer::NothingTyped) {
        EXPECT_TRUE(questions.empty());
        EXPECT_EQ(readFile(edited()), before);
    } else {
        ASSERT_EQ(questions.size(), 1u) << "asked once";
        ASSERT_FALSE(boxes.empty());
        EXPECT_TRUE(boxes.front().question) << "the question comes before anything else";
        MessageBoxSpec question;
        question.text = trigger.english
            ? QStringLiteral("Changes to the file: edited.pk3 are not saved.\nSave them?")
            : QStringLiteral("Zmiany w pliku: edited.pk3 nie są zapisane.\nZapisać je?");
        question.title = QStringLiteral("Korvelin v1.6 SV");
        question.buttons = MessageButtons::YesNo;
        question.defaultButton = DefaultButton::Yes;
        question.icon = MessageIcon::Question;
        EXPECT_EQ(questions.front(), question);
        if (answer == Answer::Yes) {
            EXPECT_NE(packData(edited(), "scripts/alpha.arena").find("fraglimit 42\r\n"), std::string::npos);
            EXPECT_NE(packData(edited(), "scripts/bravo.arena").find("longname \"Bravo Renamed\""), std::string::npos);
        } else {
            EXPECT_EQ(readFile(edited()), before);
        }
    }
    trigger.wentOn(*this);
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Trigger, Answer>>& info)
{
    const auto& [trigger, answer] = info.param;
    std::ostringstream answered;
    PrintTo(answer, &answered);
    return std::string(trigger.name) + "_" + answered.str();
}

INSTANTIATE_TEST_SUITE_P(EachTrigger, PendingEdits,
                         ::testing::Combine(::testing::ValuesIn(triggers()),
                                            ::testing::Values(Answer::Yes, Answer::No, Answer::NothingTyped)),
                         caseName);

class EditsKept : public PackWindow {};

TEST_F(EditsKept, NoQuestionAfterASaveNorForEditsUndoneByHand)
{
    pack(QStringLiteral("edited.pk3"), {{"maps/alpha.bsp", "x"}, {"maps/bravo.bsp", "x"}});
    pack(QStringLiteral("other.pk3"), {{"maps/other.bsp", "x"}});
    start();
    load(QStringLiteral("edited.pk3"));
    auto* text3 = h.find<QLineEdit>(Control::LongNameEdit);
    // A map without a script: its given details are no edit; a name typed
    // and typed back is none either.
    text3->setFocus();
    typeInto(text3, QStringLiteral("Zażółć \"gęślą\""));
    h.dialogs.answer(true);
    button(Control::SaveButton)->click();
    chooseMap(1);
    text3->setFocus();
    typeInto(text3, QStringLiteral("Changed"));
    typeInto(text3, QStringLiteral("BRAK NAZWY - zmien !!!"));
    takeBoxes();

    load(QStringLiteral("other.pk3"));

    for (const auto& shown : takeBoxes())
        EXPECT_FALSE(shown.question) << shown.box.text.toStdString();
    EXPECT_EQ(mapNames(), QStringList{QStringLiteral("other")});
}

TEST_F(EditsKept, APictureAcceptedButNotSavedCountsAsAnEdit)
{
    pack(QStringLiteral("edited.pk3"), {{"maps/alpha.bsp", "x"}, {"scripts/alpha.arena", arenaBlock("alpha", "Alpha")}});
    writeFile(h.gamePath + QStringLiteral("/shots/new.jpg"), QByteArray::fromStdString(pictureBytes("JPG", qRgb(0, 200, 0))));
    start();
    load(QStringLiteral("edited.pk3"));
    button(Control::ChangePictureButton)->click();
    auto* file2 = h.find<QListWidget>(Control::PictureFileList);
    h.find<FolderList>(Control::PictureFolderList)->setPath(h.gamePath + QStringLiteral("/shots"));
    clickRow(file2, 0);
    button(Control::AcceptPictureButton)->click();
    takeBoxes();
    h.dialogs.answer(true);

    h.find<QRadioButton>(Control::EnglishOption)->click();

    const auto boxes = takeBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(boxes[0].question);
    const auto names = packNames(packPath(QStringLiteral("edited.pk3")));
    EXPECT_NE(std::find(names.begin(), names.end(), "levelshots/alpha.jpg"), names.end());
}

} // namespace
} // namespace korvelin::ui::testing
