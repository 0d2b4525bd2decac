#pragma once
// Fonts of the windows. The design's places and sizes were drawn for its
// own families: "MS Sans Serif" at 8.25 points in the dialogs, "Arial",
// "Arial Black" and "Terminal". Each is drawn with one of the faces loaded
// from their files (FontFiles.h), never with whatever the machine's font
// configuration would give for the name.

#include "ui/FontFiles.h"

#include <QFont>

#include <optional>

namespace korvelin::ui {

enum class DesignFamily {
    MsSansSerif, // DejaVu Sans, Book or Bold
    Arial,       // DejaVu Sans, Book or Bold
    ArialBlack,  // DejaVu Sans, Book or Bold
    Terminal,    // DejaVu Sans Mono, Book (the design never asks it bold)
};

// The dialogs' font: DejaVu Sans at 8.25 points, narrowed to the width the
// design's font had.
QFont dialogFont();

// The font the design names `family`, at `points`.
QFont namedFont(DesignFamily family, qreal points, bool bold = false, bool italic = false);

// The application's own font (message boxes, the toolkit's own texts):
// DejaVu Sans at 9 points.
QFont applicationFont();

// At start-up, with the application object made: loads the faces from
// `folder` and makes applicationFont() the application's font. The file
// that cannot be used, when one cannot; the windows are not to be shown then.
std::optional<FontFileProblem> useDesignFonts(const QString& folder);

} // namespace korvelin::ui
