#pragma once
// The window's pictures: button faces, the visibility mark, the default
// picture, the window icon and the About window's pictures, drawn for this
// program and kept in its Qt resource file.

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace korvelin::ui {

enum class Picture {
    Start,
    Hide,
    OpenPicture,
    ChangePicture,
    Cancel,
    Ok,
    Save,
    About,
    Exit,
    Doctor,
    Games,
    Paste,
    VisibleMark,
    DefaultPicture,
    WindowIcon,
    AboutStrip,
    AboutGroup,
    AboutSite,
    AboutSiteBanner,
    Help,
    Close,
};

// The picture's path in the resource file (":/pictures/<name>.svg").
QString picturePath(Picture picture);

// Registers the resource file; the functions below call it themselves.
void initPictures();

// The picture stretched to `size`; a transparent one when the program was
// built without its pictures.
QPixmap picturePixmap(Picture picture, QSize size);
// The picture at the sizes buttons and title bars ask for.
QIcon pictureIcon(Picture picture);

} // namespace korvelin::ui
