#pragma once
// The chains of handlers the window relies on: a list or drop-down runs its
// click handler whenever its selection is set, by the user or by the program,
// also to the item already selected, and exactly once each time; an option
// button runs its handler when it becomes selected. Qt's own signals fire for
// neither the program's repeat selections nor reliably only once, so handlers
// hang on the signals only the user raises, and the program selects through
// select(), which runs the handler itself.
//
// Marks in a check-list that the program sets never run the toggle handlers.

#include <QHash>

#include <functional>

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QObject;
class QRadioButton;

namespace korvelin::ui {

class ChoiceList;

class ClickHandlers {
public:
    using Handler = std::function<void()>;

    void onClick(QComboBox* box, Handler handler);
    void onClick(ChoiceList* list, Handler handler);
    void onClick(QRadioButton* option, Handler handler);

    // Selects item `index` (-1: none) and runs the box's handler once.
    void select(QComboBox* box, int index);
    // Selects row `row` and runs the list's handler once.
    void select(QListWidget* list, int row);
    // Selects the option; its handler runs when it was not selected before.
    void select(QRadioButton* option);

    // Sets or clears a check-list mark without running any handler.
    static void setMark(QListWidgetItem* item, bool marked);

private:
    void run(const QObject* control) const;

    QHash<const QObject*, Handler> m_handlers;
};

} // namespace korvelin::ui
