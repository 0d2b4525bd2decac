// Every caption of both windows fits its control, in each language, with the
// fonts the run command installs, at the design size.

#include "UiTestSupport.h"

#include "ui/Captions.h"
#include "ui/AboutWindow.h"
#include "ui/QtDialogs.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QScrollBar>
#include <QDir>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

#include <optional>

namespace korvelin::ui::testing {
namespace {

// The text of `label` is drawn whole inside it, and it lies inside its parent.
void expectLabelFits(const QLabel* label)
{
    // Labels without text, such as picture holders, have nothing to measure.
    if (label->text().isEmpty())
        return;
    SCOPED_TRACE(label->objectName().toStdString() + " \"" + label->text().toStdString() + "\"");
    // Compares the text's width in the label's own font with the room left inside its frame and
    // margins.
    const int needed = QFontMetrics(label->font()).horizontalAdvance(label->text());
    EXPECT_LE(needed, label->contentsRect().width());
    EXPECT_TRUE(label->parentWidget()->rect().contains(label->geometry()))
        << "at " << label->x() << ", width " << label->width() << " in " << label->parentWidget()->width();
}

void expectButtonFits(const QAbstractButton* button)
{
    // Measures check boxes, option buttons and other text buttons. Tool buttons and buttons
    // without text are skipped.
    if (button->text().isEmpty() || qobject_cast<const QToolButton*>(button) != nullptr)
        return;
    SCOPED_TRACE(button->objectName().toStdString() + " \"" + button->text().toStdString() + "\"");
    // The room the style leaves the text beside the check box or option mark.
    QStyleOptionButton option;
    // initFrom copies the button's state, font metrics and direction so the style computes the
    // rectangle it would really use. Non-radio buttons are measured as check boxes.
    option.initFrom(button);
    option.text = button->text();
    const bool radio = qobject_cast<const QRadioButton*>(button) != nullptr;
    const QRect room = button->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
    EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->text()), room.width());
    EXPECT_TRUE(button->parentWidget()->rect().contains(button->geometry()));
}

void expectFrameTitleFits(const QGroupBox* frame)
{
    if (frame->title().isEmpty())
        return;
    SCOPED_TRACE(frame->objectName().toStdString());
    // The title plus 16 pixels must fit the frame; for example, a title 120 pixels wide needs a
    // frame at least 136 wide.
    EXPECT_LE(QFontMetrics(frame->font()).horizontalAdvance(frame->title()) + 16, frame->width());
}

// findChildren searches all descendants, so controls inside frames are measured too.
void expectEverythingFits(const QWidget* window)
{
    for (const QLabel* label : window->findChildren<QLabel*>())
        expectLabelFits(label);
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
        expectButtonFits(button);
    for (const QGroupBox* frame : window->findChildren<QGroupBox*>())
        expectFrameTitleFits(frame);
}

TEST(CaptionFit, EveryCaptionFitsItsControlInBothLanguages)
{
    // Three runs, each with its own harness: no language applied, Polish chosen and English
    // chosen.
    for (std::optional<Control> option : {std::optional<Control>(), std::optional(Control::PolishOption),
                                          std::optional(Control::EnglishOption)}) {
        SCOPED_TRACE(option ? objectNameOf(*option) : "no language");
        WindowHarness h;
        // The no-language run uses the same settings as the About test in which no language is
        // applied.
        h.setSettings(option ? "1\r\n" : "7\r\n");
        MainWindow& form = h.start();
        if (option)
            h.find<QRadioButton>(*option)->click();
        form.show();
        // The labels shown only with a loaded archive, at their longest.
        h.find<QLabel>(Control::ArenasFileNotice)->show();
        auto* kind = h.find<QLabel>(Control::PictureKindLabel);
        // Each picture kind the label can show is measured in turn.
        for (const QString& text : {QStringLiteral(" Compres TGA !"), QStringLiteral("TGA"), QStringLiteral("JPG")}) {
            setCaption(kind, text);
            expectLabelFits(kind);
        }
        // The longest kind must not run into the arenas notice either.
        setCaption(kind, QStringLiteral(" Compres TGA !"));
        EXPECT_FALSE(kind->geometry().intersects(h.find<QLabel>(Control::ArenasFileNotice)->geometry()));
        expectEverythingFits(&form);

        // Opens About through the form's slot, then measures it in the same language.
        form.onAboutClicked();
        ASSERT_NE(form.aboutWindow(), nullptr);
        expectEverythingFits(form.aboutWindow());
        form.aboutWindow()->close();
    }
}

// Every row of `list` shows whole, without scrolling either way.
void expectAllRowsWhole(const QListWidget* list)
{
    SCOPED_TRACE(list->objectName().toStdString());
    EXPECT_FALSE(list->verticalScrollBar()->isVisible());
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    for (int row = 0; row < list->count(); ++row) {
        const QRect place = list->visualItemRect(list->item(row));
        EXPECT_TRUE(list->viewport()->rect().contains(place)) << list->item(row)->text().toStdString();
        const int textWidth = QFontMetrics(list->font()).horizontalAdvance(list->item(row)->text());
        // The text must leave one row's height free at the right of the viewport; for example, a
        // row 20 high in a viewport 150 wide allows text up to 130 wide.
        EXPECT_LE(textWidth, list->viewport()->width() - place.height()) << list->item(row)->text().toStdString();
    }
}

TEST(CaptionFit, ListsShowTheirRowsWholeAtTheDesignSize)
{
    for (Control option : {Control::PolishOption, Control::EnglishOption}) {
        SCOPED_TRACE(option);
        WindowHarness h;
        // Enough folders that the folder list would scroll past its fifth row.
        for (const char* folder : {"a", "b", "c", "d", "e", "f", "g", "h"})
            QDir().mkpath(h.gamePath + QLatin1Char('/') + QLatin1String(folder));
        MainWindow& form = h.start();
        h.find<QRadioButton>(option)->click();
        form.show();
        QApplication::processEvents();
        expectAllRowsWhole(h.find<QListWidget>(Control::GameTypeList));
        expectAllRowsWhole(h.find<QListWidget>(Control::BotList));
        // The folder list shows at least five rows, as the design's did.
        auto* dir1 = h.find<QListWidget>(Control::ArchiveFolderList);
        // Integer division counts only whole rows: a 110-pixel viewport with 20-pixel rows gives
        // 5.
        EXPECT_GE(dir1->viewport()->height() / dir1->visualItemRect(dir1->item(0)).height(), 5);
    }
}

TEST(CaptionFit, AMessageBoxIsWideEnoughForItsWholeTitle)
{
    for (const QString title : {QStringLiteral("Ustaw niewidoczna"), QStringLiteral("Korvelin v1.6 SV"),
                                QStringLiteral("Set not visible")}) {
        SCOPED_TRACE(title.toStdString());
        QMessageBox box(QMessageBox::NoIcon, title, QString(), QMessageBox::Yes | QMessageBox::No);
        // keepTitleWhole must widen the box before it is shown.
        keepTitleWhole(box);
        box.show();
        // The shown box is at least titleFitWidth wide, and that width is more than the bare width
        // of the title's text.
        EXPECT_GE(box.width(), titleFitWidth(title));
        EXPECT_GT(titleFitWidth(title), QFontMetrics(box.font()).horizontalAdvance(title));
        box.close();
    }
}

} // namespace
} // namespace korvelin::ui::testing
