#pragma once
// The main window: the archive browser on the left, the toolbar, the map
// details, the picture panel, the game types and bots, and the language
// choice.
//
// Its controls and their object names are Control's (Controls.h); members
// are named for the control's role, handlers for what they do, and
// wireHandlers (MainWindowLayout.cpp) shows which handler each control runs.
//
// The window keeps widgets; what it keeps between its handlers, and the
// rules it follows with it, are its WindowSession's.

#include "archive/EntryClassification.h"
#include "archive/ProgramFolder.h"
#include "launch/GameExecutable.h"
#include "model/Language.h"
#include "model/MapTable.h"
#include "ui/HandlerChains.h"
#include "ui/LanguageTexts.h"
#include "ui/QtOwnTexts.h"
#include "ui/QtPaths.h"
#include "ui/WindowSession.h"

#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFileSystemWatcher;
class QTimer;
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
class GamesWindow;
class DriveList;
class FileList;
class FolderList;
class AboutWindow;
class UrlOpener;
class WorkFolderHooks;

struct MainWindowOptions {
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

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // Design sizes: client area 9570 x 8160 twips, outer size 9690 x 8565.
    static constexpr int kDesignOuterWidthTw = 9690;
    static constexpr int kDesignOuterHeightTw = 8565;

    // `starter` starts the game; tests give one that records.
    MainWindow(ProgramFolder programFolder, Dialogs& dialogs, UrlOpener& urls, ProcessStarter& starter,
          MainWindowOptions options = {});
    ~MainWindow() override;

    // --- Startup, size, exit (main window) ---
    // Runs once before the window is shown; EndProgram means the window must
    // not be shown and the program ends.
    StartupOutcome start();
    // Keeps the window's size within the design's limits.
    void keepSizeWithinLimits();
    void onExitClicked();
    // The window closes: pending edits land, the work folder is emptied and
    // the other windows close.
    void cleanUpOnClose();
    void onAboutClicked();
    // The folder doctor for the archive list's folder.
    void onDoctorClicked();
    // The games found on this machine (MainWindowGames.cpp): one opens its
    // folder; the install folder named there is kept in the settings.
    void onGamesClicked();
    void openGameFolder(const QString& folder, const QString& gameId);
    void useNamedInstall(const QString& base);
    // The games window lists the games found now, with the install named.
    void listGames();

    // --- Archive browser ---
    void onArchiveDriveChanged();
    void onArchiveFolderChanged();
    // Lists the archives of the browser's folder.
    void fillArchiveList();
    // The folder shown changed on disk: the archive list shows its packs
    // now, the chosen one still chosen; nothing loaded is dropped. While a
    // filter's result shows, it stays as the filter left it.
    void refreshArchiveListFromDisk();
    void onFilterChosen();
    void showFileNames();
    void showLongNames();
    // A long name chosen loads the archive at the same position.
    void onLongNameChosen();
    void onArchiveChosen();

    // --- Map details ---
    void onMapChosen();
    void onLongNameEditLeft();
    void onFragLimitEditLeft();
    void onBotToggled(QListWidgetItem* item);
    void onGameTypeToggled(QListWidgetItem* item);
    void onPasteInMapNameClicked();
    void onInMapNameToggled();
    void keepLongNameCheckGreyed();
    void clearMapDetails();
    void clearGameTypes();
    void clearBots();
    void fillBotList(std::optional<std::size_t> map);
    void useBotChoices(BotChoices choices);
    void useGameBotsOfFolder();
    void clearLists();

    // --- Toolbar: the archive, the picture browser, the game ---
    void onSaveClicked();
    void onChangePictureClicked(); // opens the picture browser
    void onAcceptPictureClicked();
    void onCancelPictureClicked();
    void onOpenPictureClicked();
    void onStartClicked();
    void onHideClicked(); // sets the chosen map not visible, or shows a hidden one again

    // --- Pictures ---
    // Shows the loaded archive's level shot at `position` of its level-shot entries.
    void showLevelShot(std::size_t position);
    void onPictureFileChosen();
    void onPictureFolderChanged();
    void onPictureDriveChanged();
    void onPictureDoubleClicked();

    // --- Language ---
    void onPolishChosen();
    void onEnglishChosen();
    // The interface language: the Polish option selected is Polish, the
    // English one English, neither None.
    Language language() const;

    // --- Window-wide data ---
    // What the window keeps between its handlers, and its rules.
    const WindowSession& session() const { return m_session; }
    MapTable& mapTable() { return m_session.mapTable(); }
    const MapTable& mapTable() const { return m_session.mapTable(); }
    // The loaded archive's entry lists and in-map names; never shown.
    EntryLists& entryLists() { return m_session.entryLists(); }
    const EntryLists& entryLists() const { return m_session.entryLists(); }
    const std::vector<std::string>& inMapNames() const { return m_session.inMapNames(); }
    // The long name given to a map without a script.
    const QString& noNameText() const { return m_noNameText; }
    // True only while the filter walks the archive list.
    bool filterRunning() const { return m_session.filterRunning(); }
    const ProgramFolder& programFolder() const { return m_programFolder; }
    // The About window, once it has been opened.
    AboutWindow* aboutWindow() const { return m_about.get(); }
    // The folder doctor's window, once it has been opened.
    DoctorWindow* doctorWindow() const { return m_doctor.get(); }
    GamesWindow* gamesWindow() const { return m_games.get(); }
    // The map the details panel shows, the chosen item of the map choice.
    std::optional<std::size_t> chosenMap() const;
    // The archive the last load read, as the engine describes it now; null
    // when no archive is loaded.
    const LoadedArchive* loadedArchive() const { return m_session.loadedArchive(); }
    // The picture browser is open in the archive browser's place.
    bool pictureBrowserOpen() const { return m_session.pictureBrowserOpen(); }
    // A load, a filter walk, a save or a hide is running.
    bool busy() const { return m_session.busy(); }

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
    // Layout (MainWindowLayout.cpp)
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
    // The arenas notice and the picture's kind share the picture frame's top edge.
    void keepPictureNoticesApart();

    // Startup (MainWindowStartup.cpp)
    QRect screenGeometry() const;
    QSize frameExtra() const;
    void placeWindow();
    // Shows the About or doctor window centred on the screen, kept above
    // this one and out of the task bar.
    void showAboveThisWindow(QWidget& window);
    void endProgram();

    // Browser (MainWindowBrowser.cpp)
    // Nothing of the archive shown before stays: the default picture, empty
    // details, types and bots, no maps, marks or notices, no archive loaded.
    void showNoArchive();
    void disableArchiveButtons();
    void showDefaultPicture();
    void refreshArchiveCount();
    enum class FilterChoice { All, Visible, NotVisible };
    // The choice the filter shows, recognised by its text; empty when it shows none.
    std::optional<FilterChoice> filterChoice() const;
    void loadSelectedArchive();
    void runFilterWalk(FilterChoice choice);

    // Archive (MainWindowArchive.cpp)
    std::filesystem::path selectedArchivePath() const;
    // After a load that found no map or could not read the archive.
    void endLoadWithoutMaps();
    // The archive list marks the packs a load could not read: they stay
    // listed, so the rows do not shift under the mouse.
    void markUnreadablePacks();
    // Korvelin's own pack stays listed, shown as Korvelin's.
    void markOwnPack();
    // The folder watcher follows the archive list's folder.
    void watchArchiveFolder();
    // The visibility marks follow whether the loaded archive counts as visible.
    void showVisibilityMarks(bool shown);
    // The hide button follows the session's rule: it hides the map shown,
    // or brings back one Korvelin hid.
    void updateHideButton();
    // Its tooltip: Hide's, or that of showing the map again.
    void showHideButtonFace(bool showAgain);
    // Builds Korvelin's own pack for the loaded archive's folder; false,
    // told, when it cannot be written.
    bool buildOwnPack();
    // The own pack's name shows while edits go there.
    void showOwnPackLabel();
    // After a save or a hide: what the player hears (where it went, the maps
    // the own pack could not hold).
    void tellDone(bool hidden);
    const WorkFolder* workFolder() const;
    QString loadedFileName() const;
    // One box naming, map by map, each character of a long name that the
    // script will hold otherwise ("?" or a space); when a name holds letters
    // beyond ASCII with close ASCII forms it asks whether to write those
    // instead, and Yes puts them into `longNames`.
    void offerAsciiLetters(std::vector<std::string>& longNames);
    // The hide button's other face: asks, then brings `map`, which Korvelin
    // hid, back into the menus, and reports.
    void showMapAgain(std::size_t map);
    // Save's work after its question: writes the table into the archive and
    // reports. True when the archive was written.
    bool saveIntoArchive(const std::vector<std::string>& toWrite);

    // Pending edits (MainWindowPendingEdits.cpp)
    // Every handler that drops the loaded archive's details holds one while
    // it runs. The outermost asks, once, whether to save the edits not yet
    // written: Yes saves, No drops them, and the handler goes on; Cancel
    // (or a save that wrote nothing) keeps them, and the handler puts the
    // player's choice back and drops nothing. The handlers it runs inside
    // itself ask nothing more.
    class EditsQuestion {
    public:
        explicit EditsQuestion(MainWindow& form);
        ~EditsQuestion();
        EditsQuestion(const EditsQuestion&) = delete;
        EditsQuestion& operator=(const EditsQuestion&) = delete;

        // The edits stay: the handler changes nothing but its own control.
        bool cancelled() const;

    private:
        MainWindow& m_form;
    };
    enum class EditsOutcome {
        NoneToAsk, // nothing edited, or a question runs already
        Saved,     // Yes, and the archive was written
        Dropped,   // No
        Kept,      // Cancel, or Yes and nothing written: the edits stay
    };
    // Asks as above when no question runs already.
    EditsOutcome offerToSaveEdits();
    // After a cancelled question, the controls the player changed show the
    // loaded archive again: its row, its folder and drive, the filter and
    // the language as they were.
    void chooseLoadedArchiveAgain();
    void showFolderOfLoadedArchive();
    void showFilterAsApplied();
    void showLanguageAsApplied();

    // While a load, a walk, a save or a hide runs the browser, the language
    // choice, the details and the toolbar take no input, and a request to
    // close the window waits until the work ends.
    class BusyScope {
    public:
        explicit BusyScope(MainWindow& form);
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        MainWindow& m_form;
    };
    void enableFrames(bool enabled);
    void beginBusy();
    void endBusy();

    // Pictures (MainWindowPictures.cpp)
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
    // The picture shown is kept, and the kind label's text with it.
    void keepShownPicture();
    // Cancel: the kept picture and its kind come back.
    void showKeptPicture();
    void closePictureBrowser();
    void updateOkButton();
    // The file selected in the picture browser (its full path); empty when none.
    QString selectedPictureFile() const;
    // The picture of `map` as the table holds it: a TGA level shot through
    // its BMP twin, a picture that cannot be shown as the default one.
    void showMapPicture(std::size_t map);

    // Details (MainWindowDetails.cpp)
    void readInMapNames();
    // The chosen map's state in the menus, in the current language.
    void showMapState();
    void applyLongNameEdit();
    void applyFragLimitEdit();

    // Language (MainWindowLanguage.cpp)
    void switchLanguage(Language language);
    void applySwitchedText(TextTarget target, TextProperty property, const QString& text);

    ProgramFolder m_programFolder;
    Dialogs& m_dialogs;
    UrlOpener& m_urls;
    ProcessStarter& m_starter;
    MainWindowOptions m_options;
    ClickHandlers m_chains;
    QtOwnTexts m_qtTexts; // Yes and No of the message boxes in the chosen language

    WindowSession m_session;
    int m_filterApplied = -1;                  // the filter choice the archive list follows
    Language m_languageApplied = Language::None; // the language the texts are in
    std::optional<QString> m_botsFolder; // the folder whose game bots the bot list holds
    QString m_noNameText;       // long name of a map without a script
    QPixmap m_defaultPicture;
    QPixmap m_keptPicture;      // the picture put back after a picture choice
    QString m_keptKind;         // the kind label's text for m_keptPicture; empty: hidden
    QString m_aboutCaption;     // the About window's texts in the current language
    QString m_aboutDescription;
    std::unique_ptr<AboutWindow> m_about;
    std::unique_ptr<DoctorWindow> m_doctor;
    std::unique_ptr<GamesWindow> m_games;

    QFileSystemWatcher* m_folderWatcher = nullptr; // the archive list's folder
    QTimer* m_folderRefresh = nullptr;             // one refresh for a burst of changes
    QStringList m_unreadablePacks;           // names in the archive list's folder a load could not read

    // Toolbar
    QFrame* m_toolbar = nullptr;
    QToolButton* m_startButton = nullptr;
    QToolButton* m_hideButton = nullptr;
    QToolButton* m_openPictureButton = nullptr;
    QToolButton* m_changePictureButton = nullptr;
    QToolButton* m_cancelPictureButton = nullptr;
    QToolButton* m_acceptPictureButton = nullptr;
    QToolButton* m_saveButton = nullptr;
    QToolButton* m_aboutButton = nullptr;
    QToolButton* m_exitButton = nullptr;
    // Outside the toolbar's frame, where the design leaves room: right of
    // the title's second line, above the picture panel.
    QToolButton* m_doctorButton = nullptr;
    QToolButton* m_gamesButton = nullptr;

    // Archive browser
    QFrame* m_browserFrame = nullptr;
    DriveList* m_archiveDriveList = nullptr;
    DriveList* m_pictureDriveList = nullptr;
    FolderList* m_archiveFolderList = nullptr;
    FolderList* m_pictureFolderList = nullptr;
    FileList* m_archiveFileList = nullptr;
    QLabel* m_fileKindLabel = nullptr;
    QLabel* m_archiveCountCaption = nullptr;
    QLabel* m_archiveCountLabel = nullptr;
    ChoiceList* m_archiveList = nullptr;
    FileList* m_pictureFileList = nullptr;
    ChoiceList* m_visibleArchiveList = nullptr;
    QLabel* m_filterCaption = nullptr;
    QComboBox* m_filterChoice = nullptr;
    QRadioButton* m_fileNamesOption = nullptr;
    QRadioButton* m_longNamesOption = nullptr;

    // Language choice
    QFrame* m_languageFrame = nullptr;
    QRadioButton* m_englishOption = nullptr;
    QRadioButton* m_polishOption = nullptr;

    // Map details
    QGroupBox* m_detailsFrame = nullptr;
    QLabel* m_mapCaption = nullptr;
    QComboBox* m_mapChoice = nullptr;
    QLabel* m_visibleCaption = nullptr;
    // On the frame's top edge: whether the game's menus list the chosen map,
    // or Korvelin hid it (the marks beside it are the whole pack's).
    QLabel* m_mapStateLabel = nullptr;
    QLabel* m_firstVisibleMark = nullptr;
    QLabel* m_secondVisibleMark = nullptr;
    QCheckBox* m_longNameCheck = nullptr;
    QLineEdit* m_longNameEdit = nullptr;
    QToolButton* m_pasteInMapNameButton = nullptr;
    QCheckBox* m_inMapNameCheck = nullptr;
    QLineEdit* m_inMapNameEdit = nullptr;
    QLabel* m_fragLimitCaption = nullptr;
    QLineEdit* m_fragLimitEdit = nullptr;
    QLabel* m_mapCountCaption = nullptr;
    QLineEdit* m_mapCountBox = nullptr;
    QLabel* m_ownPackLabel = nullptr;

    // Picture panel
    QGroupBox* m_pictureFrame = nullptr;
    ClickableLabel* m_pictureView = nullptr;
    QLabel* m_arenasFileNotice = nullptr;
    QLabel* m_pictureKindLabel = nullptr;

    // Game types and bots
    QFrame* m_typesAndBotsFrame = nullptr;
    QListWidget* m_gameTypeList = nullptr;
    QListWidget* m_botList = nullptr;

    // Title
    QLabel* m_titleLabel = nullptr;
    QLabel* m_editionLabel = nullptr;
    QLabel* m_siteIntroLabel = nullptr;
    QLabel* m_siteNameLabel = nullptr;
};

} // namespace korvelin::ui
