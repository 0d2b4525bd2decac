#pragma once
// Fonts of the two windows. The design's places and sizes were drawn for a
// dialog font of 8.25 points, so both windows use the system's own family at
// that size, narrowed where the family has a narrow face.

#include <QFont>

namespace korvelin::ui {

QFont dialogFont();

// A font requested by its family name; Qt substitutes a present one.
QFont namedFont(const char* family, qreal points, bool bold = false, bool italic = false);

} // namespace korvelin::ui
