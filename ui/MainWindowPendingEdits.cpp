// The one question about edits not yet saved before a handler drops them
// (which edits count is the session's rule), and putting the player's
// choice back when the edits stay.

#include "ui/MainWindow.h"

#include "ui/BrowserLists.h"
#include "ui/ChoiceList.h"
#include "ui/Dialogs.h"
#include "ui/Messages.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>

namespace korvelin::ui {

MainWindow::EditsQuestion::EditsQuestion(MainWindow& form)
    : m_form(form)
{
    const bool ask = m_form.m_session.mayAskAboutEdits();
    const bool kept = ask && m_form.offerToSaveEdits() == EditsOutcome::Kept;
    m_form.m_session.enterEditsQuestion(kept);
}

MainWindow::EditsQuestion::~EditsQuestion()
{
    m_form.m_session.leaveEditsQuestion();
}

bool MainWindow::EditsQuestion::cancelled() const
{
    return m_form.m_session.editsQuestionCancelled();
}

MainWindow::EditsOutcome MainWindow::offerToSaveEdits()
{
    if (!m_session.mayAskAboutEdits())
        return EditsOutcome::NoneToAsk;
    // A text still in its box is an edit too.
    applyPendingEdits();
    if (!m_session.hasUnsavedEdits())
        return EditsOutcome::NoneToAsk;
    // The save below runs no second question.
    m_session.enterEditsQuestion();
    EditsOutcome outcome = EditsOutcome::Kept;
    switch (m_dialogs.askOrCancel(unsavedEditsQuestion(language(), loadedFileName()))) {
    case Answer::Yes: {
        std::vector<std::string> toWrite = m_session.longNamesToWrite(m_noNameText.toStdString());
        offerAsciiLetters(toWrite);
        // Not written (refused, or the player would not save a map twice):
        // the edits stay, as with Cancel.
        if (saveIntoArchive(toWrite))
            outcome = EditsOutcome::Saved;
        break;
    }
    case Answer::No:
        outcome = EditsOutcome::Dropped;
        break;
    case Answer::Cancel:
        break;
    }
    m_session.leaveEditsQuestion();
    return outcome;
}

void MainWindow::chooseLoadedArchiveAgain()
{
    const QString loaded = loadedFileName();
    int row = -1;
    for (int i = 0; i < m_archiveList->count() && row < 0; ++i) {
        if (m_archiveList->item(i)->text() == loaded)
            row = i;
    }
    // Set quietly: the list runs its handler only for the player's own choice.
    m_archiveList->setCurrentRow(row);
    m_visibleArchiveList->setCurrentRow(row < m_visibleArchiveList->count() ? row : -1);
}

void MainWindow::showFolderOfLoadedArchive()
{
    // The archive list still lists the folder it was loaded from.
    const QString folder = m_archiveFileList->path();
    m_archiveFolderList->setPath(folder);
    m_archiveDriveList->followFolder(folder);
}

void MainWindow::showFilterAsApplied()
{
    m_filterChoice->setCurrentIndex(m_filterApplied);
}

void MainWindow::showLanguageAsApplied()
{
    m_qtTexts.follow(m_languageApplied);
    if (m_languageApplied == Language::Polish) {
        m_polishOption->setChecked(true);
        return;
    }
    if (m_languageApplied == Language::English) {
        m_englishOption->setChecked(true);
        return;
    }
    // Neither option was selected: the group lets both go only while it
    // is not exclusive.
    QButtonGroup* group = m_polishOption->group();
    group->setExclusive(false);
    m_polishOption->setChecked(false);
    m_englishOption->setChecked(false);
    group->setExclusive(true);
}

} // namespace korvelin::ui
