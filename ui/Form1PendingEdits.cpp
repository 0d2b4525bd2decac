// Edits not yet saved: whether the loaded archive has any, and the one
// question before a handler drops them.

#include "ui/Form1.h"

#include "archive/ArchiveLoader.h"
#include "model/ArenaScriptWriter.h"
#include "ui/Dialogs.h"
#include "ui/Messages.h"

namespace korvelin::ui {

bool Form1::hasUnsavedEdits() const
{
    if (!archiveLoaded())
        return false;
    if (m_pictureAwaitingSave)
        return true;
    // What Save would write differs from what the scripts hold (or, for a
    // map without a script, from the details it was given).
    const std::size_t maps = std::min(m_loaded->maps.size(), m_mapTable.mapCount());
    for (std::size_t i = 0; i < maps; ++i) {
        if (scriptValuesOf(m_mapTable.row(i)) != scriptValuesOf(m_loaded->maps[i].asRead))
            return true;
    }
    return false;
}

Form1::EditsQuestion::EditsQuestion(Form1& form)
    : m_form(form)
{
    if (m_form.m_editsQuestionDepth == 0)
        m_form.offerToSaveEdits();
    ++m_form.m_editsQuestionDepth;
}

Form1::EditsQuestion::~EditsQuestion()
{
    --m_form.m_editsQuestionDepth;
}

bool Form1::offerToSaveEdits()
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
