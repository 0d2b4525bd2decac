#include "ui/Captions.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QVariant>

namespace korvelin::ui {

namespace {
constexpr const char* kSizedToText = "korvelinSizedToText";
}

void setSizedToText(QLabel* label)
{
    label->setProperty(kSizedToText, true);
    label->adjustSize();
}

void setCaption(QWidget* control, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
        if (label->property(kSizedToText).toBool())
            label->adjustSize();
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
        frame->setTitle(text);
    } else if (control != nullptr) {
        control->setWindowTitle(text);
    }
}

} // namespace korvelin::ui
