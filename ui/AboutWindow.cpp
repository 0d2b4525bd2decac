/*
 * Builds every control of the About window once, in the constructor. Each control is registered
 * with m_places under a design rectangle and flags that say how it follows the window's size, and
 * resizeEvent reapplies those places against designSize. open() refills what changes per opening:
 * the caption and description, the site introduction, and the help text read from the language's
 * help file. Clicks on the pictures and the link all go through openPage, which falls back to
 * telling the page's address through the dialogs. closeEvent reports each close through the closed
 * signal.
 */
#include "ui/AboutWindow.h"

#include "model/ProjectInfo.h"
#include "ui/ClickableLabel.h"
#include "ui/Dialogs.h"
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

// The same text serves as tooltip and as URL, so the tooltip shows exactly the page a click opens.
QString address(std::string_view page)
{
    return qs(page);
}


} // namespace

AboutWindow::AboutWindow(ProgramFolder programFolder, UrlOpener& urls, Dialogs& dialogs)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint)
    , m_programFolder(std::move(programFolder))
    , m_urls(urls)
    , m_dialogs(dialogs)
{
    setObjectName(qs(objectNameOf(AboutControl::Window)));
    build();
}

QSize AboutWindow::designSize()
{
    // This is the initial and minimum size, and the reference that resizeEvent scales every design
    // rectangle against.
    return QSize(px(6450), px(3585));
}

void AboutWindow::build()
{
    // The help is read in a larger window: it takes what the player adds,
    // the rest keeps its place, centred across, the lines below the
    // pictures following the bottom edge.
    setMinimumSize(designSize());
    resize(designSize());
    // This is only the initial caption; open replaces it through setLanguageTexts with the
    // opening's caption.
    setWindowTitle(switchedText(AboutControl::Window).text(Language::Polish));
    setWindowIcon(pictureIcon(Picture::WindowIcon));
    setFont(dialogFont());

    // The help text is the one control that grows in both directions. It starts hidden, and only
    // the help button shows it.
    m_helpText = m_places.place(new QPlainTextEdit(this), AboutControl::HelpText, rectTw(600, 0, 5830, 2355),
                                GrowingPlaces::Wider | GrowingPlaces::Taller);
    m_helpText->setReadOnly(true);
    m_helpText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_helpText->hide();
    buildPictures();
    buildTexts();
    buildAuthorFrame();
    // Shown, the help text covers the pictures and the description, which
    // were made after it.
    m_helpText->raise();
}

ClickableLabel* AboutWindow::picture(AboutControl control, QRect design, Picture kind, int follow)
{
    auto* image = m_places.place(new ClickableLabel(this), control, design, follow);
    image->setScaledContents(true);
    // The pixmap is made at the design size; scaled contents let it stretch when GrowingPlaces
    // enlarges the label.
    image->setPixmap(picturePixmap(kind, design.size()));
    return image;
}

void AboutWindow::buildPictures()
{
    // The side strip follows only the height, so it stays at the left edge and lengthens with the
    // window.
    m_sideStrip = picture(AboutControl::SideStrip, rectTw(0, 0, 600, 3600), Picture::AboutStrip, GrowingPlaces::Taller);

    // The pictures follow the middle, so they keep their size and move to stay centred across a
    // wider window.
    const int centred = GrowingPlaces::WithMiddle;
    m_gamingGroupPicture =
        picture(AboutControl::GamingGroupPicture, rectTw(600, 0, 2940, 1980), Picture::AboutGroup, centred);
    m_gamingGroupPicture->setCursor(Qt::WhatsThisCursor);
    m_gamingGroupPicture->setToolTip(address(project::kGamingGroupPage));
    connect(m_gamingGroupPicture, &ClickableLabel::clicked, this, &AboutWindow::onGamingGroupPictureClicked);

    m_sitePicture = picture(AboutControl::SitePicture, rectTw(3540, 0, 2895, 1425), Picture::AboutSite, centred);
    m_sitePicture->setCursor(Qt::WhatsThisCursor);
    m_sitePicture->setToolTip(address(project::kSitePage));
    connect(m_sitePicture, &ClickableLabel::clicked, this, &AboutWindow::onSitePictureClicked);

    m_siteBanner =
        picture(AboutControl::SiteBanner, rectTw(3540, 1425, 2895, 555), Picture::AboutSiteBanner, centred);
    m_siteBanner->setCursor(Qt::WhatsThisCursor);
    m_siteBanner->setToolTip(address(project::kSitePage));
    connect(m_siteBanner, &ClickableLabel::clicked, this, &AboutWindow::onSiteBannerClicked);
}

void AboutWindow::buildTexts()
{
    // The labels below the pictures follow both the middle and the bottom, so they stay centred
    // and keep their distance from the bottom edge.
    const int centredBelow = GrowingPlaces::WithMiddle | GrowingPlaces::WithBottom;
    m_descriptionLabel = m_places.place(new QLabel(this), AboutControl::DescriptionLabel,
                                        rectTw(1080, 2080, 4725, 195), centredBelow | GrowingPlaces::OwnSize);
    m_descriptionLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_descriptionLabel->setText(switchedText(AboutControl::DescriptionLabel).text(Language::Polish));
    // adjustSize fits the label to its text; setLanguageTexts repeats this whenever the
    // description changes.
    m_descriptionLabel->adjustSize();

    m_siteIntroLabel = m_places.place(new QLabel(this), AboutControl::SiteIntroLabel, rectTw(1440, 2400, 1575, 255),
                                      centredBelow);
    m_siteIntroLabel->setText(switchedText(Control::SiteIntroLabel).text(Language::Polish));

    m_siteNameLabel = m_places.place(new QLabel(this), AboutControl::SiteNameLabel, rectTw(3120, 2400, 2535, 255),
                                     centredBelow);
    // The site's name stays fixed in every language; only the introduction before it is set per
    // opening.
    m_siteNameLabel->setText(QStringLiteral("Brennvik Quake 3 Unofficial Page"));
    QFont underlined = namedFont(DesignFamily::MsSansSerif, 8.25);
    underlined.setUnderline(true);
    m_siteNameLabel->setFont(underlined);
}

void AboutWindow::buildAuthorFrame()
{
    // Its controls keep their places inside it.
    m_authorFrame = m_places.place(new QGroupBox(QStringLiteral("Autor"), this), AboutControl::AuthorFrame,
                                   rectTw(720, 2640, 5655, 855), GrowingPlaces::WithMiddle | GrowingPlaces::WithBottom);

    m_authorCreditLabel =
        placed(new QLabel(m_authorFrame), AboutControl::AuthorCreditLabel, rectTw(120, 360, 2775, 255));
    m_authorCreditLabel->setText(qs(project::kAuthorCredit));
    m_authorCreditLabel->setFont(namedFont(DesignFamily::MsSansSerif, 8.25, true));

    m_homePageLink = placed(new ClickableLabel(m_authorFrame), AboutControl::HomePageLink, rectTw(120, 600, 3195, 195));
    m_homePageLink->setText(address(project::kAuthorHomePage));
    m_homePageLink->setCursor(Qt::WhatsThisCursor);
    m_homePageLink->setToolTip(address(project::kAuthorHomePage));
    connect(m_homePageLink, &ClickableLabel::clicked, this, &AboutWindow::onHomePageLinkClicked);

    m_helpButton = placed(new QToolButton(m_authorFrame), AboutControl::HelpButton, rectTw(3960, 180, 735, 615));
    m_helpButton->setIcon(pictureIcon(Picture::Help));
    m_helpButton->setIconSize(QSize(32, 32));
    connect(m_helpButton, &QToolButton::clicked, this, &AboutWindow::onHelpClicked);

    m_closeButton = placed(new QToolButton(m_authorFrame), AboutControl::CloseButton, rectTw(4800, 180, 735, 615));
    m_closeButton->setIcon(pictureIcon(Picture::Close));
    m_closeButton->setIconSize(QSize(32, 32));
    connect(m_closeButton, &QToolButton::clicked, this, &AboutWindow::onCloseClicked);
}

// Each opening starts with the help hidden and cleared. If the help file cannot be found or read,
// the language's missing-file text is shown instead.
void AboutWindow::open(const Opening& opening)
{
    setLanguageTexts(opening.caption, opening.description);

    m_helpText->hide();
    m_helpText->clear();

    const bool polish = polishByPolishOption(opening.language);
    const char* helpName = polish ? "Korvelinp.inf" : "Korvelina.inf";
    std::optional<QString> help;
    // Either step may yield nothing: no path for the file, or no text from reading it. Both cases
    // end in the fallback text.
    if (const auto path = m_programFolder.helpFile(helpName))
        help = readHelpText(*path);
    m_helpText->setPlainText(help ? *help : helpFileMissingText(opening.language));

    m_siteIntroLabel->setText(opening.siteIntro);
    // Stored so that openPage can tell a failure in the language of the last opening.
    m_language = opening.language;
}

void AboutWindow::openPage(std::string_view page)
{
    // A page that cannot be opened (no web browser) is named, so the player
    // can open it by hand.
    if (!m_urls.openUrl(QUrl(address(page))))
        m_dialogs.tell(cannotOpenPageMessage(m_language, address(page)));
}

// A language switch can change the description's length, so the label is fitted to the new text
// again.
void AboutWindow::setLanguageTexts(const QString& caption, const QString& description)
{
    setWindowTitle(caption);
    m_descriptionLabel->setText(description);
    m_descriptionLabel->adjustSize();
}

void AboutWindow::onCloseClicked()
{
    close();
}

void AboutWindow::onHelpClicked()
{
    // The same button both shows and hides the help; shown, it lies above the pictures because
    // build raised it.
    m_helpText->setHidden(!m_helpText->isHidden());
}

void AboutWindow::onGamingGroupPictureClicked()
{
    openPage(project::kGamingGroupPage);
}

void AboutWindow::onSiteBannerClicked()
{
    openPage(project::kSitePage);
}

void AboutWindow::onSitePictureClicked()
{
    openPage(project::kSitePage);
}

void AboutWindow::onHomePageLinkClicked()
{
    openPage(project::kAuthorHomePage);
}

// The base handler runs first. Then every registered control is moved from its design rectangle by
// the ratio of the current size to the design size.
void AboutWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_places.apply(size(), designSize());
}

// The close is always accepted. The close button arrives here too through close(), so closed is
// emitted once for either way of closing.
void AboutWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closed();
}

} // namespace korvelin::ui
