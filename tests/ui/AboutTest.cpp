// The About window: opening from the main window, the help text, Label3 and
// the web links.

#include "UiTestSupport.h"

#include "model/ProjectInfo.h"
#include "ui/ClickableLabel.h"
#include "ui/AboutWindow.h"
#include "ui/HelpText.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

namespace korvelin::ui::testing {
namespace {

// Finds an About window control by the object name objectNameOf gives it. EXPECT_NE only records a
// missing control, naming it, and the helper still returns null.
template <typename Widget>
Widget* inAbout(MainWindow& form, AboutControl control)
{
    auto* widget = form.aboutWindow()->findChild<Widget*>(qs(objectNameOf(control)));
    EXPECT_NE(widget, nullptr) << control;
    return widget;
}

// ASSERT_NE in a void helper returns from the helper only, so the calling test goes on after a
// failed open.
void openAbout(WindowHarness& h)
{
    h.find<QToolButton>(Control::AboutButton)->click();
    ASSERT_NE(h.form->aboutWindow(), nullptr);
}

// helpTextFromBytes turns raw file bytes into the help box's text.
TEST(HelpText, LinesEndAtCrCrLfOrLfAndTheBytesAreUtf8OrLatin1)
{
    // A CR LF, a lone CR and a lone LF each become one LF. A last line without an ending still
    // gains one, as the second check shows.
    EXPECT_EQ(helpTextFromBytes("one\r\ntwo\rthree\nfour"), QStringLiteral("one\ntwo\nthree\nfour\n"));
    EXPECT_EQ(helpTextFromBytes("one\r\n"), QStringLiteral("one\n"));
    // No bytes give a null QString, not a text of one empty line.
    EXPECT_EQ(helpTextFromBytes(""), QString());
    // Bytes that are valid UTF-8 are read as UTF-8.
    EXPECT_EQ(helpTextFromBytes("Zapisz zmian\xC4\x99\r\n"), QStringLiteral("Zapisz zmianę\n"));
    // Not valid UTF-8: every byte is one ISO 8859-1 character.
    EXPECT_EQ(helpTextFromBytes("Caf\xE9\r\n"), QStringLiteral("Café\n"));
}

TEST(About, OpensOverADisabledMainWindowWithTheHelpOfTheCurrentLanguage)
{
    WindowHarness h;
    // Both help files exist. With no language chosen yet, the Polish captions and the text of
    // Korvelinp.inf are expected.
    writeFile(h.programPath + QStringLiteral("/Korvelinp.inf"), "Pierwsza\r\nDruga\r\nTrzecia\r\n");
    writeFile(h.programPath + QStringLiteral("/Korvelina.inf"), "First\r\n");
    MainWindow& form = h.start();
    form.show();

    openAbout(h);
    AboutWindow* about = form.aboutWindow();
    EXPECT_TRUE(about->isVisible());
    // While About is open, the main window stays disabled.
    EXPECT_FALSE(form.isEnabled());
    EXPECT_EQ(about->windowTitle(), QStringLiteral("O programie  Korvelin v1.6 SV"));
    auto* help = inAbout<QPlainTextEdit>(form, AboutControl::HelpText);
    // The help starts hidden, and each click of the Help button toggles it.
    EXPECT_TRUE(help->isHidden());
    EXPECT_EQ(help->toPlainText(), QStringLiteral("Pierwsza\nDruga\nTrzecia\n"));
    EXPECT_EQ(inAbout<QLabel>(form, AboutControl::SiteIntroLabel)->text(), QStringLiteral("Wersja specjalna dla"));

    inAbout<QToolButton>(form, AboutControl::HelpButton)->click();
    EXPECT_FALSE(help->isHidden());
    // Shown, the help text covers the description and the pictures.
    for (AboutControl covered : {AboutControl::DescriptionLabel, AboutControl::GamingGroupPicture,
                                  AboutControl::SitePicture, AboutControl::SiteBanner}) {
        auto* under = inAbout<QWidget>(form, covered);
        const QPoint middle = under->geometry().center();
        // The widget on top at the centre of each covered control must be the help box or one of
        // its children, such as its viewport.
        QWidget* top = about->childAt(middle);
        EXPECT_TRUE(top == help || help->isAncestorOf(top)) << covered;
    }
    inAbout<QToolButton>(form, AboutControl::HelpButton)->click();
    EXPECT_TRUE(help->isHidden());

    // The close button hides About and enables the main window again.
    inAbout<QToolButton>(form, AboutControl::CloseButton)->click();
    EXPECT_FALSE(about->isVisible());
    EXPECT_TRUE(form.isEnabled());
}

TEST(About, ThePlayerMayEnlargeItAndTheHelpGrowsWithIt)
{
    WindowHarness h;
    // Forty copies of one sentence give a help text long enough to fill the box.
    writeFile(h.programPath + QStringLiteral("/Korvelinp.inf"), QByteArray("A long line of help. ").repeated(40));
    MainWindow& form = h.start();
    form.show();
    openAbout(h);
    AboutWindow* about = form.aboutWindow();
    // The window opens at exactly its design size. The design-size geometries of the help and
    // author frame are taken once the help is shown.
    EXPECT_EQ(about->size(), AboutWindow::designSize());
    inAbout<QToolButton>(form, AboutControl::HelpButton)->click();
    auto* help = inAbout<QPlainTextEdit>(form, AboutControl::HelpText);
    const QRect helpAtDesign = help->geometry();
    auto* author = inAbout<QWidget>(form, AboutControl::AuthorFrame);
    const QRect authorAtDesign = author->geometry();

    const QSize extra(400, 260);
    // processEvents lets the resize reach the layout code before the geometries are read.
    about->resize(AboutWindow::designSize() + extra);
    QApplication::processEvents();

    // The help keeps its top-left corner and takes all the extra room, so 400 is added to its
    // width and 260 to its height. The author frame moves right by 200 and down by 260.
    EXPECT_EQ(help->geometry(), helpAtDesign.adjusted(0, 0, extra.width(), extra.height()));
    // The credits stay below the help, centred across.
    EXPECT_EQ(author->geometry(), authorAtDesign.translated(extra.width() / 2, extra.height()));
    // Every direct child except the side strip must lie wholly inside the enlarged window.
    for (const QWidget* child : about->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->objectName() != qs(objectNameOf(AboutControl::SideStrip)))
            EXPECT_TRUE(about->rect().contains(child->geometry())) << child->objectName().toStdString();
    }

    // A resize below the design size is refused: the window stays at designSize and the help goes
    // back to its design geometry.
    about->resize(AboutWindow::designSize() - QSize(100, 100));
    EXPECT_EQ(about->size(), AboutWindow::designSize()) << "never smaller than the design";
    EXPECT_EQ(help->geometry(), helpAtDesign);
}

TEST(About, FollowsALanguageSwitchAndReportsAMissingHelpFile)
{
    WindowHarness h;
    MainWindow& form = h.start();
    form.show();
    // Switches to English before About is first opened. No help files were written, so the help
    // box shows the not-found message for the English file.
    h.find<QRadioButton>(Control::EnglishOption)->click();

    openAbout(h);
    EXPECT_EQ(form.aboutWindow()->windowTitle(), QStringLiteral("About  Korvelin v1.6 SV"));
    EXPECT_EQ(inAbout<QLabel>(form, AboutControl::DescriptionLabel)->text(),
              QStringLiteral("The programme adds unstandard maps to menu ad Quake III Arena"));
    EXPECT_EQ(inAbout<QLabel>(form, AboutControl::SiteIntroLabel)->text(), QStringLiteral("Special Version for"));
    EXPECT_EQ(inAbout<QPlainTextEdit>(form, AboutControl::HelpText)->toPlainText(),
              QStringLiteral("Korvelina.inf - File not found"));
    // Its close box enables the main window as the close button does.
    form.aboutWindow()->close();
    EXPECT_TRUE(form.isEnabled());

    // Back in Polish, reopening looks for Korvelinp.inf and reports it missing in Polish.
    h.find<QRadioButton>(Control::PolishOption)->click();
    openAbout(h);
    EXPECT_EQ(inAbout<QPlainTextEdit>(form, AboutControl::HelpText)->toPlainText(),
              QStringLiteral("Korvelinp.inf - Pliku nie znaleziono"));
}

TEST(About, WithNoLanguageAppliedShowsTheFirstTextsAndReadsTheEnglishHelp)
{
    WindowHarness h;
    // Settings with which no language is applied, as the test's name has it. The captions then
    // show the Polish texts, but the help is read from the English file.
    h.setSettings("7\r\n");
    writeFile(h.programPath + QStringLiteral("/Korvelinp.inf"), "Polski\r\n");
    writeFile(h.programPath + QStringLiteral("/Korvelina.inf"), "English\r\n");
    MainWindow& form = h.start();
    openAbout(h);
    EXPECT_EQ(form.aboutWindow()->windowTitle(), QStringLiteral("O programie  Korvelin v1.6 SV"));
    EXPECT_EQ(inAbout<QLabel>(form, AboutControl::DescriptionLabel)->text(),
              QStringLiteral("Program dodaje niestandardowe mapy do menu w Quake III Arena"));
    EXPECT_EQ(inAbout<QPlainTextEdit>(form, AboutControl::HelpText)->toPlainText(), QStringLiteral("English\n"));
}

TEST(About, PicturesAndTheContactLabelOpenTheProjectsPages)
{
    WindowHarness h;
    MainWindow& form = h.start();
    openAbout(h);
    // The expected pages are built from the project's UTF-8 constants, and each is compared with
    // what the harness's URL opener received.
    const QString site = QString::fromUtf8(project::kSitePage.data(), static_cast<qsizetype>(project::kSitePage.size()));
    const QString home =
        QString::fromUtf8(project::kAuthorHomePage.data(), static_cast<qsizetype>(project::kAuthorHomePage.size()));
    const QString group =
        QString::fromUtf8(project::kGamingGroupPage.data(), static_cast<qsizetype>(project::kGamingGroupPage.size()));

    // The four clickable labels and their pages. SiteBanner and SitePicture share the site page.
    const struct {
        AboutControl control;
        QString page;
    } links[] = {{AboutControl::GamingGroupPicture, group},
                 {AboutControl::SiteBanner, site},
                 {AboutControl::SitePicture, site},
                 {AboutControl::HomePageLink, home}};
    for (const auto& link : links) {
        auto* target = inAbout<ClickableLabel>(form, link.control);
        // Each link shows the WhatsThis cursor as its hint.
        EXPECT_EQ(target->cursor().shape(), Qt::WhatsThisCursor) << link.control;
        // A full left click (a press, then a release at 2,2 inside the label) is sent straight to
        // the label without a real mouse.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), target->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), target->mapToGlobal(QPointF(2, 2)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
        ASSERT_FALSE(h.urls.opened.empty()) << link.control;
        EXPECT_EQ(h.urls.opened.back(), link.page) << link.control;
    }
    // Four clicks give four opened pages and no message box.
    EXPECT_EQ(h.urls.opened.size(), 4u);
    EXPECT_TRUE(h.dialogs.shown().empty());
    // Without a web browser each link names the page it could not open.
    h.urls.opens = false;
    for (const auto& link : links) {
        auto* target = inAbout<ClickableLabel>(form, link.control);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), target->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), target->mapToGlobal(QPointF(2, 2)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
        ASSERT_FALSE(h.dialogs.shown().empty()) << link.control;
        EXPECT_EQ(h.dialogs.shown().back().box.text,
                  QStringLiteral("Nie mogę otworzyć strony: ") + link.page + QStringLiteral("\nBrak przeglądarki internetowej."))
            << link.control;
    }
    // The two pictures also carry their page as the tooltip.
    EXPECT_EQ(inAbout<QWidget>(form, AboutControl::GamingGroupPicture)->toolTip(), group);
    EXPECT_EQ(inAbout<QWidget>(form, AboutControl::SitePicture)->toolTip(), site);
    // The site's name is no link.
    EXPECT_EQ(qobject_cast<ClickableLabel*>(inAbout<QLabel>(form, AboutControl::SiteNameLabel)), nullptr);
}

} // namespace
} // namespace korvelin::ui::testing
