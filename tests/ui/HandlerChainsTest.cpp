// Every list and drop-down runs its click handler exactly once for each
// selection, by the user or the program, also of the item already selected;
// program-set marks run nothing.

#include "ui/ChoiceList.h"
#include "ui/HandlerChains.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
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
