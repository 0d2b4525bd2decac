#include "ui/QtDialogs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace korvelin::ui {

namespace {

QMessageBox::Icon qtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons qtButtons(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

// What Escape and the box's close button answer.
QMessageBox::StandardButton escapeButton(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::YesNo:
        return QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Cancel;
    case MessageButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton qtButton(DefaultButton button)
{
    switch (button) {
    case DefaultButton::Yes:
        return QMessageBox::Yes;
    case DefaultButton::No:
        return QMessageBox::No;
    case DefaultButton::Ok:
        break;
    }
    return QMessageBox::Ok;
}

} // namespace

int titleFitWidth(const QString& title)
{
    // The window manager draws the title in its own font, usually bold and
    // a little larger than the dialog's, between the window icon and the
    // close button.
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    constexpr int kIconAndButtons = 120;
    return QFontMetrics(font).horizontalAdvance(title) + kIconAndButtons;
}

void keepTitleWhole(QMessageBox& box)
{
    // A box sizes itself by its text; an empty or short text would cut its
    // title. A spacer as wide as the title needs holds it open.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr)
        return;
    grid->addItem(new QSpacerItem(titleFitWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

int QtDialogs::show(const MessageBoxSpec& box)
{
    // The toolkit's own buttons, in the language its texts follow (QtOwnTexts).
    QMessageBox message(qtIcon(box.icon), box.title, box.text, qtButtons(box.buttons), m_owner.data());
    message.setDefaultButton(qtButton(box.defaultButton));
    message.setEscapeButton(escapeButton(box.buttons));
    keepTitleWhole(message);
    return message.exec();
}

bool QtDialogs::ask(const MessageBoxSpec& box)
{
    return show(box) == QMessageBox::Yes;
}

Answer QtDialogs::askOrCancel(const MessageBoxSpec& box)
{
    switch (show(box)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

void QtDialogs::tell(const MessageBoxSpec& box)
{
    show(box);
}

} // namespace korvelin::ui
