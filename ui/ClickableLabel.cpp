/*
 * Turns a left-button release inside the label into clicked and a left double click into
 * doubleClicked, each after QLabel's own handling.
 */
#include "ui/ClickableLabel.h"

#include <QMouseEvent>

namespace korvelin::ui {

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ClickableLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

} // namespace korvelin::ui
