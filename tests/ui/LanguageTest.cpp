// The language switch and the language of every message.

#include "UiTestSupport.h"

#include "ui/AboutWindow.h"
#include "ui/LanguageTexts.h"
#include "ui/Messages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace korvelin::ui::testing {
namespace {

// A control's visible text: the label's text, the button's text, the group box title, and the
// window title for anything else.
QString caption(const QWidget* control)
{
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (auto* frame = qobject_cast<const QGroupBox*>(control))
        return frame->title();
    return control->windowTitle();
}

// Checks every row of the table of switched texts against the two windows.
void expectSwitchedTexts(WindowHarness& h, Language language)
{
    // Opens the about window first, since some rows target its title and description label.
    MainWindow& form = *h.form;
    form.onAboutClicked();
    AboutWindow* about = form.aboutWindow();
    ASSERT_NE(about, nullptr);
    for (const SwitchedText& row : kSwitchedTexts) {
        SCOPED_TRACE(std::string(row.polish));
        const QString expected = row.text(language);
        // A row's target names an about-window control, a main-window text, or a main-window
        // control; std::get<Control> below relies on the two branches before it having taken the
        // other kinds.
        if (row.target == TextTarget(AboutControl::Window)) {
            EXPECT_EQ(about->windowTitle(), expected);
        } else if (row.target == TextTarget(AboutControl::DescriptionLabel)) {
            EXPECT_EQ(about->findChild<QLabel*>(qs(objectNameOf(AboutControl::DescriptionLabel)))->text(), expected);
        } else if (row.target == TextTarget(MainWindowText::NoName)) {
            EXPECT_EQ(form.noNameText(), expected);
        } else {
            const QWidget* control = h.find<QWidget>(std::get<Control>(row.target));
            ASSERT_NE(control, nullptr);
            // A row checks either the tooltip or the caption, as its property says.
            EXPECT_EQ(row.property == TextProperty::ToolTip ? control->toolTip() : caption(control), expected);
        }
    }
    // Once the about window closes, the main form must be enabled again.
    about->close();
    EXPECT_TRUE(form.isEnabled());
}

TEST(LanguageSwitch, ChoosingEnglishSetsEveryTextAndRemembersIt)
{
    WindowHarness h;
    h.start();
    h.find<QRadioButton>(Control::EnglishOption)->click();

    EXPECT_EQ(h.form->language(), Language::English);
    // Choosing English rewrites the settings file to the single line "2" with a CRLF ending.
    EXPECT_EQ(readFile(h.settingsPath()), QByteArray("2\r\n"));
    expectSwitchedTexts(h, Language::English);
    auto* combo2 = h.find<QComboBox>(Control::FilterChoice);
    EXPECT_EQ(items(combo2), (QStringList{"All", "Visible", "Not Visible"}));
    EXPECT_EQ(combo2->currentIndex(), 0);

    // The next start comes up in English without asking.
    WindowHarness next;
    // A new harness given the saved file starts in English with no click.
    next.setSettings(readFile(h.settingsPath()));
    next.start();
    EXPECT_EQ(next.form->language(), Language::English);
}

TEST(LanguageSwitch, BackToPolishGivesThePolishColumnNotTheFirstTexts)
{
    WindowHarness h;
    // Starts from a settings value other than 1 or 2; after English and back, the file reads "1"
    // and the texts are the Polish ones.
    h.setSettings("7\r\n");
    h.start();
    h.find<QRadioButton>(Control::EnglishOption)->click();
    h.find<QRadioButton>(Control::PolishOption)->click();

    EXPECT_EQ(readFile(h.settingsPath()), QByteArray("1\r\n"));
    expectSwitchedTexts(h, Language::Polish);
    EXPECT_EQ(caption(h.find<QWidget>(Control::InMapNameCheck)), QStringLiteral("Nazwa BSP"));
    EXPECT_EQ(caption(h.find<QWidget>(Control::LongNamesOption)), QStringLiteral("Nazwa SCR"));
    EXPECT_EQ(items(h.find<QComboBox>(Control::FilterChoice)), (QStringList{"Wszystkie", "Widoczne", "Nie Widoczne"}));
}

TEST(LanguageSwitch, DropsTheLoadedArchiveAndItsEdits)
{
    WindowHarness h;
    h.start();
    MainWindow& form = *h.form;
    // Builds a loaded state by hand: two map rows with defaults, map and script entries, items in
    // the map choice, one selected and activated, and a typed long name.
    form.mapTable().setMapCount(2);
    form.mapTable().giveDefaults(0, "first");
    form.mapTable().giveDefaults(1, "second");
    form.entryLists().mapEntries = {"maps/a.bsp", "maps/b.bsp"};
    form.entryLists().scriptEntries = {"scripts/a.arena"};
    auto* combo1 = h.find<QComboBox>(Control::MapChoice);
    combo1->addItems({"a", "b"});
    combo1->setCurrentIndex(0);
    emit combo1->activated(0);
    typeInto(h.find<QLineEdit>(Control::LongNameEdit), QStringLiteral("typed"));

    h.find<QRadioButton>(Control::EnglishOption)->click();

    // The language switch clears all of it: no map choices, empty entry lists, an empty long name
    // and a map count of 0.
    EXPECT_EQ(combo1->count(), 0);
    EXPECT_TRUE(form.entryLists().scriptEntries.empty());
    EXPECT_TRUE(form.entryLists().mapEntries.empty());
    EXPECT_TRUE(h.find<QLineEdit>(Control::LongNameEdit)->text().isEmpty());
    EXPECT_EQ(h.find<QLineEdit>(Control::MapCountBox)->text(), QStringLiteral("0"));
    // Any map rows that remain must have no long name and no roster bot.
    for (std::size_t map = 0; map < form.mapTable().mapCount(); ++map) {
        EXPECT_TRUE(form.mapTable().row(map).longName.empty());
        EXPECT_FALSE(form.mapTable().row(map).hasAnyRosterBot());
    }
    // No mark may remain in either the bot list or the game type list.
    for (Control list : {Control::BotList, Control::GameTypeList}) {
        auto* marks = h.find<QListWidget>(list);
        for (int i = 0; i < marks->count(); ++i)
            EXPECT_EQ(marks->item(i)->checkState(), Qt::Unchecked) << list << ' ' << i;
    }
}

TEST(LanguageSwitch, QtsOwnButtonTextsFollowTheLanguage)
{
    WindowHarness h;
    h.setSettings("2\r\n");
    h.start();
    // Qt's standard button texts are looked up in the QPlatformTheme context, so they show which
    // translator is installed.
    const auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
    const auto no = [] { return QCoreApplication::translate("QPlatformTheme", "&No"); };
    // Starting with English settings leaves Qt's own texts in English.
    EXPECT_EQ(yes(), QStringLiteral("&Yes"));

    h.find<QRadioButton>(Control::PolishOption)->click();
    EXPECT_EQ(yes(), QStringLiteral("&Tak"));
    EXPECT_EQ(no(), QStringLiteral("&Nie"));

    h.find<QRadioButton>(Control::EnglishOption)->click();
    EXPECT_EQ(yes(), QStringLiteral("&Yes"));
    EXPECT_EQ(no(), QStringLiteral("&No"));
}

TEST(LanguageSwitch, BringsBackEveryArchiveAfterAFilterResult)
{
    WindowHarness h;
    for (const char* name : {"a.pk3", "b.pk3", "c.pk3"})
        h.addArchive(QString::fromLatin1(name));
    h.start();
    auto* combo2 = h.find<QComboBox>(Control::FilterChoice);
    auto* list1 = h.find<QListWidget>(Control::ArchiveList);
    // As a "visible" result leaves the window: fewer archives, the name view on.
    combo2->setCurrentIndex(1);
    delete list1->takeItem(1);
    auto* option4 = h.find<QRadioButton>(Control::LongNamesOption);
    option4->setEnabled(true);
    option4->click();
    ASSERT_TRUE(list1->isHidden());

    h.find<QRadioButton>(Control::EnglishOption)->click();

    // The switch lists all three archives again, sets the filter back to All and goes back to file
    // names with the long-name option disabled.
    EXPECT_EQ(list1->count(), 3);
    EXPECT_EQ(h.find<QLabel>(Control::ArchiveCountLabel)->text(), QStringLiteral("3"));
    EXPECT_EQ(combo2->currentText(), QStringLiteral("All"));
    EXPECT_TRUE(h.find<QRadioButton>(Control::FileNamesOption)->isChecked());
    EXPECT_FALSE(option4->isEnabled());
    EXPECT_FALSE(list1->isHidden());
    EXPECT_TRUE(h.find<QWidget>(Control::VisibleArchiveList)->isHidden());
}

// Language::None means neither option is selected; each message then falls to English or Polish by
// its own rule.
TEST(Messages, EachMessagePicksItsLanguageByItsOwnTest)
{
    // Neither option selected: the first kind shows English, the second Polish.
    const Language languages[] = {Language::Polish, Language::English, Language::None};
    const struct {
        const char* name;
        QString (*text)(Language);
        const char* polish;
        const char* english;
        bool byPolishOption;
    } cases[] = {
        {"screen", [](Language l) { return screenTooSmallMessage(l).text; }, "Zmień Obraz - min. 800x600 !!!",
         "Change Screen - min. 800x600 !!!", true},
        {"screen title", [](Language l) { return screenTooSmallMessage(l).title; }, "BŁĄD !", "ERROR !", true},
        {"no maps", [](Language l) { return archiveWithoutMapsMessage(l, QStringLiteral("x.pk3")).text; },
         "Ten plik : x.pk3  nie zawiera map!", "This file : x.pk3  does not includ the maps.", true},
        {"save", [](Language l) { return saveQuestion(l).text; }, "     Zapisać zmiany ?", "     Save changes ?", true},
        {"copy", [](Language l) { return copyErrorMessage(l).text; }, "Błąd kopiowania!", "Copy Error !", true},
        {"help", [](Language l) { return helpFileMissingText(l); }, "Korvelinp.inf - Pliku nie znaleziono",
         "Korvelina.inf - File not found", true},
        {"hide title", [](Language l) { return hideQuestion(l).title; }, "Ustaw niewidoczna", "Set not visible", false},
        {"game", [](Language l) { return gameNotFoundMessage(l).text; }, "Nie znalazłem Quake3.exe !",
         "Not found Quake3.exe !", false},
    };
    for (const auto& c : cases) {
        for (Language language : languages) {
            // With None, a message whose byPolishOption is true shows English; for example
            // "screen" gives "Change Screen...", while "hide title" with byPolishOption false
            // gives the Polish "Ustaw niewidoczna".
            const bool polish = language == Language::Polish || (language == Language::None && !c.byPolishOption);
            EXPECT_EQ(c.text(language), QString::fromUtf8(polish ? c.polish : c.english))
                << c.name << " in language " << static_cast<int>(language);
        }
    }
}

TEST(Messages, BoxesCarryTheirButtonsIconsAndTheProgramTitleWhenGivenNone)
{
    // The program title every box gets when its own title is empty.
    const QString title = QStringLiteral("Korvelin v1.6 SV");
    const MessageBoxSpec save = saveQuestion(Language::English);
    EXPECT_EQ(save, (MessageBoxSpec{QStringLiteral("     Save changes ?"), title, MessageButtons::YesNo,
                                    DefaultButton::No, MessageIcon::Question}));
    // The hide question has no text and its own title, with no icon.
    EXPECT_EQ(hideQuestion(Language::English),
              (MessageBoxSpec{QString(), QStringLiteral("Set not visible"), MessageButtons::YesNo, DefaultButton::No,
                              MessageIcon::None}));
    // The finished message is an OK box with no text and the program title.
    EXPECT_EQ(finishedMessage(),
              (MessageBoxSpec{QString(), title, MessageButtons::Ok, DefaultButton::Ok, MessageIcon::None}));
    EXPECT_EQ(archiveWithoutMapsMessage(Language::Polish, QStringLiteral("a.pk3")).title, title);
    EXPECT_EQ(copyErrorMessage(Language::Polish).icon, MessageIcon::None);
    EXPECT_EQ(gameNotFoundMessage(Language::Polish).buttons, MessageButtons::Ok);
}

} // namespace
} // namespace korvelin::ui::testing
