#pragma once
// Fonts a player's machine may have beside the windows' own faces, made for
// the tests from the installed DejaVu Serif under other names: faces named
// as the design's families ("Arial", "Terminal", ...) and a condensed and an
// oblique "DejaVu Sans", as metric look-alikes and fonts-dejavu-extra add
// them. Their letters are wider than DejaVu Sans's, so a window that took
// one of them would lay its captions out otherwise.

#include <QByteArray>
#include <QString>

namespace korvelin::ui::testing {

// How a look-alike presents itself.
struct LookAlike {
    QString family;
    QString style;
    int widthClass = 5; // 5 normal, 4 semi-condensed
    bool italic = false;
};

// `font` (a TrueType file's bytes) presenting itself as `as`. Empty when
// `font` is no TrueType file.
QByteArray renamedFont(const QByteArray& font, const LookAlike& as);

// Writes the look-alikes into `folder`, and beside them a font
// configuration file that reads the machine's own and adds `folder`; its
// path, for FONTCONFIG_FILE. Empty when the look-alikes cannot be made.
QString writeLookAlikeFonts(const QString& folder);

} // namespace korvelin::ui::testing
