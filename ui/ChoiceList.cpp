#include "ui/ChoiceList.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace korvelin::ui {

ChoiceList::ChoiceList(QWidget* parent)
    : QListWidget(parent)
{
    // The view's own click: a press and a release on the same item. A
    // double click is one click, as the second press is no new choice.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex&) { m_clicked = true; });
}

void ChoiceList::mouseReleaseEvent(QMouseEvent* event)
{
    // Reported once the view has finished with the click, so a handler that
    // opens a message box or changes the list does not cut into it.
    m_clicked = false;
    QListWidget::mouseReleaseEvent(event);
    const bool clicked = m_clicked;
    m_clicked = false;
    if (clicked && currentRow() >= 0)
        emit userChoseRow(currentRow());
}

void ChoiceList::keyPressEvent(QKeyEvent* event)
{
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    const int row = currentRow();
    if (row >= 0 && row != before)
        emit userChoseRow(row);
}

} // namespace korvelin::ui
