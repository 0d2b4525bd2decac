#include "ui/ChoiceList.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace korvelin::ui {

void ChoiceList::mousePressEvent(QMouseEvent* event)
{
    m_rowAtPress = currentRow();
    QListWidget::mousePressEvent(event);
}

void ChoiceList::mouseReleaseEvent(QMouseEvent* event)
{
    // Reported once the view has finished with the click, so a handler that
    // opens a message box or changes the list does not cut into it.
    QListWidget::mouseReleaseEvent(event);
    reportIfMoved(m_rowAtPress);
    m_rowAtPress = currentRow();
}

void ChoiceList::keyPressEvent(QKeyEvent* event)
{
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    reportIfMoved(before);
}

void ChoiceList::reportIfMoved(int rowBefore)
{
    const int row = currentRow();
    if (row >= 0 && row != rowBefore)
        emit userChoseRow(row);
}

} // namespace korvelin::ui
