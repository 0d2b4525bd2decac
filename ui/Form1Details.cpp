// The map details panel: showing the chosen map, the edits that go straight
// into the map table, and the clearing operations.

#include "ui/Form1.h"

#include "model/BotRoster.h"
#include "ui/ClickableLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace korvelin::ui {

namespace {

// toStdString encodes the QString as UTF-8, which is the form the map table's edit calls receive.
std::string utf8(const QString& text)
{
    return text.toStdString();
}

// This is the inverse of utf8: it reads a UTF-8 std::string from the map table back into a QString
// for a box.
QString fromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// Unticks the first count items. The count is bounded by the list's real size, so asking for more
// items than the list holds never reaches past its end. The repaint is asked for once, after all
// the marks are set.
void clearMarks(QListWidget* list, int count)
{
    for (int k = 0; k < count && k < list->count(); ++k)
        ClickHandlers::setMark(list->item(k), false);
    list->viewport()->update();
}

} // namespace

// An index of -1 means Combo1 is empty or has nothing selected, and it gives nullopt. Any other
// index is taken as the map number. Callers still have to check it against mapCount, as
// Combo1_Click does.
std::optional<std::size_t> Form1::chosenMap() const
{
    const int index = Combo1->currentIndex();
    if (index < 0)
        return std::nullopt;
    return static_cast<std::size_t>(index);
}

// wireHandlers installs this filter on Text3 and Text4. A focus-out from either box applies that
// box's pending edit. The event is then passed on rather than consumed, so the line edit still
// handles its own focus loss.
bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == Text3)
            Text3_LostFocus();
        else if (watched == Text4)
            Text4_LostFocus();
    }
    return QWidget::eventFilter(watched, event);
}

// The edit goes to m_shownMap, not to Combo1's current index. Text typed for one map therefore
// lands on that map even when Combo1 has already moved on. The flag is cleared first, so a second
// call, such as focus-out followed by another handler, applies nothing.
void Form1::applyLongNameEdit()
{
    // Only text the user typed since the map was shown is an edit: showing a
    // long name and leaving its box never changes the table.
    if (!Text3->isModified())
        return;
    Text3->setModified(false);
    m_mapTable.editLongName(m_shownMap, utf8(Text3->text()));
}

void Form1::applyFragLimitEdit()
{
    if (!Text4->isModified())
        return;
    Text4->setModified(false);
    m_mapTable.editFragLimit(m_shownMap, utf8(Text4->text()));
}

// Nearly every handler calls this first, so typed text reaches the table before the shown map
// changes or the boxes are emptied.
void Form1::applyPendingEdits()
{
    applyLongNameEdit();
    applyFragLimitEdit();
}

void Form1::Text3_LostFocus()
{
    applyLongNameEdit();
}

void Form1::Text4_LostFocus()
{
    applyFragLimitEdit();
}

void Form1::Combo1_Click()
{
    // An edit typed for the map shown until now lands on that map.
    applyPendingEdits();
    // The boxes are emptied first. If no valid map is chosen, they stay empty and m_shownMap stays
    // reset.
    setCursor(Qt::WaitCursor);
    CzyscMapInfo();
    // Text1 shows the number of map entries in the loaded lists, not the chosen map's number.
    Text1->setText(QString::number(m_lists.mapEntries.size()));

    const std::optional<std::size_t> map = chosenMap();
    if (map && *map < m_mapTable.mapCount()) {
        // During the filter walk the picture step is skipped, so each archive is only judged, not
        // shown.
        if (!FilterPass)
            pictureStep(*map);
        const MapRow& row = m_mapTable.row(*map);
        for (int k = 0; k < static_cast<int>(kGameTypes.size()) && k < List3->count(); ++k)
            ClickHandlers::setMark(List3->item(k), !row.types[static_cast<std::size_t>(k)].empty());
        List3->viewport()->update();
        // Items from kBotSlotCount on are always unmarked, because the row holds no bot slot for
        // them.
        for (int k = 0; k < List2->count(); ++k)
            ClickHandlers::setMark(List2->item(k),
                                   k < kBotSlotCount && !row.bots[static_cast<std::size_t>(k)].empty());
        List2->viewport()->update();
        Text3->setText(fromUtf8(row.longName));
        if (Check1->isChecked())
            Text5->setText(fromUtf8(row.bspName));
        Text4->setText(fromUtf8(row.fragLimit));
        // This is set after the texts, so the setText calls above do not count as user edits.
        m_shownMap = map;
    }
    updateHideButton();
    setCursor(Qt::ArrowCursor);
}

void Form1::List2_Click(QListWidgetItem* item)
{
    if (item == nullptr)
        return;
    applyPendingEdits();
    // The new check state is passed on together with a possibly empty map choice. A true result
    // means the first item must be ticked in place of the one just cleared.
    const bool fallback = m_mapTable.toggleBot(chosenMap(), List2->row(item), item->checkState() == Qt::Checked);
    if (fallback)
        ClickHandlers::setMark(List2->item(0), true);
}

void Form1::List3_Click(QListWidgetItem* item)
{
    if (item == nullptr)
        return;
    applyPendingEdits();
    const bool fallback = m_mapTable.toggleType(chosenMap(), List3->row(item), item->checkState() == Qt::Checked);
    if (fallback)
        ClickHandlers::setMark(List3->item(0), true);
}

void Form1::Command7_Click()
{
    applyPendingEdits();
    const QString inMapName = Text5->text();
    if (inMapName.isEmpty())
        return;
    // setText leaves Text3 unmodified, so the pasted name reaches the table only through
    // pasteBspName.
    Text3->setText(inMapName);
    m_mapTable.pasteBspName(chosenMap(), utf8(inMapName));
}

void Form1::Check1_Click()
{
    applyPendingEdits();
    const bool ticked = Check1->isChecked();
    Text5->clear();
    Text5->setEnabled(ticked);
    Command7->setEnabled(ticked);
    // The in-map names are read only when the box is ticked. Unticking just empties and disables
    // the field and the paste button.
    if (ticked)
        readInMapNames();
}

void Form1::Check2_Click()
{
    // The click never changes the box: it is always put back to its middle state.
    Check2->setCheckState(Qt::PartiallyChecked);
}

void Form1::CzyscMapInfo()
{
    // Nothing typed is lost by emptying the boxes.
    applyPendingEdits();
    Text1->setText(QStringLiteral("0"));
    Text3->clear();
    Text4->clear();
    Text5->clear();
    Label13->hide();
    m_shownMap.reset();
}

void Form1::CzyscTryb()
{
    clearMarks(List3, List3->count());
}

void Form1::CzyscBoty()
{
    clearMarks(List2, List2->count());
}

void Form1::CzyscListy()
{
    applyPendingEdits();
    m_lists = {};
    m_inMapNames.clear();
    Label13->hide();
    // These counts come from the roster and the game types. clearMarks bounds them by each list's
    // real size.
    clearMarks(List2, static_cast<int>(kBotRoster.size()));
    clearMarks(List3, static_cast<int>(kGameTypes.size()));
    Combo1->clear();
    m_shownMap.reset();
    // The marks and the arenas notice describe the archive forgotten here.
    showVisibilityMarks(false);
    Label15->hide();
    forgetLoadedArchive();
}

} // namespace korvelin::ui
