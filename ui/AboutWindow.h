#pragma once
// The About window: what the tool is for, the credits, the help text of the
// current language and links to the project's web pages. The main window
// disables itself while this window is open. The player may enlarge it
// beyond its design size, and the help text grows with it.
//
// Its controls and their object names are AboutControl's (Controls.h);
// members are named for the control's role, handlers for what they do.

#include "archive/ProgramFolder.h"
#include "model/Language.h"
#include "ui/GrowingPlaces.h"

#include <QWidget>

#include <string_view>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace korvelin::ui {

enum class AboutControl;
enum class Picture;
class ClickableLabel;
class Dialogs;
class UrlOpener;

class AboutWindow : public QWidget {
    Q_OBJECT
public:
    // A link that cannot be opened is told through `dialogs`.
    AboutWindow(ProgramFolder programFolder, UrlOpener& urls, Dialogs& dialogs);

    // What the window shows each time it opens.
    struct Opening {
        QString caption;     // the current language's caption, or the initial one
        QString description; // what the tool is for
        QString siteIntro;   // the main window's introduction of the site's name
        Language language;   // picks the help file and its missing-file text
    };

    // The steps of each opening; the caller shows the window afterwards.
    void open(const Opening& opening);

    // Texts a language switch sets while the window exists.
    void setLanguageTexts(const QString& caption, const QString& description);

    void onCloseClicked();
    void onHelpClicked(); // shows or hides the help text
    void onGamingGroupPictureClicked(); // the gaming group's page
    void onSiteBannerClicked();         // the site's page
    void onSitePictureClicked();        // the site's page
    void onHomePageLinkClicked();       // the author's home page

    // The size the design drew it at, and the least the player may make it.
    static QSize designSize();

signals:
    // The window has closed, by its close button or its close box.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void buildPictures();
    void buildTexts();
    void buildAuthorFrame();
    // A picture `kind` at `design`, following `follow` (GrowingPlaces).
    ClickableLabel* picture(AboutControl control, QRect design, Picture kind, int follow);
    void openPage(std::string_view page);

    ProgramFolder m_programFolder;
    UrlOpener& m_urls;
    Dialogs& m_dialogs;
    Language m_language = Language::None; // as the last opening gave it
    GrowingPlaces m_places;

    ClickableLabel* m_sideStrip = nullptr;
    ClickableLabel* m_gamingGroupPicture = nullptr;
    ClickableLabel* m_siteBanner = nullptr;
    ClickableLabel* m_sitePicture = nullptr;
    QPlainTextEdit* m_helpText = nullptr;
    QLabel* m_descriptionLabel = nullptr;
    QLabel* m_siteIntroLabel = nullptr;
    QLabel* m_siteNameLabel = nullptr;
    QGroupBox* m_authorFrame = nullptr;
    QLabel* m_authorCreditLabel = nullptr;
    ClickableLabel* m_homePageLink = nullptr;
    QToolButton* m_helpButton = nullptr;
    QToolButton* m_closeButton = nullptr;
};

} // namespace korvelin::ui
