#include "ui/Fonts.h"

#include <QApplication>

namespace korvelin::ui {

QFont dialogFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(8.25);
    font.setStretch(QFont::SemiCondensed);
    return font;
}

QFont namedFont(const char* family, qreal points, bool bold, bool italic)
{
    QFont chosen(QString::fromLatin1(family));
    chosen.setPointSizeF(points);
    chosen.setBold(bold);
    chosen.setItalic(italic);
    return chosen;
}

} // namespace korvelin::ui
