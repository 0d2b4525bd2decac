#pragma once
// A list box that tells the user's own choices from the program's: it raises
// userChoseRow for every mouse click on an item, also on the item already
// selected (as a click chooses it again), and for a key that moves the
// current row; never when the program changes the list.

#include <QListWidget>

namespace korvelin::ui {

class ChoiceList : public QListWidget {
    Q_OBJECT
public:
    explicit ChoiceList(QWidget* parent = nullptr);

signals:
    void userChoseRow(int row);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_clicked = false;
};

} // namespace korvelin::ui
