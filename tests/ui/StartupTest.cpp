// Startup, the screen test, the window's size limits and exit.

#include "UiTestSupport.h"

#include "ui/BrowserLists.h"
#include "ui/AboutWindow.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>

namespace korvelin::ui::testing {
namespace {

TEST(Startup, FirstStartCreatesThePolishSettingsFileAndComesUpInPolish)
{
    // A fresh harness has no settings file, so startup creates one holding Polish.
    WindowHarness h;
    MainWindow& form = h.start();

    EXPECT_EQ(h.outcome, StartupOutcome::ShowWindow);
    EXPECT_EQ(readFile(h.settingsPath()), QByteArray("1\r\n"));
    EXPECT_EQ(form.language(), Language::Polish);
    EXPECT_TRUE(h.find<QRadioButton>(Control::PolishOption)->isChecked());
    EXPECT_FALSE(h.find<QRadioButton>(Control::EnglishOption)->isChecked());
    EXPECT_EQ(h.find<QCheckBox>(Control::InMapNameCheck)->text(), QStringLiteral("Nazwa BSP"));
    EXPECT_EQ(h.find<QToolButton>(Control::SaveButton)->toolTip(), QStringLiteral("Zapisz"));
    auto* combo2 = h.find<QComboBox>(Control::FilterChoice);
    EXPECT_EQ(items(combo2), (QStringList{"Wszystkie", "Widoczne", "Nie Widoczne"}));
    EXPECT_EQ(combo2->currentIndex(), 0);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Korvelin v1.6 SV"));
    // This is the inner size; the 646 x 571 pixel outer size used for centring includes the frame.
    EXPECT_EQ(form.size(), QSize(638, 544));
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
}

TEST(Startup, SettingsFileNamingEnglishComesUpInEnglish)
{
    WindowHarness h;
    h.setSettings("2\r\n");
    MainWindow& form = h.start();

    EXPECT_EQ(form.language(), Language::English);
    EXPECT_TRUE(h.find<QRadioButton>(Control::EnglishOption)->isChecked());
    EXPECT_EQ(h.find<QLabel>(Control::ArchiveCountCaption)->text(), QStringLiteral("Files :"));
    EXPECT_EQ(items(h.find<QComboBox>(Control::FilterChoice)), (QStringList{"All", "Visible", "Not Visible"}));
    EXPECT_EQ(readFile(h.settingsPath()), QByteArray("2\r\n"));
}

TEST(Startup, OtherSettingsValuesApplyNoLanguageAndLeaveTheFileAlone)
{
    // Each of these bytes reads as None: an unknown number, a word and an empty file.
    for (const QByteArray& bytes : {QByteArray("7\r\n"), QByteArray("Polski\r\n"), QByteArray("")}) {
        SCOPED_TRACE(bytes.toStdString());
        WindowHarness h;
        h.setSettings(bytes);
        MainWindow& form = h.start();

        EXPECT_EQ(h.outcome, StartupOutcome::ShowWindow);
        EXPECT_EQ(form.language(), Language::None);
        EXPECT_FALSE(h.find<QRadioButton>(Control::PolishOption)->isChecked());
        EXPECT_FALSE(h.find<QRadioButton>(Control::EnglishOption)->isChecked());
        EXPECT_EQ(readFile(h.settingsPath()), bytes);
        // The window's first texts.
        EXPECT_EQ(h.find<QCheckBox>(Control::InMapNameCheck)->text(), QStringLiteral("Nazwa BPS"));
        EXPECT_EQ(h.find<QRadioButton>(Control::LongNamesOption)->text(), QStringLiteral("Nazwa"));
        EXPECT_EQ(h.find<QLabel>(Control::ArenasFileNotice)->text(), QStringLiteral(" ARENAS.TXT  !!! "));
        EXPECT_EQ(h.find<QLabel>(Control::SiteIntroLabel)->text(), QStringLiteral("Wersja specjalna dla"));
        EXPECT_TRUE(h.find<QToolButton>(Control::SaveButton)->toolTip().isEmpty());
        EXPECT_EQ(h.find<QToolButton>(Control::AboutButton)->toolTip(), QStringLiteral("O programie..."));
        EXPECT_EQ(form.noNameText(), QStringLiteral("BRAK NAZWY - zmień !!!"));
        // Pointing the browser at the game folder put the filter on its first choice.
        auto* combo2 = h.find<QComboBox>(Control::FilterChoice);
        EXPECT_EQ(items(combo2), (QStringList{"Wszystkie", "Widoczne", "Nie widoczne"}));
        EXPECT_EQ(combo2->currentIndex(), 0);
    }
}

TEST(Startup, ScreenLowerThanTheWindowEndsTheProgramWithAWarningInTheLanguageOfTheFirstOption)
{
    const struct {
        const char* settings;
        const char* text;
        const char* title;
    } cases[] = {
        {"1\r\n", "Zmień Obraz - min. 800x600 !!!", "BŁĄD !"},
        {"2\r\n", "Change Screen - min. 800x600 !!!", "ERROR !"},
        {"7\r\n", "Change Screen - min. 800x600 !!!", "ERROR !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        WindowHarness h;
        h.setSettings(c.settings);
        // One archive is present, so an empty list below shows that the folder was never opened
        // rather than that it was empty.
        h.addArchive(QStringLiteral("map.pk3"));
        // 640 x 480 is lower than the 800 x 600 minimum named in the warning.
        h.screen = QRect(0, 0, 640, 480);
        h.start();

        EXPECT_EQ(h.outcome, StartupOutcome::EndProgram);
        ASSERT_EQ(h.dialogs.shown().size(), 1u);
        const MessageBoxSpec& box = h.dialogs.shown()[0].box;
        EXPECT_FALSE(h.dialogs.shown()[0].question);
        EXPECT_EQ(box.text, QString::fromUtf8(c.text));
        EXPECT_EQ(box.title, QString::fromUtf8(c.title));
        EXPECT_EQ(box.buttons, MessageButtons::Ok);
        EXPECT_EQ(box.icon, MessageIcon::Warning);
        // No later step ran: the game folder was not opened, the work folder untouched.
        EXPECT_EQ(h.find<QListWidget>(Control::ArchiveList)->count(), 0);
        EXPECT_TRUE(h.work.calls.empty());
        EXPECT_FALSE(h.form->isVisible());
    }
}

TEST(Startup, WindowIsCentredAcrossAndAboveTheMiddleOfTheScreen)
{
    WindowHarness h;
    h.screen = QRect(0, 0, 1024, 768);
    MainWindow& form = h.start();
    // Outer size 9690 x 8565 twips = 646 x 571 pixels; 210 twips = 14 pixels.
    EXPECT_EQ(form.pos(), QPoint((1024 - 646) / 2, (768 - 571) / 2 - 14));
}

TEST(Startup, BrowserOpensTheGameFolderListingEveryArchiveButTheGamesOwn)
{
    WindowHarness h;
    // pak0.pk3 is left out whatever its case, while MYPAK0.PK3 and the other packs stay, and
    // readme.txt is not a pack; three names remain.
    for (const char* name : {"b.pk3", "A.PK3", "pak0.pk3", "Pak0.Pk3", "MYPAK0.PK3", "readme.txt"})
        h.addArchive(QString::fromLatin1(name));
    MainWindow& form = h.start();
    (void)form;

    EXPECT_EQ(h.find<FolderList>(Control::ArchiveFolderList)->path(), cleanFolderPath(h.gamePath));
    auto* list1 = h.find<QListWidget>(Control::ArchiveList);
    const QStringList listed = items(list1);
    EXPECT_TRUE(listed.contains(QStringLiteral("A.PK3")));
    EXPECT_TRUE(listed.contains(QStringLiteral("b.pk3")));
    EXPECT_TRUE(listed.contains(QStringLiteral("MYPAK0.PK3")));
    EXPECT_EQ(listed.size(), 3);
    // Opening the folder selects no archive.
    EXPECT_EQ(list1->currentRow(), -1);
    EXPECT_EQ(h.find<QLabel>(Control::ArchiveCountLabel)->text(), QStringLiteral("3"));
    // Startup prepares the work folder once and does not empty it.
    EXPECT_EQ(h.work.calls, (std::vector<std::string>{"prepare"}));
}

TEST(Startup, MissingGameFolderLeavesTheBrowserWhereItOpened)
{
    WindowHarness h;
    // The default folder does not exist, so the browser stays on the process's current folder.
    h.defaultFolder = h.gamePath + QStringLiteral("/no such folder");
    h.start();

    EXPECT_EQ(h.outcome, StartupOutcome::ShowWindow);
    EXPECT_EQ(h.find<FolderList>(Control::ArchiveFolderList)->path(), cleanFolderPath(QDir::currentPath()));
    // Whatever that folder holds, the count label must match the list.
    EXPECT_EQ(h.find<QLabel>(Control::ArchiveCountLabel)->text(),
              QString::number(h.find<QListWidget>(Control::ArchiveList)->count()));
    EXPECT_EQ(h.work.calls, (std::vector<std::string>{"prepare"}));
}

TEST(Startup, ControlsStartInTheirFirstState)
{
    WindowHarness h;
    // make builds the window without running startup, so these are the controls' states before any
    // settings or folder are applied.
    h.make();
    for (Control name :
         {Control::StartButton, Control::HideButton, Control::OpenPictureButton, Control::ChangePictureButton,
          Control::CancelPictureButton, Control::AcceptPictureButton, Control::SaveButton})
        EXPECT_FALSE(h.find<QToolButton>(name)->isEnabled()) << name;
    EXPECT_TRUE(h.find<QToolButton>(Control::AboutButton)->isEnabled());
    EXPECT_TRUE(h.find<QToolButton>(Control::ExitButton)->isEnabled());
    EXPECT_EQ(h.find<QToolButton>(Control::StartButton)->toolTip(), QStringLiteral("Start Quake3Arena +Map"));
    EXPECT_EQ(h.find<QToolButton>(Control::AcceptPictureButton)->toolTip(), QStringLiteral("OK"));
    // The filter has no choice until the browser is pointed at a folder.
    EXPECT_EQ(h.find<QComboBox>(Control::FilterChoice)->currentIndex(), -1);
    EXPECT_TRUE(h.find<QRadioButton>(Control::FileNamesOption)->isChecked());
    EXPECT_FALSE(h.find<QRadioButton>(Control::LongNamesOption)->isEnabled());
    // The long name check starts half checked.
    EXPECT_EQ(h.find<QCheckBox>(Control::LongNameCheck)->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(h.find<QWidget>(Control::InMapNameEdit)->isEnabled());
    EXPECT_FALSE(h.find<QWidget>(Control::PasteInMapNameButton)->isEnabled());
    for (Control hidden : {Control::PictureDriveList, Control::PictureFolderList, Control::ArchiveFileList,
                           Control::PictureFileList, Control::VisibleArchiveList, Control::FirstVisibleMark,
                           Control::SecondVisibleMark, Control::ArenasFileNotice, Control::PictureKindLabel})
        EXPECT_TRUE(h.find<QWidget>(hidden)->isHidden()) << hidden;
    // Places are the design's twips at 15 to a pixel.
    EXPECT_EQ(h.find<QWidget>(Control::ArchiveList)->geometry(), rectTw(120, 2040, 2145, 3960));
    // For example, 6720 and 170 twips are 448 and about 11 pixels.
    EXPECT_EQ(h.find<QWidget>(Control::ExitButton)->geometry(), rectTw(6720, 170, 735, 615));
    // The frame's top is negative, so it starts above the window's client area.
    EXPECT_EQ(h.find<QWidget>(Control::TypesAndBotsFrame)->geometry(), rectTw(7760, -100, 1815, 8260));
    // The bot list is filled with 32 entries from the start.
    EXPECT_EQ(h.find<QListWidget>(Control::BotList)->count(), 32);
    EXPECT_EQ(h.find<QListWidget>(Control::GameTypeList)->item(3)->text(), QStringLiteral("Ctf"));
}

// The window's frame and caption as the platform draws them.
QSize frameOf(const MainWindow& form)
{
    // The frame and caption are whatever the platform adds around the client area, taken as the
    // outer size less the inner size.
    return form.frameGeometry().size() - form.size();
}

// Sets the window's outer size in twips, frame included.
void setOuterTwips(MainWindow& form, int width, int height)
{
    // The frame is subtracted because resize sets only the inner size.
    form.resize(QSize(px(width), px(height)) - frameOf(form));
}

QSize outerTwips(const MainWindow& form)
{
    // The outer size is read back, so the checks compare the same measure that setOuterTwips set.
    const QSize outer = form.frameGeometry().size();
    return QSize(twips(outer.width()), twips(outer.height()));
}

TEST(SizeLimits, SizesBeyondEitherLimitSnapBackToTheDesignSize)
{
    WindowHarness h;
    MainWindow& form = h.start();
    form.show();
    const struct {
        int width, height, expectedWidth, expectedHeight;
    } cases[] = {
        {5010, 4005, 5010, 4005},
        {9990, 4005, 9690, 4005},
        {2295, 4005, 9690, 4005},
        {2400, 1500, 2400, 1500},
        {5010, 8865, 5010, 8565},
        {5010, 345, 5010, 8565},
        {9990, 8865, 9690, 8565},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        setOuterTwips(form, c.width, c.height);
        // The resize and the window's reaction to it are handled before the size is read.
        QApplication::processEvents();
        EXPECT_EQ(outerTwips(form), QSize(c.expectedWidth, c.expectedHeight));
    }
}

TEST(SizeLimits, MinimisedWindowIsNeverResized)
{
    WindowHarness h;
    MainWindow& form = h.start();
    form.show();
    setOuterTwips(form, 5010, 4005);
    form.setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    // The limit check is called directly while the window is minimised; the size set before must
    // survive the round trip back to normal.
    form.keepSizeWithinLimits();
    form.setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    EXPECT_EQ(outerTwips(form), QSize(5010, 4005));
}

TEST(Exit, ExitButtonEmptiesTheWorkFolderOnceAndCloses)
{
    WindowHarness h;
    MainWindow& form = h.start();
    form.show();
    h.find<QToolButton>(Control::ExitButton)->click();

    EXPECT_FALSE(form.isVisible());
    // The work folder is emptied exactly once, after the single prepare at startup.
    EXPECT_EQ(h.work.calls, (std::vector<std::string>{"prepare", "empty"}));
}

TEST(Exit, ClosingTheWindowWhileTheAboutWindowIsOpenClosesBoth)
{
    WindowHarness h;
    MainWindow& form = h.start();
    form.show();
    h.find<QToolButton>(Control::AboutButton)->click();
    // The About window object is still reachable after the close, since it is checked below.
    ASSERT_NE(form.aboutWindow(), nullptr);
    ASSERT_TRUE(form.aboutWindow()->isVisible());

    form.close();

    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.aboutWindow()->isVisible());
    // Closing through the window frame empties the work folder once, just like the Exit button.
    EXPECT_EQ(h.work.calls, (std::vector<std::string>{"prepare", "empty"}));
}

} // namespace
} // namespace korvelin::ui::testing
