// Edits not yet saved: whether the loaded archive has any, and the one
// question before a handler drops them.

#include "ui/MainWindow.h"

#include "archive/ArchiveLoader.h"
#include "model/ArenaScriptWriter.h"
#include "ui/Dialogs.h"
#include "ui/Messages.h"

namespace korvelin::ui {

bool MainWindow::hasUnsavedEdits() const
{
    if (!archiveLoaded())
        return false;
    if (m_pictureAwaitingSave)
        return true;
    // What Save would write differs from what the table held when the
    // archive was loaded or last saved. (Not from what the game reads back:
    // a map beyond the game's limits gets its defaults again, whatever was
    // written for it.)
    if (m_savedTable.mapCount() != m_mapTable.mapCount())
        return true;
    for (std::size_t i = 0; i < m_mapTable.mapCount(); ++i) {
        if (scriptValuesOf(m_mapTable.row(i)) != scriptValuesOf(m_savedTable.row(i)))
            return true;
    }
    return false;
}

MainWindow::EditsQuestion::EditsQuestion(MainWindow& form)
    : m_form(form)
{
    if (m_form.m_editsQuestionDepth == 0)
        m_form.offerToSaveEdits();
    ++m_form.m_editsQuestionDepth;
}

MainWindow::EditsQuestion::~EditsQuestion()
{
    --m_form.m_editsQuestionDepth;
}

bool MainWindow::offerToSaveEdits()
{
    if (m_editsQuestionDepth > 0)
        return false;
    // A text still in its box is an edit too.
    applyPendingEdits();
    if (!hasUnsavedEdits())
        return false;
    // The save below runs no second question.
    ++m_editsQuestionDepth;
    bool written = false;
    if (m_dialogs.ask(unsavedEditsQuestion(language(), loadedFileName()))) {
        const std::vector<std::string> toWrite = longNamesToWrite();
        warnOfChangedCharacters(toWrite);
        written = saveIntoArchive(toWrite);
    }
    --m_editsQuestionDepth;
    return written;
}

} // namespace korvelin::ui
