/*
 * Registers the built-in resource file once and draws its SVG pictures with QSvgRenderer. Each
 * function registers first, directly or through pictureSize and renderPicture, so ":/" paths
 * resolve whatever is called first. pictureIcon takes the drawn proportions from pictureSize and
 * renders five heights through renderPicture.
 */
#include "resources/KorvelinResources.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>
#include <mutex>

// Q_INIT_RESOURCE declares a function in the global namespace, so it must
// stand outside any namespace.
static void registerKorvelinResources()
{
    Q_INIT_RESOURCE(korvelin);
}

void korvelinInitResources()
{
    static std::once_flag once;
    // call_once runs the registration at most once, even when several threads call this at the
    // same time.
    std::call_once(once, registerKorvelinResources);
}

namespace korvelin::resources {

QSize pictureSize(const QString& path)
{
    korvelinInitResources();
    const QSvgRenderer renderer(path);
    return renderer.isValid() ? renderer.defaultSize() : QSize();
}

QImage renderPicture(const QString& path, QSize size)
{
    korvelinInitResources();
    if (size.isEmpty())
        return {};
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

QIcon pictureIcon(const QString& path)
{
    const QSize drawn = pictureSize(path);
    if (drawn.isEmpty())
        return {};
    QIcon icon;
    for (int height : {16, 24, 32, 48, 64}) {
        // Width is rounded to the nearest pixel: a 40 x 24 picture at height 16 gives (640 + 12) /
        // 24 = 27. A very tall picture can round to 0, which max lifts to 1.
        const int width = std::max(1, (drawn.width() * height + drawn.height() / 2) / drawn.height());
        icon.addPixmap(QPixmap::fromImage(renderPicture(path, QSize(width, height))));
    }
    return icon;
}

} // namespace korvelin::resources
