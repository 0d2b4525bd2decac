/*
 * Turns each Picture into its path in the program's resource file and hands that path to the
 * resources module to draw a pixmap or an icon. When the program is built without its pictures,
 * every path is empty, every pixmap is transparent and every icon is null.
 */
#include "ui/Pictures.h"

#if KORVELIN_HAVE_RESOURCES
#include "resources/KorvelinResources.h"
#endif

namespace korvelin::ui {

namespace {

// A value the switch does not name falls through to the empty string, as every value does when the
// build has no pictures.
const char* resourceOf(Picture picture)
{
#if KORVELIN_HAVE_RESOURCES
    using namespace resources;
    switch (picture) {
    case Picture::Start: return kStart;
    case Picture::Hide: return kHide;
    case Picture::OpenPicture: return kOpenPicture;
    case Picture::ChangePicture: return kChangePicture;
    case Picture::Cancel: return kCancel;
    case Picture::Ok: return kOk;
    case Picture::Save: return kSave;
    case Picture::About: return kAbout;
    case Picture::Exit: return kExit;
    case Picture::Doctor: return kDoctor;
    case Picture::Games: return kGames;
    case Picture::Paste: return kPaste;
    case Picture::VisibleMark: return kVisibleMark;
    case Picture::DefaultPicture: return kNoPicture;
    case Picture::WindowIcon: return kWindowIcon;
    case Picture::AboutStrip: return kAboutStrip;
    case Picture::AboutGroup: return kAboutGroup;
    case Picture::AboutSite: return kAboutSite;
    case Picture::AboutSiteBanner: return kAboutSiteBanner;
    case Picture::Help: return kHelp;
    case Picture::Close: return kClose;
    }
#else
    (void)picture;
#endif
    return "";
}

} // namespace

QString picturePath(Picture picture)
{
    // The resource name is decoded as Latin-1; an empty name gives an empty QString.
    return QString::fromLatin1(resourceOf(picture));
}

void initPictures()
{
#if KORVELIN_HAVE_RESOURCES
    // Only builds with pictures have a resource file to register; elsewhere this does nothing.
    korvelinInitResources();
#endif
}

QPixmap picturePixmap(Picture picture, QSize size)
{
#if KORVELIN_HAVE_RESOURCES
    // A null image, when the picture cannot be drawn at this size, falls through to the
    // transparent pixmap below.
    const QImage image = resources::renderPicture(picturePath(picture), size);
    if (!image.isNull())
        return QPixmap::fromImage(image);
#else
    (void)picture;
#endif
    // An empty size would give a null pixmap, so at least 1×1 is made: QSize(0, 16) gives a 1×1
    // pixmap, and QSize(24, 24) gives 24×24.
    QPixmap empty(size.isEmpty() ? QSize(1, 1) : size);
    empty.fill(Qt::transparent);
    return empty;
}

QIcon pictureIcon(Picture picture)
{
#if KORVELIN_HAVE_RESOURCES
    // Without pictures, the empty braces below give a null QIcon.
    return resources::pictureIcon(picturePath(picture));
#else
    (void)picture;
    return {};
#endif
}

} // namespace korvelin::ui
