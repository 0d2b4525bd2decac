#include "ui/Fonts.h"

#include <QApplication>

namespace korvelin::ui {

namespace {

Face faceOf(DesignFamily family, bool bold)
{
    if (family == DesignFamily::Terminal)
        return Face::Mono;
    return bold ? Face::SansBold : Face::Sans;
}

} // namespace

QFont dialogFont()
{
    QFont font = faceFont(Face::Sans);
    font.setPointSizeF(8.25);
    // Drawn narrower from the Book face itself (faceFont names its style),
    // never from a condensed face the machine may have.
    font.setStretch(QFont::SemiCondensed);
    return font;
}

QFont namedFont(DesignFamily family, qreal points, bool bold, bool italic)
{
    QFont chosen = faceFont(faceOf(family, bold));
    chosen.setPointSizeF(points);
    // Slanted from the upright face: only upright faces are loaded.
    chosen.setItalic(italic);
    return chosen;
}

QFont applicationFont()
{
    QFont font = faceFont(Face::Sans);
    font.setPointSizeF(9);
    return font;
}

std::optional<FontFileProblem> useDesignFonts(const QString& folder)
{
    if (auto problem = loadFontFiles(folder))
        return problem;
    // Also replaces the fonts a desktop's theme gives single kinds of widget.
    QApplication::setFont(applicationFont());
    return std::nullopt;
}

} // namespace korvelin::ui
