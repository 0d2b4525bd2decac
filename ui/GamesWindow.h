#pragma once
// The games found on this machine (games/GameFinder.h), each with the
// folder it keeps the player's packs in and its install: one click opens a
// game's folder in the archive browser, and where no install was found the
// player names the install's base folder, which the doctor, Korvelin's own
// pack, the bots and Start then read.

#include "games/FoundGame.h"
#include "model/Language.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace korvelin::ui {

class GamesWindow : public QWidget {
    Q_OBJECT
public:
    GamesWindow();

    // Lists `games` in `language`, the one holding `shownFolder` chosen (else
    // the first with a folder); `namedInstall` is the install folder the
    // player named before, if any.
    void open(std::vector<FoundGame> games, const std::filesystem::path& shownFolder,
              const std::optional<std::filesystem::path>& namedInstall, Language language);
    void setLanguage(Language language);
    // How the player picks a folder; tests give their own. The default asks
    // with the system's folder dialog. An empty path: nothing picked.
    void setFolderPicker(std::function<std::filesystem::path()> pick) { m_pickFolder = std::move(pick); }

    // Opens the chosen game's folder (the row's double click does too).
    void onOpenClicked();
    // Asks for the install's base folder and keeps it.
    void onInstallClicked();
    // Forgets the named install folder.
    void onForgetInstallClicked();

signals:
    // The window has closed, by its Close button or its close box.
    void closed();
    // The player chose the folder of the game `gameId`.
    void folderChosen(const QString& folder, const QString& gameId);
    // The player named (or, empty, forgot) the install's base folder.
    void installNamed(const QString& base);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void fillList();
    void showTexts();
    std::optional<std::filesystem::path> chosenFolder() const;
    void chooseFirstRow();

public:
    // The width that shows every column whole.
    int listWidth() const;

private:

    std::vector<FoundGame> m_games;
    std::filesystem::path m_shownFolder;
    std::optional<std::filesystem::path> m_namedInstall;
    Language m_language = Language::Polish;
    std::function<std::filesystem::path()> m_pickFolder;
    QLabel* m_introLabel = nullptr;
    QTreeWidget* m_gameList = nullptr;
    QLabel* m_installLabel = nullptr;
    QPushButton* m_openButton = nullptr;
    QPushButton* m_installButton = nullptr;
    QPushButton* m_forgetInstallButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};

// The name a game is shown by: "OpenArena", "Quake III Arena (Steam)".
QString gameTitle(const FoundGame& game, Language language);

} // namespace korvelin::ui
