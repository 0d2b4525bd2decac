#pragma once
// A drawn line between two points of its parent, passing mouse input through.

#include <QColor>
#include <QPoint>
#include <QWidget>

namespace korvelin::ui {

class LineShape : public QWidget {
public:
    LineShape(QPoint from, QPoint to, int width, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint m_from; // in this widget's own coordinates
    QPoint m_to;
    int m_width;
};

} // namespace korvelin::ui
