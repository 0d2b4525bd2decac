// The archive browser: drive, folder and archive lists, the filter and the
// two views of the archive list.

#include "ui/MainWindow.h"

#include "archive/ArchiveFolder.h"
#include "archive/EngineMessages.h"
#include "archive/VisibilityFilter.h"
#include "files/Text.h"
#include "ui/BrowserLists.h"
#include "ui/Captions.h"
#include "ui/ChoiceList.h"
#include "ui/ClickableLabel.h"
#include "ui/Dialogs.h"
#include "ui/LanguageTexts.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QTimer>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>

namespace korvelin::ui {

namespace {
// How often the filter walk lets the window's events through.
constexpr qint64 kEventsIntervalMs = 50;
} // namespace

void MainWindow::showDefaultPicture()
{
    m_pictureView->setPixmap(m_defaultPicture);
}

void MainWindow::disableArchiveButtons()
{
    for (QToolButton* button : {m_saveButton, m_changePictureButton, m_acceptPictureButton, m_openPictureButton,
                                m_startButton, m_hideButton})
        button->setEnabled(false);
}

void MainWindow::refreshArchiveCount()
{
    setCaption(m_archiveCountLabel, QString::number(m_archiveList->count()));
}

void MainWindow::showNoArchive()
{
    clearMapDetails();
    clearGameTypes();
    clearBots();
    clearLists();
    m_session.mapTable().clearCells();
    showHideButtonFace(false);
}

std::optional<MainWindow::FilterChoice> MainWindow::filterChoice() const
{
    const std::string text = m_filterChoice->currentText().toStdString();
    const auto is = [&text](std::string_view polish, std::string_view english) {
        return equalsNoCase(text, polish) || equalsNoCase(text, english);
    };
    if (is(kFilterChoicesPolish[0], kFilterChoicesEnglish[0]))
        return FilterChoice::All;
    if (is(kFilterChoicesPolish[1], kFilterChoicesEnglish[1]))
        return FilterChoice::Visible;
    if (is(kFilterChoicesPolish[2], kFilterChoicesEnglish[2]))
        return FilterChoice::NotVisible;
    return std::nullopt;
}

void MainWindow::onArchiveDriveChanged()
{
    // Edits not yet saved are offered a save first; kept, the drive of the
    // loaded archive's folder shows again.
    const EditsQuestion question(*this);
    if (question.cancelled()) {
        showFolderOfLoadedArchive();
        return;
    }
    applyPendingEdits();
    openFolderOfChosenDrive(*m_archiveDriveList, *m_archiveFolderList);
    for (QToolButton* button : {m_saveButton, m_changePictureButton, m_acceptPictureButton})
        button->setEnabled(false);
    showNoArchive();
}

void MainWindow::onArchiveFolderChanged()
{
    // Edits not yet saved are offered a save first; kept, the loaded
    // archive's folder opens again.
    const EditsQuestion question(*this);
    if (question.cancelled()) {
        showFolderOfLoadedArchive();
        return;
    }
    applyPendingEdits();
    m_archiveDriveList->followFolder(m_archiveFolderList->path());
    m_unreadablePacks.clear();
    // The filter goes back to its first choice, on the folder the list still shows.
    if (filterChoice() != FilterChoice::All)
        m_chains.select(m_filterChoice, 0);
    // A change of the hidden file list's folder runs fillArchiveList.
    m_archiveFileList->setPath(m_archiveFolderList->path());
    disableArchiveButtons();
    showNoArchive();
}

void MainWindow::fillArchiveList()
{
    m_archiveList->clear();
    // Added at once, which the view hears as one insertion, not one a pack.
    QStringList names;
    for (const std::string& name : archiveListNames(fsPath(m_archiveFileList->path())))
        names << QString::fromStdString(name);
    m_archiveList->addItems(names);
    // New rows carry no mark: only the packs known unreadable need one.
    if (!m_unreadablePacks.isEmpty())
        markUnreadablePacks();
    markOwnPack();
    refreshArchiveCount();
    watchArchiveFolder();
}

void MainWindow::watchArchiveFolder()
{
    const QString folder = m_archiveFileList->path();
    if (m_folderWatcher == nullptr)
        return;
    if (m_folderWatcher->directories() == QStringList{folder})
        return;
    if (!m_folderWatcher->directories().isEmpty())
        m_folderWatcher->removePaths(m_folderWatcher->directories());
    if (!folder.isEmpty())
        m_folderWatcher->addPath(folder);
}

void MainWindow::refreshArchiveListFromDisk()
{
    // Not inside a load, a walk or a save; not over a filter's result.
    if (busy()) {
        m_folderRefresh->start();
        return;
    }
    if (filterChoice().value_or(FilterChoice::All) != FilterChoice::All)
        return;
    const QListWidgetItem* chosen = m_archiveList->currentItem();
    const QString chosenName = chosen != nullptr ? chosen->text() : QString();
    m_archiveFileList->refresh();
    fillArchiveList();
    // The row stays chosen without loading anything again.
    const QList<QListWidgetItem*> found = m_archiveList->findItems(chosenName, Qt::MatchExactly);
    m_archiveList->setCurrentRow(chosenName.isEmpty() || found.isEmpty() ? -1 : m_archiveList->row(found.front()));
}

void MainWindow::onFilterChosen()
{
    // Edits not yet saved are offered a save first; kept, the filter shows
    // the choice the list follows.
    const EditsQuestion question(*this);
    if (question.cancelled()) {
        showFilterAsApplied();
        return;
    }
    applyPendingEdits();
    // A filter chosen while the picture browser is open closes it as Cancel
    // does, so the archive list never shows over the picture files.
    if (m_session.pictureBrowserOpen()) {
        closePictureBrowser();
        showKeptPicture();
    }
    // Whatever the choice, no archive is loaded afterwards.
    showNoArchive();
    // The folder is read afresh; nothing is selected in the archive list afterwards.
    m_archiveFileList->refresh();
    fillArchiveList();
    // The file names show, not the long names of an earlier walk.
    m_chains.select(m_fileNamesOption);
    m_filterApplied = m_filterChoice->currentIndex();
    // A choice the box does not show counts as the first.
    const FilterChoice choice = filterChoice().value_or(FilterChoice::All);
    if (choice == FilterChoice::All) {
        m_longNamesOption->setEnabled(false);
        m_session.setFilterRunning(false);
    } else {
        runFilterWalk(choice);
    }
    // No archive is loaded now.
    disableArchiveButtons();
    refreshArchiveCount();
}

void MainWindow::runFilterWalk(FilterChoice choice)
{
    // Nothing else runs while the engine walks the list, and a request to
    // close the window waits for the walk's end.
    BusyScope busy(*this);
    const VisibilityChoice rule =
        choice == FilterChoice::Visible ? VisibilityChoice::Visible : VisibilityChoice::NotVisible;
    m_visibleArchiveList->clear();
    m_session.setFilterRunning(true);
    m_archiveList->hide();
    setCursor(Qt::WaitCursor);

    // The walk reads the archives the list shows, by the names it shows
    // them under, from the folder a click would load them from.
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(m_archiveList->count()));
    for (int row = 0; row < m_archiveList->count(); ++row)
        names.push_back(m_archiveList->item(row)->text().toStdString());
    // The window repaints and hears a close request while the engine walks,
    // a few times a second rather than once an archive.
    QElapsedTimer sinceEvents;
    const auto letEventsThrough = [&sinceEvents] {
        if (sinceEvents.isValid() && sinceEvents.elapsed() < kEventsIntervalMs)
            return;
        QCoreApplication::processEvents();
        sinceEvents.start();
    };
    const std::filesystem::path folder = fsPath(m_archiveFolderList->path());
    const FilterWalk walk = filterArchivesWithUnread(folder, names, rule, m_noNameText.toStdString(),
                                                     letEventsThrough, m_session.installFor(folder));

    // The lists are filled once with what the rule keeps, in list order; an
    // archive that cannot be read leaves the list too, and is named below.
    QStringList kept;
    QStringList longNames;
    for (const KeptArchive& archive : walk.kept) {
        kept << QString::fromStdString(archive.name);
        longNames << QString::fromStdString(archive.firstLongName);
    }
    m_archiveList->clear();
    m_archiveList->addItems(kept);
    if (choice == FilterChoice::Visible)
        m_visibleArchiveList->addItems(longNames);

    // Nothing is chosen after the walk (what was loaded went before it).
    m_session.setFilterRunning(false);
    m_archiveList->setCurrentRow(-1);
    m_archiveList->show();
    setCursor(Qt::ArrowCursor);
    // Only the visible archives have their long names listed.
    m_longNamesOption->setEnabled(choice == FilterChoice::Visible);
    // The archives the walk could not read are named with the reason, as
    // the command line's filter names them.
    if (!walk.unread.empty()) {
        std::string text;
        for (const UnreadArchive& unread : walk.unread)
            text += (text.empty() ? "" : "\n") + archiveUnreadableText(language(), unread.name, unread.problem);
        m_dialogs.tell(engineMessage(text));
    }
}

void MainWindow::showFileNames()
{
    m_archiveList->show();
    m_visibleArchiveList->hide();
}

void MainWindow::showLongNames()
{
    m_visibleArchiveList->show();
    m_archiveList->hide();
}

void MainWindow::onLongNameChosen()
{
    applyPendingEdits();
    const int row = m_visibleArchiveList->currentRow();
    if (row < 0 || row >= m_archiveList->count())
        return;
    m_chains.select(m_archiveList, row);
}

void MainWindow::onArchiveChosen()
{
    // Edits not yet saved are offered a save first; kept, the loaded
    // archive stays chosen.
    const EditsQuestion question(*this);
    if (question.cancelled()) {
        chooseLoadedArchiveAgain();
        return;
    }
    applyPendingEdits();
    m_arenasFileNotice->hide();
    if (m_archiveList->currentItem() != nullptr && !m_archiveList->currentItem()->text().isEmpty())
        loadSelectedArchive();
    setCursor(Qt::ArrowCursor);
    m_archiveList->setEnabled(true);
    if (m_fileNamesOption->isChecked())
        m_archiveList->setFocus(Qt::OtherFocusReason);
    else if (m_longNamesOption->isChecked())
        m_visibleArchiveList->setFocus(Qt::OtherFocusReason);
}

} // namespace korvelin::ui
