// The one question about edits not yet saved before a handler drops them
// (which edits count is the session's rule).

#include "ui/MainWindow.h"

#include "ui/Dialogs.h"
#include "ui/Messages.h"

namespace korvelin::ui {

MainWindow::EditsQuestion::EditsQuestion(MainWindow& form)
    : m_form(form)
{
    if (m_form.m_session.mayAskAboutEdits())
        m_form.offerToSaveEdits();
    m_form.m_session.enterEditsQuestion();
}

MainWindow::EditsQuestion::~EditsQuestion()
{
    m_form.m_session.leaveEditsQuestion();
}

bool MainWindow::offerToSaveEdits()
{
    if (!m_session.mayAskAboutEdits())
        return false;
    // A text still in its box is an edit too.
    applyPendingEdits();
    if (!m_session.hasUnsavedEdits())
        return false;
    // The save below runs no second question.
    m_session.enterEditsQuestion();
    bool written = false;
    if (m_dialogs.ask(unsavedEditsQuestion(language(), loadedFileName()))) {
        const std::vector<std::string> toWrite = m_session.longNamesToWrite(m_noNameText.toStdString());
        warnOfChangedCharacters(toWrite);
        written = saveIntoArchive(toWrite);
    }
    m_session.leaveEditsQuestion();
    return written;
}

} // namespace korvelin::ui
