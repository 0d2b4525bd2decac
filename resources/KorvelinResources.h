#pragma once
// The pictures drawn for the program: SVG files kept in the Qt resource file
// korvelin.qrc, built into the korvelin_resources library, and rendered here
// with Qt SVG (so no image-format plugin is needed to show them).

#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>

// Registers the resource file with Qt. The resources sit in a static library,
// whose registration the linker would otherwise leave out: call this once
// before opening a ":/pictures/..." path directly. The functions below call
// it themselves. Safe to call more than once.
void korvelinInitResources();

namespace korvelin::resources {

// Main window: the toolbar, left to right.
inline constexpr char kStart[] = ":/pictures/start.svg";                  // Command10
inline constexpr char kHide[] = ":/pictures/hide.svg";                    // Command11
inline constexpr char kOpenPicture[] = ":/pictures/open-picture.svg";     // Command9
inline constexpr char kChangePicture[] = ":/pictures/change-picture.svg"; // Command2
inline constexpr char kCancel[] = ":/pictures/cancel.svg";                // Command6
inline constexpr char kOk[] = ":/pictures/ok.svg";                        // Command4
inline constexpr char kSave[] = ":/pictures/save.svg";                    // Command1
inline constexpr char kAbout[] = ":/pictures/about.svg";                  // Command5
inline constexpr char kExit[] = ":/pictures/exit.svg";                    // Command3
inline constexpr char kDoctor[] = ":/pictures/doctor.svg";                // CommandDoctor, below the title
inline constexpr char kGames[] = ":/pictures/games.svg";                  // CommandGames, beside the languages
// Main window: the rest.
inline constexpr char kPaste[] = ":/pictures/paste.svg";           // Command7, 40 x 24
inline constexpr char kVisibleMark[] = ":/pictures/visible.svg";   // Image3_0, Image3_1, 24 x 24
inline constexpr char kNoPicture[] = ":/pictures/no-picture.svg";  // Picture1, 346 x 273
inline constexpr char kWindowIcon[] = ":/pictures/korvelin.svg";   // both windows, 64 x 64
// About window.
inline constexpr char kAboutStrip[] = ":/pictures/about-strip.svg";              // Image1, 40 x 240
inline constexpr char kAboutGroup[] = ":/pictures/about-group.svg";              // Image2, 196 x 132
inline constexpr char kAboutSite[] = ":/pictures/about-site.svg";                // Image4, 193 x 95
inline constexpr char kAboutSiteBanner[] = ":/pictures/about-site-banner.svg";   // Image3, 193 x 37
inline constexpr char kHelp[] = ":/pictures/help.svg";                           // Command2
inline constexpr char kClose[] = ":/pictures/close.svg";                         // Command1

// The size the picture was drawn for (its width and height); empty when
// `path` names no SVG picture.
QSize pictureSize(const QString& path);

// The picture stretched to fill `size` exactly, on a transparent background
// (as the window's stretched images show theirs). A null image when `path`
// names no SVG picture or `size` is empty. Needs no QGuiApplication.
QImage renderPicture(const QString& path, QSize size);

// An icon holding the picture at several heights (16 to 64 pixels, the
// drawn proportions kept), for buttons and window titles. A null icon when
// `path` names no SVG picture. Needs a QGuiApplication.
QIcon pictureIcon(const QString& path);

} // namespace korvelin::resources
