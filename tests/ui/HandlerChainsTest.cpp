// Every list and drop-down runs its click handler exactly once for each
// selection, by the user or the program, also of the item already selected;
// program-set marks run nothing.

#include "ui/ChoiceList.h"
#include "ui/HandlerChains.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace korvelin::ui {
namespace {

TEST(HandlerChains, DropDownRunsItsHandlerOncePerSelectionByUserOrProgram)
{
    ClickHandlers chains;
    QComboBox box;
    box.addItems({"one", "two"});
    int runs = 0;
    chains.onClick(&box, [&runs] { ++runs; });

    chains.select(&box, 1);
    EXPECT_EQ(runs, 1);
    chains.select(&box, 1); // the item already selected
    EXPECT_EQ(runs, 2);
    emit box.activated(1); // the user
    EXPECT_EQ(runs, 3);
    box.setCurrentIndex(0); // changes that are no selection run nothing
    box.clear();
    EXPECT_EQ(runs, 3);
}

TEST(HandlerChains, ListRunsItsHandlerForTheUsersKeysAndTheProgramsSelectionsOnly)
{
    ClickHandlers chains;
    ChoiceList list;
    list.addItems({"a", "b", "c"});
    int runs = 0;
    int rowSeen = -2;
    chains.onClick(&list, [&] {
        ++runs;
        rowSeen = list.currentRow();
    });

    chains.select(&list, 0);
    chains.select(&list, 0);
    EXPECT_EQ(runs, 2);

    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&list, &down);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(rowSeen, 1);

    list.setCurrentRow(2);
    delete list.takeItem(0);
    list.clear();
    EXPECT_EQ(runs, 3);
}

// Mouse events on the list's item `row`, as the user's hand makes them.
void mouseOn(ChoiceList& list, int row, QEvent::Type type)
{
    const QPointF at = list.visualItemRect(list.item(row)).center();
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, list.viewport()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &event);
}

void click(ChoiceList& list, int row)
{
    mouseOn(list, row, QEvent::MouseButtonPress);
    mouseOn(list, row, QEvent::MouseButtonRelease);
}

TEST(HandlerChains, ListRunsItsHandlerOnceForEveryClickAlsoOnTheRowAlreadySelected)
{
    ClickHandlers chains;
    ChoiceList list;
    list.addItems({"a", "b"});
    list.resize(200, 200);
    list.show();
    int runs = 0;
    chains.onClick(&list, [&runs] { ++runs; });

    click(list, 1);
    EXPECT_EQ(runs, 1);
    click(list, 1); // as the original list, a click chooses it again
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(list.currentRow(), 1);

    // A double click is one click: the second press chooses nothing new.
    mouseOn(list, 0, QEvent::MouseButtonPress);
    mouseOn(list, 0, QEvent::MouseButtonRelease);
    mouseOn(list, 0, QEvent::MouseButtonDblClick);
    mouseOn(list, 0, QEvent::MouseButtonRelease);
    EXPECT_EQ(runs, 3);
}

TEST(HandlerChains, OptionRunsItsHandlerWhenItBecomesSelected)
{
    ClickHandlers chains;
    QRadioButton first;
    QRadioButton second;
    QButtonGroup group;
    group.addButton(&first);
    group.addButton(&second);
    int firstRuns = 0;
    int secondRuns = 0;
    chains.onClick(&first, [&] { ++firstRuns; });
    chains.onClick(&second, [&] { ++secondRuns; });

    chains.select(&first);
    chains.select(&first);
    EXPECT_EQ(firstRuns, 1);
    second.click();
    EXPECT_EQ(secondRuns, 1);
    EXPECT_EQ(firstRuns, 1);
    chains.select(&first);
    EXPECT_EQ(firstRuns, 2);
}

TEST(HandlerChains, ProgramSetMarksRaiseNothing)
{
    QListWidget list;
    auto* item = new QListWidgetItem(QStringLiteral("Anarki"), &list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    int changes = 0;
    QObject::connect(&list, &QListWidget::itemChanged, [&changes](QListWidgetItem*) { ++changes; });

    ClickHandlers::setMark(item, true);
    EXPECT_EQ(item->checkState(), Qt::Checked);
    EXPECT_EQ(changes, 0);
    item->setCheckState(Qt::Unchecked); // as the user's click does
    EXPECT_EQ(changes, 1);
}

} // namespace
} // namespace korvelin::ui
