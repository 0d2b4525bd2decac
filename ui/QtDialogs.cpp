#include "ui/QtDialogs.h"

#include <QMessageBox>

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

int QtDialogs::show(const MessageBoxSpec& box)
{
    const QMessageBox::StandardButtons buttons = box.buttons == MessageButtons::YesNo
        ? QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No)
        : QMessageBox::StandardButtons(QMessageBox::Ok);
    QMessageBox message(qtIcon(box.icon), box.title, box.text, buttons, m_owner.data());
    message.setDefaultButton(qtButton(box.defaultButton));
    if (box.buttons == MessageButtons::YesNo)
        message.setEscapeButton(QMessageBox::No);
    return message.exec();
}

bool QtDialogs::ask(const MessageBoxSpec& box)
{
    return show(box) == QMessageBox::Yes;
}

void QtDialogs::tell(const MessageBoxSpec& box)
{
    show(box);
}

} // namespace korvelin::ui
