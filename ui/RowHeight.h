#pragma once
// Lists whose rows keep the design's height, so a list shows as many whole
// rows at its design size as the design drew, whatever the style's own
// spacing around an icon or a check box.

class QAbstractItemView;

namespace korvelin::ui {

// Every row of `view` is `pixels` high (never lower than its font needs).
void keepRowHeight(QAbstractItemView* view, int pixels);

} // namespace korvelin::ui
