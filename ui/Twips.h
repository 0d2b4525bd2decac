#pragma once
// Places and sizes are given in twips: 15 twips to a pixel at 96 dots per inch.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <string_view>
#include <type_traits>

namespace korvelin::ui {

inline constexpr int kTwipsPerPixel = 15;

constexpr int px(int twips)
{
    // Rounded to the nearest pixel, halves away from zero (tops may be negative).
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}

constexpr int twips(int pixels) { return pixels * kTwipsPerPixel; }

inline QRect rectTw(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

inline QPoint pointTw(int x, int y) { return QPoint(px(x), px(y)); }

// `widget` with its object name and its place in its parent.
template <typename Widget>
Widget* placed(Widget* widget, std::string_view name, QRect geometry)
{
    widget->setObjectName(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    widget->setGeometry(geometry);
    return widget;
}

// The same for a control of one of the windows, named as its table names it
// (Controls.h).
template <typename Widget, typename Control>
    requires std::is_enum_v<Control>
Widget* placed(Widget* widget, Control control, QRect geometry)
{
    return placed(widget, objectNameOf(control), geometry);
}

} // namespace korvelin::ui
