#pragma once
// Places and sizes are given in twips: 15 twips to a pixel at 96 dots per inch.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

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
Widget* placed(Widget* widget, const char* name, QRect geometry)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

} // namespace korvelin::ui
