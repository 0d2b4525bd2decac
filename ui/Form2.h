#pragma once
// The About window: what the tool is for, the credits, the help text of the
// current language and links to the project's web pages. The main window
// disables itself while this window is open.

#include "archive/ProgramFolder.h"
#include "model/Language.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace korvelin::ui {

class ClickableLabel;
class UrlOpener;

class Form2 : public QWidget {
    Q_OBJECT
public:
    Form2(ProgramFolder programFolder, UrlOpener& urls);

    // What the window shows each time it opens.
    struct Opening {
        QString caption;     // the current language's caption, or the initial one
        QString description; // Label1
        QString siteIntro;   // the main window's Label18, copied into Label3
        Language language;   // picks the help file and its missing-file text
    };

    // The steps of each opening; the caller shows the window afterwards.
    void Form_Load(const Opening& opening);

    // Texts a language switch sets while the window exists.
    void setLanguageTexts(const QString& caption, const QString& description);

    void Command1_Click(); // close
    void Command2_Click(); // show or hide the help text
    void Image2_Click();   // the gaming group's page
    void Image3_Click();   // the site's page
    void Image4_Click();   // the site's page
    void Label2_Click();   // the author's home page

signals:
    // The window has closed, by its close button or its close box.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();

    ProgramFolder m_programFolder;
    UrlOpener& m_urls;

    ClickableLabel* Image1 = nullptr;
    ClickableLabel* Image2 = nullptr;
    ClickableLabel* Image3 = nullptr;
    ClickableLabel* Image4 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label5 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label4 = nullptr;
    ClickableLabel* Label2 = nullptr;
    QToolButton* Command2 = nullptr;
    QToolButton* Command1 = nullptr;
};

} // namespace korvelin::ui
