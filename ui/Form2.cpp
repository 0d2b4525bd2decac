/*
 * Builds the About window once, with every child widget at a fixed spot given in twips, and links
 * its pictures, author label and buttons to click handlers. Form1 creates it on first use, calls
 * Form_Load before each showing to set the caption, description, site line and help text for the
 * current language, and calls setLanguageTexts on a language switch. Clicks on the links open
 * pages through the shared UrlOpener. Closing emits closed, which Form1 uses to enable itself
 * again.
 */
#include "ui/Form2.h"

#include "model/ProjectInfo.h"
#include "ui/ClickableLabel.h"
#include "ui/Fonts.h"
#include "ui/HelpText.h"
#include "ui/LanguageTexts.h"
#include "ui/Messages.h"
#include "ui/Pictures.h"
#include "ui/Twips.h"
#include "ui/UrlOpener.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QToolButton>

namespace korvelin::ui {

namespace {

// The page constant as a QString, used for link text, tooltips and the URL that is opened.
QString address(std::string_view page)
{
    return qs(page);
}

// Shared by every link handler; whether the opener succeeded is discarded.
void openPage(UrlOpener& urls, std::string_view page)
{
    // The About window reports nothing when a page cannot be opened.
    (void)urls.openUrl(QUrl(address(page)));
}

// Sets the object name and geometry and returns the same pointer, so a widget can be created,
// placed and stored in one expression.
template <typename Widget>
Widget* named(Widget* widget, const char* name, QRect geometry)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

// The pixmap is rendered at the label's own size, and scaled contents keep it filling the label.
ClickableLabel* picture(QWidget* parent, const char* name, QRect geometry, Picture kind)
{
    auto* image = named(new ClickableLabel(parent), name, geometry);
    image->setScaledContents(true);
    image->setPixmap(picturePixmap(kind, geometry.size()));
    return image;
}

} // namespace

// Dialog flags give a title bar, system menu and close box with no minimise or maximise buttons.
Form2::Form2(ProgramFolder programFolder, UrlOpener& urls)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint)
    , m_programFolder(std::move(programFolder))
    , m_urls(urls)
{
    setObjectName(QStringLiteral("Form2"));
    build();
}

void Form2::build()
{
    // A fixed size, so the twip layout below never has to reflow.
    setFixedSize(px(6450), px(3585));
    // Only the first-built text; Form_Load replaces it with the opening's caption.
    setWindowTitle(switchedText(kAboutCaption).text(Language::Polish));
    setWindowIcon(pictureIcon(Picture::WindowIcon));
    setFont(dialogFont());

    Image1 = picture(this, "Image1", rectTw(0, 0, 600, 3600), Picture::AboutStrip);

    Image2 = picture(this, "Image2", rectTw(600, 0, 2940, 1980), Picture::AboutGroup);
    Image2->setCursor(Qt::WhatsThisCursor);
    Image2->setToolTip(address(project::kGamingGroupPage));
    connect(Image2, &ClickableLabel::clicked, this, &Form2::Image2_Click);

    Image4 = picture(this, "Image4", rectTw(3540, 0, 2895, 1425), Picture::AboutSite);
    Image4->setCursor(Qt::WhatsThisCursor);
    Image4->setToolTip(address(project::kSitePage));
    connect(Image4, &ClickableLabel::clicked, this, &Form2::Image4_Click);

    Image3 = picture(this, "Image3", rectTw(3540, 1425, 2895, 555), Picture::AboutSiteBanner);
    Image3->setCursor(Qt::WhatsThisCursor);
    Image3->setToolTip(address(project::kSitePage));
    connect(Image3, &ClickableLabel::clicked, this, &Form2::Image3_Click);

    // Shares its area with Image2 and Image4 and stays hidden until Command2 toggles it.
    Text1 = named(new QPlainTextEdit(this), "Text1", rectTw(600, 0, 5830, 2355));
    Text1->setReadOnly(true);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->hide();

    Label1 = named(new QLabel(this), "Label1", rectTw(1080, 2080, 4725, 195));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setText(switchedText(kAboutDescription).text(Language::Polish));
    // Resized to fit the text; setLanguageTexts repeats this because a translated description can
    // have a different length.
    Label1->adjustSize();

    Label3 = named(new QLabel(this), "Label3", rectTw(1440, 2400, 1575, 255));
    // Form_Load overwrites this with the main window's Label18 text.
    Label3->setText(switchedText("Label18").text(Language::Polish));

    Label5 = named(new QLabel(this), "Label5", rectTw(3120, 2400, 2535, 255));
    Label5->setText(QStringLiteral("Brennvik Quake 3 Unofficial Page"));
    QFont underlined = namedFont("MS Sans Serif", 8.25);
    underlined.setUnderline(true);
    Label5->setFont(underlined);

    Frame1 = named(new QGroupBox(QStringLiteral("Autor"), this), "Frame1", rectTw(720, 2640, 5655, 855));

    Label4 = named(new QLabel(Frame1), "Label4", rectTw(120, 360, 2775, 255));
    Label4->setText(qs(project::kAuthorCredit));
    Label4->setFont(namedFont("MS Sans Serif", 8.25, true));

    Label2 = named(new ClickableLabel(Frame1), "Label2", rectTw(120, 600, 3195, 195));
    Label2->setText(address(project::kAuthorHomePage));
    Label2->setCursor(Qt::WhatsThisCursor);
    Label2->setToolTip(address(project::kAuthorHomePage));
    connect(Label2, &ClickableLabel::clicked, this, &Form2::Label2_Click);

    Command2 = named(new QToolButton(Frame1), "Command2", rectTw(3960, 180, 735, 615));
    Command2->setIcon(pictureIcon(Picture::Help));
    Command2->setIconSize(QSize(32, 32));
    connect(Command2, &QToolButton::clicked, this, &Form2::Command2_Click);

    Command1 = named(new QToolButton(Frame1), "Command1", rectTw(4800, 180, 735, 615));
    Command1->setIcon(pictureIcon(Picture::Close));
    Command1->setIconSize(QSize(32, 32));
    connect(Command1, &QToolButton::clicked, this, &Form2::Command1_Click);

    // Shown, the help text covers the pictures and the description, which
    // were made after it.
    Text1->raise();
}

void Form2::Form_Load(const Opening& opening)
{
    setLanguageTexts(opening.caption, opening.description);

    // Each opening starts with the help hidden and without the previous language's text.
    Text1->hide();
    Text1->clear();

    const bool polish = polishByPolishOption(opening.language);
    const char* helpName = polish ? "Korvelinp.inf" : "Korvelina.inf";
    std::optional<QString> help;
    // If no path comes back or the file cannot be read, the missing-file text in the opening's
    // language is shown instead.
    if (const auto path = m_programFolder.helpFile(helpName))
        help = readHelpText(*path);
    Text1->setPlainText(help ? *help : helpFileMissingText(opening.language));

    Label3->setText(opening.siteIntro);
}

void Form2::setLanguageTexts(const QString& caption, const QString& description)
{
    setWindowTitle(caption);
    Label1->setText(description);
    Label1->adjustSize();
}

void Form2::Command1_Click()
{
    close();
}

void Form2::Command2_Click()
{
    // Toggles on each click, so a second click uncovers the pictures again.
    Text1->setHidden(!Text1->isHidden());
}

void Form2::Image2_Click()
{
    openPage(m_urls, project::kGamingGroupPage);
}

void Form2::Image3_Click()
{
    openPage(m_urls, project::kSitePage);
}

// Image3 and Image4 both lead to the site's page.
void Form2::Image4_Click()
{
    openPage(m_urls, project::kSitePage);
}

void Form2::Label2_Click()
{
    openPage(m_urls, project::kAuthorHomePage);
}

// Without WA_DeleteOnClose, closing only hides the window, so Form1 can reuse the same object on
// the next opening.
void Form2::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closed();
}

} // namespace korvelin::ui
