// The loaded archive on the controls: the load sequence, Save, Set not
// visible, the in-map names, and the game start. The engine reads and
// changes the archive; the window mirrors what it reports.

#include "ui/MainWindow.h"

#include "archive/ArchiveLoader.h"
#include "archive/ArchiveSaver.h"
#include "archive/EngineMessages.h"
#include "archive/EngineZone.h"
#include "archive/GameBots.h"
#include "archive/InstallOfFolder.h"
#include "archive/OwnPack.h"
#include "archive/OwnPackFile.h"
#include "archive/OwnPackRecord.h"
#include "archive/OwnPackMessages.h"
#include "archive/WorkFolder.h"
#include "launch/GameLaunch.h"
#include "launch/GameStart.h"
#include "launch/LaunchMessages.h"
#include "model/ScriptText.h"
#include "ui/BrowserLists.h"
#include "ui/Captions.h"
#include "ui/ChoiceList.h"
#include "ui/ClickableLabel.h"
#include "ui/Dialogs.h"
#include "ui/Messages.h"
#include "ui/WorkFolderHooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QGroupBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QStyle>

#include <algorithm>

namespace korvelin::ui {

namespace {

// Marks the archive list's row of Korvelin's own pack.
constexpr int kOwnPackRole = Qt::UserRole + 1;

} // namespace

// --- Busy ------------------------------------------------------------------

MainWindow::BusyScope::BusyScope(MainWindow& form)
    : m_form(form)
{
    m_form.beginBusy();
}

MainWindow::BusyScope::~BusyScope()
{
    m_form.endBusy();
}

// The game's own bots of the folder the archive list shows (read once per
// folder), else the roster: the bot list and a new block's bot follow them.
void MainWindow::useGameBotsOfFolder()
{
    const QString folder = m_archiveFolderList->path();
    if (m_botsFolder == folder)
        return;
    m_botsFolder = folder;
    useBotChoices(readGameBotChoices(fsPath(folder), m_session.installFor(fsPath(folder))));
}

void MainWindow::beginBusy()
{
    if (!m_session.beginBusy())
        return;
    enableFrames(false);
}

// A frame that is disabled disables what it holds; each control keeps its
// own state and shows it again when the frame is enabled.
void MainWindow::enableFrames(bool enabled)
{
    for (QWidget* frame :
         std::initializer_list<QWidget*>{m_browserFrame, m_languageFrame, m_detailsFrame, m_toolbar, m_doctorButton})
        frame->setEnabled(enabled);
}

void MainWindow::endBusy()
{
    if (!m_session.endBusy())
        return;
    enableFrames(true);
    if (m_session.takeWaitingClose())
        QTimer::singleShot(0, this, [this] { close(); });
}

// --- Shared ----------------------------------------------------------------

const WorkFolder* MainWindow::workFolder() const
{
    return m_options.workFolder != nullptr ? m_options.workFolder->folder() : nullptr;
}

QString MainWindow::loadedFileName() const
{
    const LoadedArchive* loaded = m_session.loadedArchive();
    return loaded != nullptr ? QString::fromStdString(loaded->fileName()) : QString();
}

std::filesystem::path MainWindow::selectedArchivePath() const
{
    const QListWidgetItem* item = m_archiveList->currentItem();
    const QString name = item != nullptr ? item->text() : QString();
    return fsPath(QDir(m_archiveFolderList->path()).filePath(name));
}

void MainWindow::showVisibilityMarks(bool shown)
{
    m_firstVisibleMark->setVisible(shown);
    m_secondVisibleMark->setVisible(shown);
}

void MainWindow::updateHideButton()
{
    // While the map shown is one Korvelin hid, the button brings it back.
    const bool showAgain = m_session.showAgainEnabled(chosenMap());
    m_hideButton->setEnabled(showAgain || m_session.hideEnabled(chosenMap()));
    showHideButtonFace(showAgain);
}

void MainWindow::showHideButtonFace(bool showAgain)
{
    if (showAgain)
        m_hideButton->setToolTip(kShowAgainToolTip.text(language()));
    else if (language() != Language::None)
        m_hideButton->setToolTip(switchedText(Control::HideButton).text(language()));
    else
        m_hideButton->setToolTip(QString()); // as before any language is applied
}

void MainWindow::showOwnPackLabel()
{
    m_ownPackLabel->setText(QString::fromStdString(m_session.ownPackName()));
    m_ownPackLabel->setVisible(m_session.throughOwnPack());
}

bool MainWindow::buildOwnPack()
{
    FileOutcome built;
    {
        BusyScope busy(*this);
        built = m_session.buildOwnPack();
    }
    showOwnPackLabel();
    if (!built)
        m_dialogs.tell(engineMessage(createFailedText(language(), std::string(kOwnPackFileName), built)));
    return built.ok();
}

void MainWindow::tellDone(bool hidden)
{
    QStringList shownAgain;
    for (const std::string& map : m_session.shownAgain())
        shownAgain << QString::fromStdString(map);
    if (!m_session.throughOwnPack()) {
        m_dialogs.tell(shownAgain.isEmpty() ? finishedMessage() : shownAgainMessage(language(), shownAgain));
        return;
    }
    for (const std::string& map : m_session.leftOutOfOwnPack())
        m_dialogs.tell(engineMessage(ownPackLeftOutText(language(), map)));
    m_dialogs.tell(ownPackDoneMessage(language(), QString::fromStdString(m_session.ownPackName()), loadedFileName(),
                                      hidden, shownAgain));
}

// --- Loading ---------------------------------------------------------------

void MainWindow::loadSelectedArchive()
{
    // No second load, nor anything else, starts inside this one.
    BusyScope busy(*this);
    m_archiveList->setEnabled(false);
    setCursor(Qt::WaitCursor);
    // Nothing of the archive shown before stays, also behind a message
    // that this one holds no map.
    showNoArchive();
    // The one point of a load at which the window handles its events.
    QCoreApplication::processEvents();
    showVisibilityMarks(false);
    for (QToolButton* button : {m_saveButton, m_changePictureButton, m_openPictureButton, m_startButton})
        button->setEnabled(true);
    m_hideButton->setEnabled(false);
    m_pictureView->show();

    // The engine empties the work folder, lists and sorts the entries, reads
    // every map's details and unpacks the level shots.
    useGameBotsOfFolder();
    LoadOptions options;
    options.inMapNames = m_inMapNameCheck->isChecked();
    options.defaultLongName = m_noNameText.toStdString();
    const LoadedArchive& loaded = m_session.load(selectedArchivePath(), options, workFolder());
    if (loaded.status != LoadStatus::Loaded) {
        endLoadWithoutMaps();
        return;
    }
    if (const QListWidgetItem* item = m_archiveList->currentItem(); item != nullptr && m_unreadablePacks.removeAll(item->text()) > 0)
        markUnreadablePacks();
    for (const std::string& name : loaded.lists.mapNames)
        m_mapChoice->addItem(QString::fromStdString(name));
    // The marks show when every map counts as visible.
    showVisibilityMarks(loaded.visible);
    showOwnPackLabel();
    // The notice of an arenas entry.
    m_arenasFileNotice->setVisible(loaded.hasArenasFile);
    // The first level shot until the first map's own picture is shown.
    showLevelShot(0);
    if (m_inMapNameCheck->isChecked() && !m_session.inMapNames().empty())
        m_inMapNameEdit->setText(QString::fromStdString(m_session.inMapNames().front()));
    // The first map's details show.
    m_chains.select(m_mapChoice, 0);
}

void MainWindow::endLoadWithoutMaps()
{
    const LoadedArchive& loaded = *m_session.loadedArchive();
    const QString name = loadedFileName();
    // Korvelin's own pack holds no map of its own to edit: it is said so,
    // and it stays listed.
    const bool ownPack = loaded.status == LoadStatus::NoMaps && isOwnPackFile(loaded.path);
    if (loaded.status == LoadStatus::Unreadable)
        m_dialogs.tell(engineMessage(archiveUnreadableText(language(), loaded.fileName(), loaded.problem)));
    else if (ownPack)
        m_dialogs.tell(ownPackChosenMessage(language(), name));
    else
        m_dialogs.tell(archiveWithoutMapsMessage(language(), name));
    if (ownPack) {
        // listed as it was
    } else if (loaded.status == LoadStatus::Unreadable) {
        // It stays listed, marked, so the next row is still the one under the mouse.
        const QListWidgetItem* item = m_archiveList->currentItem();
        if (item != nullptr && !m_unreadablePacks.contains(item->text()))
            m_unreadablePacks << item->text();
        markUnreadablePacks();
    } else {
        // The archive leaves the list, and the count follows.
        delete m_archiveList->takeItem(m_archiveList->currentRow());
    }
    m_archiveList->setCurrentRow(-1);
    refreshArchiveCount();
    setCursor(Qt::ArrowCursor);
    for (QToolButton* button : {m_saveButton, m_changePictureButton, m_openPictureButton, m_startButton, m_hideButton})
        button->setEnabled(false);
    m_archiveList->setEnabled(true);
}

void MainWindow::markUnreadablePacks()
{
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    const QString tip = language() == Language::English ? QStringLiteral("This file cannot be read")
                                                        : QStringLiteral("Nie można odczytać tego pliku");
    for (int row = 0; row < m_archiveList->count(); ++row) {
        QListWidgetItem* item = m_archiveList->item(row);
        const bool unreadable = m_unreadablePacks.contains(item->text());
        if (item->data(kOwnPackRole).toBool())
            continue;
        // A row never marked keeps its data untouched: each change tells
        // the view, which costs the most on a folder of thousands of packs.
        if (!unreadable && item->toolTip().isEmpty())
            continue;
        item->setIcon(unreadable ? warning : QIcon());
        item->setToolTip(unreadable ? tip : QString());
        item->setForeground(unreadable ? QBrush(QColor(192, 0, 0)) : QBrush());
    }
}

void MainWindow::markOwnPack()
{
    const std::filesystem::path folder = fsPath(m_archiveFileList->path());
    for (int row = 0; row < m_archiveList->count(); ++row) {
        QListWidgetItem* item = m_archiveList->item(row);
        // The name first: the file is opened only for the one row so named.
        if (!isOwnPackFileName(item->text().toStdString()) || !isOwnPackFile(folder / fsPath(item->text())))
            continue;
        item->setData(kOwnPackRole, true);
        item->setToolTip(language() == Language::English
                             ? QStringLiteral("Korvelin's pack: it puts this folder's maps in the game's menus")
                             : QStringLiteral("Paczka Korvelina: wpisuje mapy tego folderu do menu gry"));
        item->setForeground(QBrush(QColor(0, 128, 0)));
    }
}

// --- In-map names ----------------------------------------------------------

void MainWindow::readInMapNames()
{
    // Read in place: the edits and a chosen picture stay.
    if (!m_session.archiveLoaded())
        return;
    setCursor(Qt::WaitCursor);
    const FileOutcome read = m_session.readInMapNames();
    setCursor(Qt::ArrowCursor);
    if (!read) {
        m_dialogs.tell(engineMessage(inMapNamesFailedText(language(), m_session.loadedArchive()->fileName(), read)));
        return;
    }
    const MapTable& table = m_session.mapTable();
    if (const auto map = chosenMap(); map && *map < table.mapCount())
        m_inMapNameEdit->setText(QString::fromStdString(table.row(*map).bspName));
}

// --- Save and Set not visible ------------------------------------------------

void MainWindow::offerAsciiLetters(std::vector<std::string>& longNames)
{
    const auto named = [](char32_t c) {
        // Line ends are named, not shown.
        if (c == U'\r')
            return QStringLiteral("CR");
        if (c == U'\n')
            return QStringLiteral("LF");
        return QString::fromStdString(utf8OfCharacter(c));
    };
    std::vector<ChangedCharacterNames> names;
    const std::vector<std::string>& mapNames = m_session.loadedArchive()->lists.mapNames;
    for (std::size_t i = 0; i < longNames.size() && i < mapNames.size(); ++i) {
        QStringList toQuestionMarks;
        QStringList toSpaces;
        for (const ChangedCharacter& change : charactersChangedInScript(longNames[i]))
            (change.written == '?' ? toQuestionMarks : toSpaces) << named(change.typed);
        const std::string ascii = withClosestAsciiLetters(longNames[i]);
        const QString offered = ascii != longNames[i] ? QString::fromStdString(longNameAsWritten(ascii)) : QString();
        if (!toQuestionMarks.isEmpty() || !toSpaces.isEmpty() || !offered.isEmpty())
            names.push_back({QString::fromStdString(mapNames[i]), toQuestionMarks.join(QLatin1Char(' ')),
                             toSpaces.join(QLatin1Char(' ')), offered});
    }
    const bool offer = std::any_of(names.begin(), names.end(),
                                   [](const ChangedCharacterNames& name) { return !name.closestAscii.isEmpty(); });
    if (!offer) {
        if (!names.empty())
            m_dialogs.tell(changedCharactersWarning(language(), names));
        return;
    }
    if (!m_dialogs.ask(closestAsciiQuestion(language(), names)))
        return;
    for (std::string& name : longNames)
        name = withClosestAsciiLetters(name);
}

void MainWindow::onSaveClicked()
{
    applyPendingEdits();
    if (!m_session.archiveLoaded())
        return;
    // The script holds 8-bit text without quotes, semicolons or backslashes
    // in a value, and the game's font draws only ASCII well: the player
    // hears before the question which characters the game will show
    // otherwise, and may have their closest ASCII letters written.
    std::vector<std::string> toWrite = m_session.longNamesToWrite(m_noNameText.toStdString());
    offerAsciiLetters(toWrite);
    if (!m_dialogs.ask(saveQuestion(language())))
        return;
    saveIntoArchive(toWrite);
}

bool MainWindow::saveIntoArchive(const std::vector<std::string>& toWrite)
{
    // A map the game lists from another file gets no block; one the player
    // edited would be listed twice, which the player hears first.
    std::vector<ListedElsewhere> editedTwice;
    SaveOptions options = m_session.mapsListedElsewhere(editedTwice);
    if (!editedTwice.empty()) {
        QStringList lines;
        for (const ListedElsewhere& listed : editedTwice)
            lines << QString::fromStdString(m_session.loadedArchive()->lists.mapNames[listed.map]) + QStringLiteral(" (")
                    + QString::fromStdString(listed.where) + QStringLiteral(")");
        // In a base game folder Korvelin's own pack can list each map once.
        if (m_session.ownPackMayBeBuilt() && m_dialogs.ask(ownPackInsteadQuestion(language(), lines))) {
            if (!buildOwnPack())
                return false;
            options = {};
        } else if (!m_dialogs.ask(listedTwiceQuestion(language(), lines))) {
            return false;
        }
    }
    SaveOutcome saved;
    {
        // Scripts, pictures and the archive change in one commit; the window
        // repaints once before it.
        BusyScope busy(*this);
        setCursor(Qt::WaitCursor);
        QCoreApplication::processEvents();
        saved = m_session.save(toWrite, workFolder(), options);
        setCursor(Qt::ArrowCursor);
    }
    const LoadedArchive& loaded = *m_session.loadedArchive();
    for (std::size_t i = 0; i < saved.copyFailures.size(); ++i)
        m_dialogs.tell(copyErrorMessage(language()));
    if (!saved.ok()) {
        // Nothing was written: the table keeps what was typed.
        const std::string written = m_session.throughOwnPack() ? m_session.ownPackName() : loaded.fileName();
        m_dialogs.tell(engineMessage(saveFailedText(language(), written, saved.outcome)));
        updateHideButton();
        return false;
    }
    // The long-name box holds what the scripts now hold, and the kind label
    // names what the archive holds.
    if (const auto shown = m_session.shownMap(); shown && *shown < m_session.mapTable().mapCount()) {
        m_longNameEdit->setText(QString::fromStdString(m_session.mapTable().row(*shown).longName));
        showMapPicture(*shown);
    }
    m_arenasFileNotice->setVisible(loaded.hasArenasFile);
    tellDone(false);
    m_startButton->setEnabled(true);
    showVisibilityMarks(loaded.visible);
    updateHideButton();
    showMapState();
    return true;
}

void MainWindow::onHideClicked()
{
    applyPendingEdits();
    const std::optional<std::size_t> map = chosenMap();
    if (!m_session.archiveLoaded() || !map || *map >= m_session.loadedArchive()->maps.size())
        return;
    if (m_session.showAgainEnabled(map)) {
        showMapAgain(*map);
        return;
    }
    if (!m_dialogs.ask(hideQuestion(language())))
        return;
    HideOutcome hidden;
    {
        BusyScope busy(*this);
        hidden = m_session.hide(*map);
    }
    const LoadedArchive& loaded = *m_session.loadedArchive();
    const std::string fileName = loaded.fileName();
    if (!hidden.ok())
        m_dialogs.tell(engineMessage(hideFailedText(
            language(), m_session.throughOwnPack() ? m_session.ownPackName() : fileName, hidden.outcome)));
    else if (!hidden.changed)
        m_dialogs.tell(engineMessage(mapNotVisibleText(language(), fileName, loaded.lists.mapNames[*map])));
    else
        tellDone(true);
    showVisibilityMarks(loaded.visible);
    m_arenasFileNotice->setVisible(loaded.hasArenasFile);
    updateHideButton();
    showMapState();
}

void MainWindow::showMapAgain(std::size_t map)
{
    const QString name = QString::fromStdString(m_session.loadedArchive()->lists.mapNames[map]);
    if (!m_dialogs.ask(showAgainQuestion(language(), name)))
        return;
    HideOutcome shown;
    {
        BusyScope busy(*this);
        shown = m_session.showAgain(map, workFolder());
    }
    const LoadedArchive& loaded = *m_session.loadedArchive();
    if (!shown.ok())
        m_dialogs.tell(engineMessage(saveFailedText(
            language(), m_session.throughOwnPack() ? m_session.ownPackName() : loaded.fileName(), shown.outcome)));
    else
        tellDone(false);
    showVisibilityMarks(loaded.visible);
    m_arenasFileNotice->setVisible(loaded.hasArenasFile);
    updateHideButton();
    showMapState();
}

// --- Start -------------------------------------------------------------------

void MainWindow::onStartClicked()
{
    applyPendingEdits();
    if (!chosenMap())
        return;
    LaunchRequest request;
    request.archiveFolder = m_archiveFileList->path().toStdString();
    request.mapName = m_mapChoice->currentText().toStdString();
    request.fragLimitText = m_fragLimitEdit->text().toStdString();
    for (int k = 0; k < m_botList->count(); ++k) {
        const QListWidgetItem* item = m_botList->item(k);
        const QVariant bare = item->data(Qt::UserRole); // without a "not in the game" mark
        if (item->checkState() == Qt::Checked)
            request.tickedBots.push_back((bare.isValid() ? bare.toString() : item->text()).toStdString());
    }
    // The game found for the folder starts with its own command, with the
    // engine memory its packs need, which the player is told of first.
    const std::filesystem::path folder = fsPath(m_archiveFileList->path());
    request.game = gameStartingFolder(folder, GameEnvironment::fromProcess());
    request.zoneMegs = zoneMegsToStart(folder, m_session.installFor(folder), engineOfGame(request.game));
    if (request.zoneMegs)
        m_dialogs.tell(zoneMegsMessage(language(), *request.zoneMegs));
    const LaunchEnvironment environment = m_options.launchEnvironment.value_or(LaunchEnvironment::ofThisProcess());
    const LaunchOutcome outcome = launchGame(request, environment, m_starter);
    if (outcome.status == LaunchStatus::ExecutableNotFound) {
        m_dialogs.tell(gameNotFoundMessage(language()));
        return;
    }
    if (const std::string message = launchMessage(outcome, language()); !message.empty())
        m_dialogs.tell(engineMessage(message));
}

} // namespace korvelin::ui
