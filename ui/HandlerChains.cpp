/*
 * Keeps one handler per control in a hash. Signals only the user raises, and a radio button's
 * toggled, call run. select() sets the selection and calls run itself.
 */
#include "ui/HandlerChains.h"

#include "ui/ChoiceList.h"

#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>

namespace korvelin::ui {

void ClickHandlers::onClick(QComboBox* box, Handler handler)
{
    // A later handler for the same control replaces the earlier one in the hash.
    m_handlers.insert(box, std::move(handler));
    // The box is the connection's context, so the connection ends when the box is destroyed.
    QObject::connect(box, &QComboBox::activated, box, [this, box](int) { run(box); });
}

void ClickHandlers::onClick(ChoiceList* list, Handler handler)
{
    m_handlers.insert(list, std::move(handler));
    QObject::connect(list, &ChoiceList::userChoseRow, list, [this, list](int) { run(list); });
}

void ClickHandlers::onClick(QRadioButton* option, Handler handler)
{
    m_handlers.insert(option, std::move(handler));
    // Selecting runs the handler whoever selects; clearing runs nothing.
    QObject::connect(option, &QRadioButton::toggled, option, [this, option](bool selected) {
        if (selected)
            run(option);
    });
}

void ClickHandlers::select(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    run(box);
}

void ClickHandlers::select(QListWidget* list, int row)
{
    list->setCurrentRow(row);
    run(list);
}

void ClickHandlers::select(QRadioButton* option)
{
    // No direct run here: toggled fires only when the state changes, so an option that is already
    // selected runs nothing.
    option->setChecked(true);
}

void ClickHandlers::setMark(QListWidgetItem* item, bool marked)
{
    if (item == nullptr)
        return;
    // Blocks the list's signals only while the mark is set. The blocker restores them at scope
    // exit.
    const QSignalBlocker quiet(item->listWidget());
    item->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
}

void ClickHandlers::run(const QObject* control) const
{
    const auto found = m_handlers.constFind(control);
    // A control with no handler, or with an empty one, does nothing.
    if (found != m_handlers.constEnd() && *found)
        (*found)();
}

} // namespace korvelin::ui
