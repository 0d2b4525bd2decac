#pragma once
// The font files the windows draw with: three faces of DejaVu, from Debian's
// fonts-dejavu-core, loaded by path at start-up. Whatever else a machine
// has installed (a condensed DejaVu, metric look-alikes of the design's
// families), the windows draw with these, so their layout is the same on
// every desktop. Fonts.h maps the design's families to them.

#include <QFont>
#include <QString>

#include <optional>

namespace korvelin::ui {

enum class Face {
    Sans,     // DejaVuSans.ttf: "DejaVu Sans", Book
    SansBold, // DejaVuSans-Bold.ttf: "DejaVu Sans", Bold
    Mono,     // DejaVuSansMono.ttf: "DejaVu Sans Mono", Book
};

// The folder the faces are installed in (fonts-dejavu-core's, unless the
// build was told otherwise).
QString fontFolder();

// A font file that could not be used, and why.
struct FontFileProblem {
    enum class Kind {
        Missing,    // no file there
        Unreadable, // not a font the toolkit can load
        OtherFace,  // a font, but not the face expected of that name
    };
    QString file; // the full path
    Kind kind = Kind::Missing;
    QString expected; // the face it should hold: "DejaVu Sans Bold"
};

// Loads every face from `folder` into the application's fonts (after the
// application object exists); the first file that cannot be used, when
// one cannot. Loading again adds nothing.
std::optional<FontFileProblem> loadFontFiles(const QString& folder);

// A font that asks for `face` by its family and style name, so that the
// toolkit takes exactly that face: no other width, slant or weight of the
// family that the machine may have installed besides.
QFont faceFont(Face face);

} // namespace korvelin::ui
