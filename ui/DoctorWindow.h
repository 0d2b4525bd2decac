#pragma once
// The folder doctor's report: what in the folder shown breaks the game's
// menus, one row per problem with its pack and map, and a Fix button that
// mends every problem Korvelin can mend, pack by pack, then reads the folder
// again. In a folder with Korvelin's own pack, Fix brings the own pack up to
// date instead; where the maps cannot all reach the game's lists otherwise,
// the window offers to build one. A pack that cannot be mended is listed with the reason; the others
// go on. Separate from the main window, which disables itself while this
// one is open. The reading and the mending are the engine's (FolderDoctor.h,
// FolderFix.h); this window only shows them. The player may enlarge it
// beyond its design size, and the list grows with it. Its controls and their
// object names are DoctorControl's (Controls.h).

#include "files/FileOutcome.h"
#include "archive/FolderDoctor.h"
#include "model/Language.h"
#include "ui/GrowingPlaces.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace korvelin::ui {

enum class BeforeFix { NothingWritten, Written, Stop };

class DoctorWindow : public QWidget {
    Q_OBJECT
public:
    DoctorWindow();

    // Reads `folder` (with `base`, the game's install folder as --base
    // names it) and lists what is wrong in `language`. Shown while it
    // reads, the window tells how many packs are read; Close stops the
    // reading and closes it.
    void open(const std::filesystem::path& folder, const std::optional<std::filesystem::path>& base,
              Language language);
    // Texts a language switch sets while the window exists.
    void setLanguage(Language language);
    // Runs when Fix (or the own pack button) is pressed, before anything is
    // planned: Written, the folder is read again first; Stop, nothing is done.
    void setBeforeFix(std::function<BeforeFix()> beforeFix) { m_beforeFix = std::move(beforeFix); }

    void onFixClicked();
    void onCloseClicked();
    // Builds Korvelin's own pack (offered when the folder's maps cannot all
    // reach the game's lists otherwise), then reads the folder again.
    void onOwnPackClicked();

    // What the last reading found, and the packs the last Fix could not mend.
    const std::vector<FolderProblem>& problems() const { return m_problems; }
    const std::vector<std::pair<std::string, FileOutcome>>& failedPacks() const { return m_failed; }
    // Whether the last Fix changed at least one pack.
    bool mendedSomething() const { return m_mended; }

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
    void readFolder();
    void showReport();
    void showTexts();
    // Fix in a folder with an own pack, and the own pack button: the own
    // pack built or brought up to date, the map packs left as they are.
    void mendThroughOwnPack();
    void showOwnPackOffer();
    // Runs the step before Fix; false when Fix must not run.
    bool readyToFix();

    std::filesystem::path m_folder;
    std::optional<std::filesystem::path> m_base;
    Language m_language = Language::Polish;
    FolderReading m_reading;
    std::vector<FolderProblem> m_problems;
    std::vector<std::pair<std::string, FileOutcome>> m_failed;
    bool m_mended = false;
    bool m_ownPackOffered = false;
    bool m_readingNow = false;
    std::stop_source m_stopReading;
    std::function<BeforeFix()> m_beforeFix;
    GrowingPlaces m_places;

    QLabel* m_folderLabel = nullptr;
    QTreeWidget* m_problemList = nullptr;
    QLabel* m_summaryLabel = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QPushButton* m_fixButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QPushButton* m_ownPackButton = nullptr;
    QLabel* m_ownPackNote = nullptr;
};

} // namespace korvelin::ui
