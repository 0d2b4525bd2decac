#pragma once
// The window's pictures: button faces, the visibility mark, the default
// picture and the About window's pictures, drawn in code.

#include <QIcon>
#include <QPixmap>
#include <QSize>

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

QPixmap drawPicture(Picture picture, QSize size);
QIcon pictureIcon(Picture picture);

} // namespace korvelin::ui
