#include "ui/Captions.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QVariant>

namespace korvelin::ui {

namespace {
constexpr const char* kSizedToText = "korvelinSizedToText";
// The x its design place fixes: the left edge, the right edge of a
// right-aligned label, the middle of a centred one.
constexpr const char* kAnchorX = "korvelinAnchorX";

int anchorOf(const QLabel* label)
{
    const QRect place = label->geometry();
    if (label->alignment() & Qt::AlignRight)
        return place.x() + place.width();
    if (label->alignment() & Qt::AlignHCenter)
        return place.x() + place.width() / 2;
    return place.x();
}

void fitToText(QLabel* label)
{
    label->adjustSize();
    // A label that grew keeps its design anchor, so a right-aligned one grows
    // to the left and stays inside its frame.
    const int anchor = label->property(kAnchorX).toInt();
    const int width = label->width();
    int left = anchor;
    if (label->alignment() & Qt::AlignRight)
        left = anchor - width;
    else if (label->alignment() & Qt::AlignHCenter)
        left = anchor - width / 2;
    label->move(left, label->y());
}
} // namespace

void setSizedToText(QLabel* label)
{
    label->setProperty(kSizedToText, true);
    label->setProperty(kAnchorX, anchorOf(label));
    fitToText(label);
}

void setCaption(QWidget* control, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
        if (label->property(kSizedToText).toBool())
            fitToText(label);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
        frame->setTitle(text);
    } else if (control != nullptr) {
        control->setWindowTitle(text);
    }
}

} // namespace korvelin::ui
