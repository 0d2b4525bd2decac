/*
 * A mouse-transparent widget that paints one straight line. Its geometry is the line's bounding
 * box widened by the pen width on every side.
 */
#include "ui/LineShape.h"

#include <QPainter>
#include <QRect>

namespace korvelin::ui {

LineShape::LineShape(QPoint from, QPoint to, int width, QWidget* parent)
    : QWidget(parent)
    , m_width(width)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const int margin = width;
    // For (10,10) to (50,10) with width 2, the bounds are x 8, y 8, 45 by 5, so the line is drawn
    // from (2,2) to (42,2).
    const QRect bounds = QRect(from, to).normalized().adjusted(-margin, -margin, margin, margin);
    setGeometry(bounds);
    m_from = from - bounds.topLeft();
    m_to = to - bounds.topLeft();
}

void LineShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Flat caps with no antialiasing keep the line within the margin.
    painter.setPen(QPen(palette().color(QPalette::WindowText), m_width, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(m_from, m_to);
}

} // namespace korvelin::ui
