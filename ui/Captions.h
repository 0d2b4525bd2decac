#pragma once
// Setting a control's caption whatever its kind; a label marked as sized to
// its text takes the size of its new text.

#include <QString>

class QLabel;
class QWidget;

namespace korvelin::ui {

// Marks `label` as sized to its text, keeping its left and top.
void setSizedToText(QLabel* label);

// The caption of a label, button, check box, option button or frame.
void setCaption(QWidget* control, const QString& text);

} // namespace korvelin::ui
