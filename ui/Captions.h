#pragma once
// Setting a control's caption whatever its kind; a label marked as sized to
// its text takes the size of its new text.

#include <QString>

class QLabel;
class QWidget;

namespace korvelin::ui {

// Marks `label` as sized to its text. Its top stays, and so does the edge
// its alignment names: the left, the right, or the middle when centred.
void setSizedToText(QLabel* label);

// The caption of a label, button, check box, option button or frame.
void setCaption(QWidget* control, const QString& text);

} // namespace korvelin::ui
