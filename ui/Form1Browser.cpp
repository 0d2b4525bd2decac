// The archive browser: drive, folder and archive lists, the filter and the
// two views of the archive list.

#include "ui/Form1.h"

#include "archive/ArchiveFolder.h"
#include "archive/ArchiveLoader.h"
#include "archive/VisibilityFilter.h"
#include "model/Text.h"
#include "ui/BrowserLists.h"
#include "ui/Captions.h"
#include "ui/ChoiceList.h"
#include "ui/ClickableLabel.h"
#include "ui/LanguageTexts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>

namespace korvelin::ui {

void Form1::showDefaultPicture()
{
    Image1->setPixmap(Picture1);
}

void Form1::disableArchiveButtons()
{
    for (QToolButton* button : {Command1, Command2, Command4, Command9, Command10, Command11})
        button->setEnabled(false);
}

void Form1::refreshArchiveCount()
{
    setCaption(Label17, QString::number(List1->count()));
}

void Form1::resetPanels()
{
    Label15->hide();
    CzyscTryb();
    CzyscBoty();
    CzyscMapInfo();
    Combo1->clear();
    showVisibilityMarks(false);
    forgetLoadedArchive();
}

std::optional<Form1::FilterChoice> Form1::filterChoice() const
{
    const std::string text = Combo2->currentText().toStdString();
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

void Form1::Drive1_Change()
{
    applyPendingEdits();
    // 1. The folder last open on that drive; a drive that is not ready falls
    //    back to the first drive.
    const QString drive = Drive1->drive();
    if (!Dir1->setPath(Drive1->currentFolderOn(drive)) && !Dir1->setPath(drive)) {
        const QString fallback = Drive1->firstDrive();
        if (!Dir1->setPath(Drive1->currentFolderOn(fallback)))
            Dir1->setPath(fallback);
    }
    // The drive list shows the drive of the folder the browser ended on.
    Drive1->followFolder(Dir1->path());
    // 2. to 5.
    showDefaultPicture();
    for (QToolButton* button : {Command1, Command2, Command4})
        button->setEnabled(false);
    resetPanels();
}

void Form1::Dir1_Change()
{
    applyPendingEdits();
    Drive1->followFolder(Dir1->path());
    // 1. The filter goes back to its first choice, on the folder File1 still shows.
    if (filterChoice() != FilterChoice::All)
        m_chains.select(Combo2, 0);
    // 2. A change of File1's folder runs File1_PathChange.
    File1->setPath(Dir1->path());
    // 3. to 6.
    showDefaultPicture();
    disableArchiveButtons();
    resetPanels();
}

void Form1::File1_PathChange()
{
    List1->clear();
    for (const std::string& name : archiveListNames(fsPath(File1->path())))
        List1->addItem(QString::fromStdString(name));
    refreshArchiveCount();
}

void Form1::Combo2_Click()
{
    applyPendingEdits();
    // A filter chosen while the picture browser is open closes it as Cancel
    // does, so the archive list never shows over the picture files.
    if (m_browserOpen) {
        closePictureBrowser();
        showKeptPicture();
    }
    // 1. The folder is read afresh; nothing is selected in List1 afterwards.
    File1->refresh();
    File1_PathChange();
    // 2. and 3.
    showDefaultPicture();
    m_chains.select(Option3);
    // 4. and 5. A choice the box does not show counts as the first.
    const FilterChoice choice = filterChoice().value_or(FilterChoice::All);
    if (choice == FilterChoice::All) {
        Option4->setEnabled(false);
        FilterPass = false;
    } else {
        runFilterWalk(choice);
    }
    // 6. and 7. No archive is loaded now.
    disableArchiveButtons();
    refreshArchiveCount();
}

void Form1::runFilterWalk(FilterChoice choice)
{
    // Nothing else runs while the walk loads the archives one by one.
    BusyScope busy(*this);
    const VisibilityChoice rule =
        choice == FilterChoice::Visible ? VisibilityChoice::Visible : VisibilityChoice::NotVisible;
    // 1.
    List8->clear();
    FilterPass = true;
    const int count = List1->count();
    List1->hide();
    // 2. to 7. Each archive is loaded in the filter pass and kept or dropped
    // by the engine's rule; after a removal the same position is examined
    // again, as the next archive has moved into it.
    for (int p = 0; p < count && p < List1->count();) {
        m_chains.select(List1, p);
        if (m_loaded == nullptr || !filterKeeps(*m_loaded, rule)) {
            delete List1->takeItem(p);
            continue;
        }
        if (choice == FilterChoice::Visible)
            List8->addItem(Text3->text());
        ++p;
    }
    // 8. No archive is loaded after the walk.
    FilterPass = false;
    List1->setCurrentRow(-1);
    List1->show();
    CzyscMapInfo();
    CzyscTryb();
    CzyscBoty();
    CzyscListy();
    m_mapTable.clearCells();
    showVisibilityMarks(false);
    // 9.
    Option4->setEnabled(choice == FilterChoice::Visible);
}

void Form1::Option3_Click()
{
    List1->show();
    List8->hide();
}

void Form1::Option4_Click()
{
    List8->show();
    List1->hide();
}

void Form1::List8_Click()
{
    applyPendingEdits();
    const int row = List8->currentRow();
    if (row < 0 || row >= List1->count())
        return;
    m_chains.select(List1, row);
}

void Form1::List1_Click()
{
    applyPendingEdits();
    Label15->hide();
    if (List1->currentItem() != nullptr && !List1->currentItem()->text().isEmpty())
        loadSelectedArchive();
    setCursor(Qt::ArrowCursor);
    List1->setEnabled(true);
    if (!FilterPass) {
        if (Option3->isChecked())
            List1->setFocus(Qt::OtherFocusReason);
        else if (Option4->isChecked())
            List8->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace korvelin::ui
