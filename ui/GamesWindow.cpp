/*
 * Shows the games found on this machine in a three-column list (title, install, packs folder) and
 * reports the player's choices by signals. The constructor builds the widgets once, and each
 * open() or setLanguage() then rebuilds the rows and every text from the stored games, shown
 * folder, named install and language. Each row keeps its game's index in m_games, which the
 * selection, the Open button and folderChosen use to get back to the game. Naming or forgetting an
 * install changes m_namedInstall, refreshes the texts and emits installNamed.
 */
#include "ui/GamesWindow.h"

#include "games/GameChoice.h"
#include "ui/QtPaths.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>
#include <string_view>

namespace korvelin::ui {

namespace {

// Column indexes in display order. The header labels in showTexts are given in this same order.
enum Column { GameColumn, InstallColumn, FolderColumn };

// Every language other than English gets the Polish text.
bool polish(Language language)
{
    return language != Language::English;
}

QString text(Language language, const char* pl, const char* en)
{
    return QString::fromUtf8(polish(language) ? pl : en);
}

struct GameName {
    std::string_view id;
    const char* pl;
    const char* en;
};

// Looked up by id in gameTitle. Both "openarena" and "openarena-engine" show as "OpenArena", so
// two such rows look alike.
constexpr std::array kGameNames = {
    GameName{"ioquake3", "ioquake3 (Quake III Arena)", "ioquake3 (Quake III Arena)"},
    GameName{"quake3e", "Quake3e", "Quake3e"},
    GameName{"openarena", "OpenArena", "OpenArena"},
    GameName{"openarena-engine", "OpenArena", "OpenArena"},
    GameName{"openarena-server", "OpenArena (serwer)", "OpenArena (server)"},
    GameName{"quake3-server", "Quake III Arena (serwer)", "Quake III Arena (server)"},
    GameName{"ioquake3-flatpak", "ioquake3 (Flatpak)", "ioquake3 (Flatpak)"},
    GameName{"openarena-flatpak", "OpenArena (Flatpak)", "OpenArena (Flatpak)"},
    GameName{"steam-quake3", "Quake III Arena (Steam)", "Quake III Arena (Steam)"},
};

// The game a row of the list stands for: its index in the games listed.
std::size_t gameIndexOf(const QTreeWidgetItem& item)
{
    // fillList stores this index in the game column's UserRole when it creates the row.
    return static_cast<std::size_t>(item.data(GameColumn, Qt::UserRole).toULongLong());
}

QString installText(const FoundGame& game, Language language)
{
    // A found install shows its path in both languages. Only a missing one is translated.
    if (game.install)
        return qtPath(*game.install);
    return text(language, "nie znaleziono", "not found");
}

} // namespace

// Linear scan where the first matching id wins. For example, "steam-quake3" in English gives
// "Quake III Arena (Steam)", and an id missing from the table, such as "foo", shows as "foo" in
// either language.
QString gameTitle(const FoundGame& game, Language language)
{
    for (const GameName& name : kGameNames) {
        if (name.id == game.id)
            return text(language, name.pl, name.en);
    }
    return QString::fromStdString(game.id);
}

// With no parent this is its own top-level dialog window, with a title bar, system menu, close box
// and maximize box.
GamesWindow::GamesWindow()
    : QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                           | Qt::WindowMaximizeButtonHint)
{
    setObjectName(QStringLiteral("GamesWindow"));
    // The default picker reads m_language when it runs, so the dialog title follows the latest
    // language. A cancelled dialog gives an empty path, which onInstallClicked treats as nothing
    // picked.
    m_pickFolder = [this] {
        const QString chosen = QFileDialog::getExistingDirectory(
            this, text(m_language, "Folder bazowy instalacji gry", "The game install's base folder"));
        return chosen.isEmpty() ? std::filesystem::path() : fsPath(chosen);
    };
    // The widgets must exist before open() or setLanguage(), because fillList and showTexts use
    // them without checking for null.
    build();
}

void GamesWindow::build()
{
    auto* layout = new QVBoxLayout(this);
    m_introLabel = new QLabel(this);
    m_introLabel->setObjectName(QStringLiteral("m_introLabel"));
    m_introLabel->setWordWrap(true);
    layout->addWidget(m_introLabel);

    m_gameList = new QTreeWidget(this);
    m_gameList->setObjectName(QStringLiteral("m_gameList"));
    m_gameList->setColumnCount(3);
    m_gameList->setRootIsDecorated(false);
    m_gameList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_gameList->header()->setStretchLastSection(true);
    layout->addWidget(m_gameList, 1);
    // A double click opens the same way the Open button does, so a row with no folder does
    // nothing.
    connect(m_gameList, &QTreeWidget::itemDoubleClicked, this, [this] { onOpenClicked(); });
    // Open is usable only while the current row's game has a packs folder.
    connect(m_gameList, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_openButton->setEnabled(chosenFolder().has_value()); });

    m_installLabel = new QLabel(this);
    m_installLabel->setObjectName(QStringLiteral("m_installLabel"));
    m_installLabel->setWordWrap(true);
    // Plain text, so a path is shown literally and never read as rich text.
    m_installLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_installLabel);

    auto* buttons = new QHBoxLayout;
    // Buttons are added to the row in call order. The stretch after Forget pushes Close to the
    // right end.
    const auto button = [this, buttons](const char* name) {
        auto* made = new QPushButton(this);
        made->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(made);
        return made;
    };
    m_openButton = button("m_openButton");
    m_installButton = button("m_installButton");
    m_forgetInstallButton = button("m_forgetInstallButton");
    buttons->addStretch(1);
    m_closeButton = button("m_closeButton");
    layout->addLayout(buttons);
    connect(m_openButton, &QPushButton::clicked, this, &GamesWindow::onOpenClicked);
    connect(m_installButton, &QPushButton::clicked, this, &GamesWindow::onInstallClicked);
    connect(m_forgetInstallButton, &QPushButton::clicked, this, &GamesWindow::onForgetInstallClicked);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    // Escape goes through close() like the Close button, so closeEvent still emits closed.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void GamesWindow::open(std::vector<FoundGame> games, const std::filesystem::path& shownFolder,
                       const std::optional<std::filesystem::path>& namedInstall, Language language)
{
    // Replaces all earlier state. shownFolder matters only to chooseFirstRow, when picking the row
    // to select.
    m_games = std::move(games);
    m_shownFolder = shownFolder;
    m_namedInstall = namedInstall;
    m_language = language;
    fillList();
    showTexts();
}

void GamesWindow::setLanguage(Language language)
{
    m_language = language;
    // Rebuilding the rows also clears the player's selection, which chooseFirstRow then sets again
    // by its own rule.
    fillList();
    showTexts();
}

void GamesWindow::fillList()
{
    m_gameList->clear();
    // Rows follow m_games order, and each row records its index g.
    for (std::size_t g = 0; g < m_games.size(); ++g) {
        const FoundGame& game = m_games[g];
        const std::optional<std::filesystem::path> folder = playersFolderOf(game);
        auto* item = new QTreeWidgetItem(m_gameList);
        item->setText(GameColumn, gameTitle(game, m_language));
        // With no packs folder yet, the row shows the game's home with a "not there yet" note.
        item->setText(FolderColumn, folder ? qtPath(*folder)
                                           : qtPath(game.home) + text(m_language, " (jeszcze nie ma)", " (not there yet)"));
        item->setText(InstallColumn, installText(game, m_language));
        item->setData(GameColumn, Qt::UserRole, static_cast<qulonglong>(g));
    }
    // Widths are fitted after every row exists, so listWidth can add up whole columns.
    for (int column : {GameColumn, InstallColumn, FolderColumn})
        m_gameList->resizeColumnToContents(column);
    chooseFirstRow();
    // Sets Open's state directly, whether or not choosing a row raised a selection signal.
    m_openButton->setEnabled(chosenFolder().has_value());
}

void GamesWindow::showTexts()
{
    setWindowTitle(text(m_language, "Gry na tym komputerze", "Games on this computer"));
    // The intro changes depending on whether any game was found.
    m_introLabel->setText(m_games.empty()
                              ? text(m_language, "Nie znalazłem żadnej gry z Quake III ani OpenArena.",
                                     "No Quake III or OpenArena game was found.")
                              : text(m_language, "Wybierz grę, by otworzyć folder, w którym trzyma Twoje paczki.",
                                     "Choose a game to open the folder it keeps your packs in."));
    m_gameList->setHeaderLabels({text(m_language, "Gra", "Game"), text(m_language, "Instalacja", "Install"),
                                 text(m_language, "Folder paczek", "Packs folder")});
    m_installLabel->setText(
        m_namedInstall ? text(m_language, "Wskazany folder instalacji (dla gier bez znalezionej instalacji): %1",
                              "Install folder named (for games whose install was not found): %1")
                             .arg(qtPath(*m_namedInstall))
                       : text(m_language, "Gdy instalacji gry nie znaleziono, wskaż jej folder bazowy (np. baseq3).",
                              "Where a game's install was not found, name its base folder (such as baseq3)."));
    m_openButton->setText(text(m_language, "Otwórz folder", "Open the folder"));
    m_installButton->setText(text(m_language, "Wskaż instalację…", "Name the install…"));
    m_forgetInstallButton->setText(text(m_language, "Zapomnij instalację", "Forget the install"));
    // Forget is usable only while an install is named. Both install handlers rerun showTexts to
    // update this.
    m_forgetInstallButton->setEnabled(m_namedInstall.has_value());
    m_closeButton->setText(text(m_language, "Zamknij", "Close"));
}

void GamesWindow::chooseFirstRow()
{
    // Prefers the row of the game holding the shown folder, matched by both id and home, since one
    // id may appear with different homes. Otherwise it takes the first row with a packs folder.
    // For rows A (no folder), B (folder) and C (holder), C wins; without a holder, B wins. With
    // neither, no row becomes current.
    const std::optional<FoundGame> holder = gameHoldingFolder(m_games, m_shownFolder);
    QTreeWidgetItem* first = nullptr;
    for (int row = 0; row < m_gameList->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = m_gameList->topLevelItem(row);
        const FoundGame& game = m_games[gameIndexOf(*item)];
        if (holder && holder->id == game.id && holder->home == game.home) {
            first = item;
            break;
        }
        if (first == nullptr && playersFolderOf(game))
            first = item;
    }
    if (first != nullptr)
        m_gameList->setCurrentItem(first);
}

int GamesWindow::listWidth() const
{
    int width = 0;
    for (int column = 0; column < m_gameList->columnCount(); ++column)
        width += m_gameList->columnWidth(column);
    // The frame is counted on both sides. For columns 120, 200 and 150 with a frame of 1, this
    // gives 472.
    return width + 2 * m_gameList->frameWidth();
}

std::optional<std::filesystem::path> GamesWindow::chosenFolder() const
{
    const QTreeWidgetItem* item = m_gameList->currentItem();
    // No current row gives no folder. A current row whose game has no packs folder also gives
    // none.
    if (item == nullptr)
        return std::nullopt;
    return playersFolderOf(m_games[gameIndexOf(*item)]);
}

void GamesWindow::closeEvent(QCloseEvent* event)
{
    // The base handler runs first, then closed is emitted for every close, whether by button,
    // Escape or close box.
    QWidget::closeEvent(event);
    emit closed();
}

void GamesWindow::onOpenClicked()
{
    const std::optional<std::filesystem::path> folder = chosenFolder();
    // For example, a double click on a "not there yet" row stops here.
    if (!folder)
        return;
    // currentItem is not null here, because chosenFolder returned a folder.
    emit folderChosen(qtPath(*folder), QString::fromStdString(m_games[gameIndexOf(*m_gameList->currentItem())].id));
}

void GamesWindow::onInstallClicked()
{
    const std::filesystem::path picked = m_pickFolder();
    // A cancelled pick changes nothing and emits nothing.
    if (picked.empty())
        return;
    // Keeps the folder, updates the install label and Forget button, then reports the path.
    m_namedInstall = picked;
    showTexts();
    emit installNamed(qtPath(picked));
}

void GamesWindow::onForgetInstallClicked()
{
    m_namedInstall.reset();
    showTexts();
    // An empty string tells receivers the install was forgotten rather than named.
    emit installNamed(QString());
}

} // namespace korvelin::ui
