#pragma once
// A list box that tells the user's own choices from the program's: it raises
// userChoseRow only when a mouse click or a key moves the current row, never
// when the program changes the list.

#include <QListWidget>

namespace korvelin::ui {

class ChoiceList : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;

signals:
    void userChoseRow(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void reportIfMoved(int rowBefore);

    int m_rowAtPress = -1;
};

} // namespace korvelin::ui
