// The loaded archive on the controls: the load sequence, Save, Set not
// visible, the in-map names, and the game start. The engine reads and
// changes the archive; the window mirrors what it reports.

#include "ui/Form1.h"

#include "archive/ArchiveLoader.h"
#include "archive/ArchiveSaver.h"
#include "archive/EngineMessages.h"
#include "archive/WorkFolder.h"
#include "launch/GameLaunch.h"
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

namespace korvelin::ui {

// --- Busy ------------------------------------------------------------------

Form1::BusyScope::BusyScope(Form1& form)
    : m_form(form)
{
    m_form.beginBusy();
}

Form1::BusyScope::~BusyScope()
{
    m_form.endBusy();
}

void Form1::beginBusy()
{
    if (m_busyDepth++ > 0)
        return;
    // A frame that is disabled disables what it holds; each control keeps its
    // own state and shows it again when the frame is enabled.
    for (QWidget* frame : std::initializer_list<QWidget*>{Frame3, Frame5, Frame1, Frame6, CommandDoctor})
        frame->setEnabled(false);
}

void Form1::endBusy()
{
    if (--m_busyDepth > 0)
        return;
    for (QWidget* frame : std::initializer_list<QWidget*>{Frame3, Frame5, Frame1, Frame6, CommandDoctor})
        frame->setEnabled(true);
    if (m_closeWaiting) {
        m_closeWaiting = false;
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

// --- Shared ----------------------------------------------------------------

const WorkFolder* Form1::workFolder() const
{
    return m_options.workFolder != nullptr ? m_options.workFolder->folder() : nullptr;
}

bool Form1::archiveLoaded() const
{
    return m_loaded != nullptr && m_loaded->status == LoadStatus::Loaded;
}

QString Form1::loadedFileName() const
{
    return m_loaded != nullptr ? QString::fromStdString(m_loaded->fileName()) : QString();
}

std::filesystem::path Form1::selectedArchivePath() const
{
    const QListWidgetItem* item = List1->currentItem();
    const QString name = item != nullptr ? item->text() : QString();
    return fsPath(QDir(Dir1->path()).filePath(name));
}

void Form1::keepEntryLists()
{
    m_lists = m_loaded != nullptr ? m_loaded->lists : EntryLists{};
    m_inMapNames = m_loaded != nullptr ? m_loaded->inMapNames : std::vector<std::string>{};
}

void Form1::showVisibilityMarks(bool shown)
{
    Image3_0->setVisible(shown);
    Image3_1->setVisible(shown);
}

void Form1::updateHideButton()
{
    const std::optional<std::size_t> map = chosenMap();
    const bool visible = map && archiveLoaded() && *map < m_loaded->maps.size()
        && (m_loaded->maps[*map].visible || m_loaded->maps[*map].inArenasFile);
    Command11->setEnabled(visible && !m_browserOpen && !m_pictureAwaitingSave);
}

void Form1::forgetLoadedArchive()
{
    m_loaded.reset();
    m_pictureAwaitingSave = false;
}

// --- Loading ---------------------------------------------------------------

void Form1::loadSelectedArchive()
{
    // 3. and 4. No second load, nor anything else, starts inside this one.
    BusyScope busy(*this);
    if (!FilterPass)
        List1->setEnabled(false);
    setCursor(Qt::WaitCursor);
    // 5.
    CzyscMapInfo();
    CzyscTryb();
    CzyscBoty();
    CzyscListy();
    m_mapTable.clearCells();
    // 6. The one point of a load at which the window handles its events.
    QCoreApplication::processEvents();
    // 8.
    showVisibilityMarks(false);
    for (QToolButton* button : {Command1, Command2, Command9, Command10})
        button->setEnabled(true);
    Command11->setEnabled(false);
    Image1->show();

    // 7. and 9. to 17.: the engine empties the work folder, lists and sorts
    // the entries, reads every map's details and unpacks the level shots.
    LoadOptions options;
    options.filterPass = FilterPass;
    options.inMapNames = Check1->isChecked();
    options.defaultLongName = Text2.toStdString();
    m_loaded = std::make_unique<LoadedArchive>(
        loadArchive(selectedArchivePath(), options, m_mapTable, FilterPass ? nullptr : workFolder()));
    keepEntryLists();

    // 11.
    if (m_loaded->status != LoadStatus::Loaded) {
        endLoadWithoutMaps();
        return;
    }
    for (const std::string& name : m_loaded->lists.mapNames)
        Combo1->addItem(QString::fromStdString(name));
    // 17. The marks show when every map counts as visible.
    showVisibilityMarks(m_loaded->visible);
    if (!FilterPass) {
        // The notice of an arenas entry.
        Label15->setVisible(m_loaded->hasArenasFile);
        // 18.
        PokazObraz(0);
        if (Check1->isChecked() && !m_inMapNames.empty())
            Text5->setText(QString::fromStdString(m_inMapNames.front()));
    }
    // 19.
    m_chains.select(Combo1, 0);
}

void Form1::endLoadWithoutMaps()
{
    if (!FilterPass) {
        const QString name = loadedFileName();
        if (m_loaded->status == LoadStatus::Unreadable)
            m_dialogs.tell(engineMessage(archiveUnreadableText(language(), m_loaded->fileName(), m_loaded->problem)));
        else
            m_dialogs.tell(archiveWithoutMapsMessage(language(), name));
        // The archive leaves the list, and the count follows.
        delete List1->takeItem(List1->currentRow());
        List1->setCurrentRow(-1);
        refreshArchiveCount();
    }
    setCursor(Qt::ArrowCursor);
    for (QToolButton* button : {Command1, Command2, Command9, Command10, Command11})
        button->setEnabled(false);
    showDefaultPicture();
    if (!FilterPass)
        List1->setEnabled(true);
}

// --- In-map names ----------------------------------------------------------

void Form1::readInMapNames()
{
    // Read in place: the edits and a chosen picture stay.
    if (!archiveLoaded())
        return;
    setCursor(Qt::WaitCursor);
    const FileOutcome read = korvelin::readInMapNames(*m_loaded, m_mapTable);
    setCursor(Qt::ArrowCursor);
    if (!read) {
        m_dialogs.tell(engineMessage(inMapNamesFailedText(language(), m_loaded->fileName(), read)));
        return;
    }
    m_inMapNames = m_loaded->inMapNames;
    if (const auto map = chosenMap(); map && *map < m_mapTable.mapCount())
        Text5->setText(QString::fromStdString(m_mapTable.row(*map).bspName));
}

// --- Save and Set not visible ------------------------------------------------

std::vector<std::string> Form1::longNamesToWrite() const
{
    // The no-name text is written with plain letters ("zmien"), not with the
    // "?" its "ń" would become.
    const std::string noName = Text2.toStdString();
    std::vector<std::string> names;
    for (std::size_t i = 0; i < m_mapTable.mapCount(); ++i) {
        const std::string& name = m_mapTable.row(i).longName;
        names.push_back(name == noName ? withPlainPolishLetters(name) : name);
    }
    return names;
}

void Form1::warnOfQuestionMarks(const std::vector<std::string>& longNames)
{
    std::vector<QuestionMarkNames> named;
    for (std::size_t i = 0; i < longNames.size() && i < m_loaded->lists.mapNames.size(); ++i) {
        QStringList characters;
        for (const char32_t c : charactersShownAsQuestionMarks(longNames[i]))
            characters << QString::fromStdString(utf8OfCharacter(c));
        if (!characters.isEmpty())
            named.push_back({QString::fromStdString(m_loaded->lists.mapNames[i]), characters.join(QLatin1Char(' '))});
    }
    if (!named.empty())
        m_dialogs.tell(questionMarksWarning(language(), named));
}

void Form1::Command1_Click()
{
    applyPendingEdits();
    if (!archiveLoaded())
        return;
    // The script holds 8-bit text: the player hears before the question which
    // characters the game will show as "?".
    const std::vector<std::string> toWrite = longNamesToWrite();
    warnOfQuestionMarks(toWrite);
    // 1.
    if (!m_dialogs.ask(saveQuestion(language())))
        return;
    std::vector<std::string> asTyped;
    for (std::size_t i = 0; i < toWrite.size(); ++i) {
        asTyped.push_back(m_mapTable.row(i).longName);
        m_mapTable.row(i).longName = toWrite[i];
    }
    SaveOutcome saved;
    {
        // 2. to 7. in one commit; the window repaints once before it.
        BusyScope busy(*this);
        setCursor(Qt::WaitCursor);
        QCoreApplication::processEvents();
        if (const WorkFolder* work = workFolder())
            saved = saveArchive(*m_loaded, m_mapTable, *work);
        else
            saved.outcome = FileOutcome::failure(FileProblem::Failed, "the work folder could not be made");
        setCursor(Qt::ArrowCursor);
    }
    keepEntryLists();
    for (std::size_t i = 0; i < saved.copyFailures.size(); ++i)
        m_dialogs.tell(copyErrorMessage(language()));
    if (!saved.ok()) {
        // Nothing was written: the table keeps what was typed.
        for (std::size_t i = 0; i < asTyped.size(); ++i)
            m_mapTable.row(i).longName = asTyped[i];
        m_dialogs.tell(engineMessage(saveFailedText(language(), m_loaded->fileName(), saved.outcome)));
        updateHideButton();
        return;
    }
    // The table and the long-name box hold what the scripts now hold.
    for (std::size_t i = 0; i < toWrite.size(); ++i)
        m_mapTable.row(i).longName = longNameAsWritten(toWrite[i]);
    if (m_shownMap && *m_shownMap < m_mapTable.mapCount())
        Text3->setText(QString::fromStdString(m_mapTable.row(*m_shownMap).longName));
    Label15->setVisible(m_loaded->hasArenasFile);
    // 8. and 9.
    m_dialogs.tell(finishedMessage());
    if (saved.copyFailures.empty())
        m_pictureAwaitingSave = false;
    Command10->setEnabled(true);
    showVisibilityMarks(m_loaded->visible);
    updateHideButton();
}

void Form1::Command11_Click()
{
    applyPendingEdits();
    const std::optional<std::size_t> map = chosenMap();
    if (!archiveLoaded() || !map || *map >= m_loaded->maps.size())
        return;
    // 1.
    if (!m_dialogs.ask(hideQuestion(language())))
        return;
    HideOutcome hidden;
    {
        BusyScope busy(*this);
        hidden = hideMap(*m_loaded, *map);
    }
    keepEntryLists();
    const std::string fileName = m_loaded->fileName();
    if (!hidden.ok())
        m_dialogs.tell(engineMessage(hideFailedText(language(), fileName, hidden.outcome)));
    else if (!hidden.changed)
        m_dialogs.tell(engineMessage(mapNotVisibleText(language(), fileName, m_loaded->lists.mapNames[*map])));
    else
        m_dialogs.tell(finishedMessage());
    showVisibilityMarks(m_loaded->visible);
    Label15->setVisible(m_loaded->hasArenasFile);
    updateHideButton();
}

// --- Start -------------------------------------------------------------------

void Form1::Command10_Click()
{
    applyPendingEdits();
    if (!chosenMap())
        return;
    LaunchRequest request;
    request.archiveFolder = File1->path().toStdString();
    request.mapName = Combo1->currentText().toStdString();
    request.fragLimitText = Text4->text().toStdString();
    for (int k = 0; k < List2->count(); ++k) {
        if (List2->item(k)->checkState() == Qt::Checked)
            request.tickedBots.push_back(List2->item(k)->text().toStdString());
    }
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
