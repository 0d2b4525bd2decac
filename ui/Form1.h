#pragma once
// The main window: the archive browser on the left, the toolbar, the map
// details, the picture panel, the game types and bots, and the language
// choice. Controls keep their numbered names, as C++ members and as Qt object
// names (Image3(0) is "Image3_0"); handlers bear the control's and the
// event's name.

#include "archive/EntryClassification.h"
#include "archive/ProgramFolder.h"
#include "launch/GameExecutable.h"
#include "model/Language.h"
#include "model/MapTable.h"
#include "ui/HandlerChains.h"
#include "ui/LanguageTexts.h"
#include "ui/QtOwnTexts.h"
#include "ui/QtPaths.h"

#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QRadioButton;
class QToolButton;

namespace korvelin {
struct LoadedArchive;
class ProcessStarter;
class WorkFolder;
} // namespace korvelin

namespace korvelin::ui {

class ChoiceList;
class ClickableLabel;
class Dialogs;
class DoctorWindow;
class DriveList;
class FileList;
class FolderList;
class Form2;
class UrlOpener;
class WorkFolderHooks;

struct Form1Options {
    // The folder the archive browser is pointed at during startup.
    QString defaultGameFolder;
    // The screen the window is placed on and tested against; empty: the
    // primary screen's geometry.
    std::function<QRect()> screenGeometry;
    // The private work folder; null: none (nothing is unpacked or saved).
    WorkFolderHooks* workFolder = nullptr;
    // What the search for the game's executable reads; empty: this process's.
    std::optional<LaunchEnvironment> launchEnvironment;
};

enum class StartupOutcome { ShowWindow, EndProgram };

class Form1 : public QWidget {
    Q_OBJECT
public:
    // Design sizes: client area 9570 x 8160 twips, outer size 9690 x 8565.
    static constexpr int kDesignOuterWidthTw = 9690;
    static constexpr int kDesignOuterHeightTw = 8565;

    // `starter` starts the game (Command10); tests give one that records.
    Form1(ProgramFolder programFolder, Dialogs& dialogs, UrlOpener& urls, ProcessStarter& starter,
          Form1Options options = {});
    ~Form1() override;

    // --- Startup, size, exit (main window) ---
    // Runs once before the window is shown; EndProgram means the window must
    // not be shown and the program ends.
    StartupOutcome Form_Load();
    void Form_Resize();
    void Command3_Click(); // exit
    void Form_Unload();    // the window closes
    void Command5_Click(); // About
    void CommandDoctor_Click(); // the folder doctor for the archive list's folder

    // --- Archive browser ---
    void Drive1_Change();
    void Dir1_Change();
    void File1_PathChange();
    void Combo2_Click();
    void Option3_Click();
    void Option4_Click();
    void List8_Click();
    void List1_Click();

    // --- Map details ---
    void Combo1_Click();
    void Text3_LostFocus();
    void Text4_LostFocus();
    void List2_Click(QListWidgetItem* item);
    void List3_Click(QListWidgetItem* item);
    void Command7_Click();
    void Check1_Click();
    void Check2_Click();
    void CzyscMapInfo();
    void CzyscTryb();
    void CzyscBoty();
    void CzyscListy();

    // --- Toolbar: the archive, the picture browser, the game ---
    void Command1_Click();  // save
    void Command2_Click();  // change picture: opens the picture browser
    void Command4_Click();  // accept the picture
    void Command6_Click();  // cancel the picture
    void Command9_Click();  // open the picture
    void Command10_Click(); // start the game
    void Command11_Click(); // set not visible

    // --- Pictures ---
    // Shows the level shot at `position` of List5.
    void PokazObraz(std::size_t position);
    void File2_Click();
    void Dir2_Change();
    void Drive2_Change();
    void Image1_DblClick();

    // --- Language ---
    void Option1_Click();
    void Option2_Click();
    // The interface language: Option1 selected is Polish, Option2 English,
    // neither None.
    Language language() const;

    // --- Window-wide data ---
    MapTable& mapTable() { return m_mapTable; }
    const MapTable& mapTable() const { return m_mapTable; }
    // The loaded archive's entry lists and in-map names; never shown.
    EntryLists& entryLists() { return m_lists; }
    const EntryLists& entryLists() const { return m_lists; }
    const std::vector<std::string>& inMapNames() const { return m_inMapNames; }
    // The long name given to a map without a script (the hidden Text2).
    const QString& noNameText() const { return Text2; }
    bool filterPass() const { return FilterPass; }
    const ProgramFolder& programFolder() const { return m_programFolder; }
    // The About window, once it has been opened.
    Form2* aboutWindow() const { return m_about.get(); }
    // The folder doctor's window, once it has been opened.
    DoctorWindow* doctorWindow() const { return m_doctor.get(); }
    // The map the details panel shows, the chosen item of Combo1.
    std::optional<std::size_t> chosenMap() const;
    // The archive the last load read, as the engine describes it now; null
    // when no archive is loaded.
    const LoadedArchive* loadedArchive() const { return m_loaded.get(); }
    // The picture browser is open in the archive browser's place.
    bool pictureBrowserOpen() const { return m_browserOpen; }
    // A load, a filter walk, a save or a hide is running.
    bool busy() const { return m_busyDepth > 0; }

    // Applies a long-name or frag-limit edit not yet in the map table to the
    // map that was shown while it was typed, once. Every handler that reads
    // the table or changes the archive or the chosen map calls it first.
    void applyPendingEdits();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Layout (Form1Layout.cpp)
    void buildControls();
    void buildToolbar();
    void buildDoctorButton();
    void buildBrowser();
    void buildLanguageChoice();
    void buildDetails();
    void buildPicturePanel();
    void buildTypesAndBots();
    void buildTitle();
    void wireHandlers();
    void applyInitialTexts();
    // Label15 and Label13 share the picture frame's top edge.
    void keepPictureNoticesApart();

    // Startup (Form1Startup.cpp)
    QRect screenGeometry() const;
    QSize frameExtra() const;
    void placeWindow();
    void endProgram();

    // Browser (Form1Browser.cpp)
    void resetPanels();
    void disableArchiveButtons();
    void showDefaultPicture();
    void refreshArchiveCount();
    enum class FilterChoice { All, Visible, NotVisible };
    // The choice Combo2 shows, recognised by its text; empty when it shows none.
    std::optional<FilterChoice> filterChoice() const;
    void loadSelectedArchive();
    void runFilterWalk(FilterChoice choice);

    // Archive (Form1Archive.cpp)
    std::filesystem::path selectedArchivePath() const;
    // The entry lists and in-map names take what the engine read.
    void keepEntryLists();
    // After a load that found no map or could not read the archive.
    void endLoadWithoutMaps();
    // Image3(0) and Image3(1) follow whether the loaded archive counts as visible.
    void showVisibilityMarks(bool shown);
    // Command11: enabled exactly when a map is chosen, the picture browser is
    // closed, no picture accepted with OK awaits its save, and the chosen map
    // counts as visible.
    void updateHideButton();
    // No archive is loaded any more (a folder, filter or language change).
    void forgetLoadedArchive();
    const WorkFolder* workFolder() const;
    QString loadedFileName() const;
    // Each map's long name as Save hands it to the script writer.
    std::vector<std::string> longNamesToWrite() const;
    // One box naming each map whose long name will show "?" in the game.
    void warnOfQuestionMarks(const std::vector<std::string>& longNames);

    // While a load, a walk, a save or a hide runs the browser, the language
    // choice, the details and the toolbar take no input, and a request to
    // close the window waits until the work ends.
    class BusyScope {
    public:
        explicit BusyScope(Form1& form);
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        Form1& m_form;
    };
    void beginBusy();
    void endBusy();

    // Pictures (Form1Pictures.cpp)
    // Loads `path` into the picture area; false, changing nothing, when the
    // file cannot be shown.
    bool showPictureFile(const QString& path);
    // A picture path as the map table holds it, as a path on disk: a level
    // shot from the archive lies in the work folder.
    QString picturePathOnDisk(const std::string& picture) const;
    // Whether the picture is a TGA level shot unpacked from the archive: only
    // those go to the converter.
    bool isLevelShotTga(const std::string& picture) const;
    void setPictureKind(const QString& kind);
    // Picture2 takes the picture shown, and the kind label's text with it.
    void keepShownPicture();
    // Cancel: the kept picture and its kind come back.
    void showKeptPicture();
    void closePictureBrowser();
    void updateOkButton();
    // The file selected in File2 (its full path); empty when none.
    QString selectedPictureFile() const;
    bool archiveLoaded() const;

    // Details (Form1Details.cpp)
    void pictureStep(std::size_t map);
    void readInMapNames();
    void applyLongNameEdit();
    void applyFragLimitEdit();

    // Language (Form1Language.cpp)
    void switchLanguage(Language language);
    void applySwitchedText(std::string_view control, TextProperty property, const QString& text);

    ProgramFolder m_programFolder;
    Dialogs& m_dialogs;
    UrlOpener& m_urls;
    ProcessStarter& m_starter;
    Form1Options m_options;
    ClickHandlers m_chains;
    QtOwnTexts m_qtTexts; // Yes and No of the message boxes in the chosen language

    MapTable m_mapTable;
    EntryLists m_lists;
    std::vector<std::string> m_inMapNames;
    QString Text2;            // long name of a map without a script
    QPixmap Picture1;         // the default picture
    QPixmap Picture2;         // the picture put back after a picture choice
    QString m_keptKind;       // Label13's text for Picture2; empty: hidden
    bool FilterPass = false;  // true only while the filter walks the archive list
    std::optional<std::size_t> m_shownMap; // the map whose details the boxes show
    QString m_aboutCaption;     // the About window's texts in the current language
    QString m_aboutDescription;
    std::unique_ptr<Form2> m_about;
    std::unique_ptr<DoctorWindow> m_doctor;
    bool m_unloaded = false;

    std::unique_ptr<LoadedArchive> m_loaded; // the archive the last load read
    bool m_browserOpen = false;              // the picture browser shows
    bool m_pictureAwaitingSave = false;      // a picture accepted with OK, not yet saved
    int m_busyDepth = 0;
    bool m_closeWaiting = false;             // a close request waits for the work to end

    // Toolbar
    QFrame* Frame6 = nullptr;
    QToolButton* Command10 = nullptr;
    QToolButton* Command11 = nullptr;
    QToolButton* Command9 = nullptr;
    QToolButton* Command2 = nullptr;
    QToolButton* Command6 = nullptr;
    QToolButton* Command4 = nullptr;
    QToolButton* Command1 = nullptr;
    QToolButton* Command5 = nullptr;
    QToolButton* Command3 = nullptr;
    // Outside the toolbar's frame, where the design leaves room: right of
    // the title's second line, above the picture panel.
    QToolButton* CommandDoctor = nullptr;

    // Archive browser
    QFrame* Frame3 = nullptr;
    DriveList* Drive1 = nullptr;
    DriveList* Drive2 = nullptr;
    FolderList* Dir1 = nullptr;
    FolderList* Dir2 = nullptr;
    FileList* File1 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label17 = nullptr;
    ChoiceList* List1 = nullptr;
    FileList* File2 = nullptr;
    ChoiceList* List8 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* Combo2 = nullptr;
    QRadioButton* Option3 = nullptr;
    QRadioButton* Option4 = nullptr;

    // Language choice
    QFrame* Frame5 = nullptr;
    QRadioButton* Option2 = nullptr;
    QRadioButton* Option1 = nullptr;

    // Map details
    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* Combo1 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Image3_0 = nullptr;
    QLabel* Image3_1 = nullptr;
    QCheckBox* Check2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QToolButton* Command7 = nullptr;
    QCheckBox* Check1 = nullptr;
    QLineEdit* Text5 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Text4 = nullptr;
    QLabel* Label11 = nullptr;
    QLineEdit* Text1 = nullptr;

    // Picture panel
    QGroupBox* Frame2 = nullptr;
    ClickableLabel* Image1 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label13 = nullptr;

    // Game types and bots
    QFrame* Frame7 = nullptr;
    QListWidget* List3 = nullptr;
    QListWidget* List2 = nullptr;

    // Title
    QLabel* Label2 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label18 = nullptr;
    QLabel* Label16 = nullptr;
};

} // namespace korvelin::ui
