// The games found on this machine: the games window, a game's folder
// opened in the archive browser, and the install folder the player names
// for games whose install was not found.

#include "ui/MainWindow.h"

#include "archive/InstallOfFolder.h"
#include "archive/SettingsFile.h"
#include "games/GameFinder.h"
#include "ui/BrowserLists.h"
#include "ui/Dialogs.h"
#include "ui/GamesWindow.h"
#include "ui/Messages.h"
#include "ui/Twips.h"

#include <QFileInfo>

#include <algorithm>

namespace korvelin::ui {

void MainWindow::onGamesClicked()
{
    applyPendingEdits();
    setEnabled(false);
    if (m_games == nullptr) {
        m_games = std::make_unique<GamesWindow>();
        connect(m_games.get(), &GamesWindow::closed, this, [this] {
            setEnabled(true);
            activateWindow();
            setFocus(Qt::OtherFocusReason);
        });
        // The folder opens once the games window is closed, so that a
        // question about unsaved edits is asked over this window.
        connect(m_games.get(), &GamesWindow::folderChosen, this, [this](const QString& folder, const QString& id) {
            m_games->close();
            openGameFolder(folder, id);
        });
        connect(m_games.get(), &GamesWindow::installNamed, this, &MainWindow::useNamedInstall);
    }
    listGames();
    // Wide enough for every column, within the screen.
    const QRect screen = screenGeometry();
    m_games->resize(std::min(std::max(m_games->listWidth() + px(600), px(7200)), screen.width() - px(600)),
                    std::min(px(3600), screen.height() - px(600)));
    showAboveThisWindow(*m_games);
}

void MainWindow::listGames()
{
    m_games->open(findGames(GameEnvironment::fromProcess()), fsPath(m_archiveFolderList->path()),
                  m_session.namedInstall(), language());
}

void MainWindow::openGameFolder(const QString& folder, const QString& gameId)
{
    m_archiveFolderList->setPath(folder);
    if (QFileInfo(m_archiveFolderList->path()).canonicalFilePath() != QFileInfo(folder).canonicalFilePath())
        return; // left where it was: the player kept unsaved edits
    const SettingsFile settings(m_programFolder.settingsFile());
    GameSettings game = settings.readGame();
    game.gameId = gameId.toStdString();
    if (!settings.write(game))
        m_dialogs.tell(gameSettingNotKeptMessage(language(), qtPath(settings.path())));
}

void MainWindow::useNamedInstall(const QString& base)
{
    const std::optional<std::filesystem::path> named =
        base.isEmpty() ? std::nullopt : installBaseNamed(fsPath(base));
    if (!base.isEmpty() && !named) {
        m_dialogs.tell(installWithoutPacksMessage(language(), base));
        listGames(); // the install named before stays
        return;
    }
    m_session.setNamedInstall(named);
    listGames();
    // The bots and the folder's reading follow the install from now on.
    m_botsFolder.reset();
    useGameBotsOfFolder();
    const SettingsFile settings(m_programFolder.settingsFile());
    GameSettings game = settings.readGame();
    game.install = named;
    if (!settings.write(game))
        m_dialogs.tell(gameSettingNotKeptMessage(language(), qtPath(settings.path())));
}

} // namespace korvelin::ui
