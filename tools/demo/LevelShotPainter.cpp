/*
 * Paints a square level-shot picture from a Scene in fixed layers through one QPainter. The layers
 * are a sky gradient with a ridge of hills, a floor with perspective lines, a landmark chosen by
 * the scene, a jump pad except over the pit, and a darkening vignette. Each layer draws over the
 * ones before, so the call order in paintLevelShot is the stacking order. Every size is a fraction
 * of the side, so 256- and 128-pixel pictures share one layout. The only randomness is Ridge,
 * seeded from the scene, so a scene always gives the same hills.
 */
#include "tools/demo/LevelShotPainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

namespace korvelin::demo {

namespace {

// A small generator of its own, so a seed gives the same ridge everywhere.
class Ridge {
public:
    // Unsigned 32-bit arithmetic wraps modulo 2^32, which C++ defines for unsigned types. Seed
    // zero still gives a nonzero start of 12345.
    explicit Ridge(std::uint32_t seed) : m_state(seed * 2654435761u + 12345u) {}
    double next() // in [0, 1)
    {
        m_state = m_state * 1664525u + 1013904223u;
        // Drops the low 8 bits and divides the remaining 24 by 2^24. The largest result is
        // (2^24-1)/2^24, so the value stays below 1.
        return static_cast<double>(m_state >> 8) / static_cast<double>(1u << 24);
    }

private:
    std::uint32_t m_state;
};

void paintSky(QPainter& p, const Scene& scene, double side, double horizonY)
{
    QLinearGradient sky(0, 0, 0, horizonY);
    sky.setColorAt(0, scene.skyTop);
    sky.setColorAt(1, scene.horizon);
    // The sky reaches one unit below the horizon. The floor, drawn next, covers from horizonY
    // down.
    p.fillRect(QRectF(0, 0, side, horizonY + 1), sky);

    Ridge ridge(scene.seed);
    QPolygonF hills;
    hills << QPointF(0, horizonY);
    // Eight points at x = side*i/7 rise between 0.04 and 0.14 of the side: 10.24 to 35.84 pixels
    // at side 256. The first and last points sit on the horizon and close the polygon.
    const int peaks = 7;
    for (int i = 0; i <= peaks; ++i) {
        const double x = side * i / peaks;
        const double height = side * (0.04 + 0.1 * ridge.next());
        hills << QPointF(x, horizonY - height);
    }
    hills << QPointF(side, horizonY);
    p.setPen(Qt::NoPen);
    p.setBrush(scene.skyTop.darker(170));
    p.drawPolygon(hills);
}

void paintFloor(QPainter& p, const Scene& scene, double side, double horizonY)
{
    QLinearGradient floor(0, horizonY, 0, side);
    floor.setColorAt(0, scene.floor.darker(160));
    floor.setColorAt(1, scene.floor);
    p.fillRect(QRectF(0, horizonY, side, side - horizonY), floor);

    // Tiles running to a vanishing point in the middle of the horizon.
    p.setPen(QPen(scene.floor.lighter(130), side / 256.0));
    const QPointF vanishing(side / 2, horizonY);
    // Thirteen lines run from the vanishing point to the bottom edge, from side/2 - 1.2*side to
    // side/2 + 1.2*side. The outer ones leave the picture through its sides.
    for (int i = -6; i <= 6; ++i)
        p.drawLine(vanishing, QPointF(side / 2 + i * side / 5, side));
    // t takes the values 0.08, 0.136, 0.2312, 0.393 and 0.668; the next, 1.136, stops the loop.
    // This gives five cross lines whose spacing grows toward the viewer.
    for (double t = 0.08; t < 1.0; t *= 1.7) {
        const double y = horizonY + (side - horizonY) * t;
        p.drawLine(QPointF(0, y), QPointF(side, y));
    }
}

// A round radial gradient of radius rx is scaled vertically by ry/rx about the centre, giving an
// ellipse rx wide and ry tall. It fades from a lighter colour to fully transparent. save and
// restore keep the transform, pen and brush from reaching later layers.
void paintGlow(QPainter& p, const QColor& colour, const QPointF& centre, double rx, double ry)
{
    QRadialGradient glow(centre, rx);
    QColor inner = colour.lighter(150);
    QColor outer = colour;
    outer.setAlpha(0);
    glow.setColorAt(0, inner);
    glow.setColorAt(0.5, colour);
    glow.setColorAt(1, outer);
    p.save();
    p.translate(centre);
    p.scale(1.0, ry / rx);
    p.translate(-centre);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, rx, rx);
    p.restore();
}

// A shaft shaded from left to right. A lighter capital, 1.4 widths wide, sits above the shaft's
// top, and a darker plinth covers the shaft's lowest quarter width.
void paintPillar(QPainter& p, double x, double base, double width, double height, const QColor& stone)
{
    QLinearGradient shade(x, 0, x + width, 0);
    shade.setColorAt(0, stone.lighter(140));
    shade.setColorAt(1, stone.darker(160));
    p.setPen(Qt::NoPen);
    p.fillRect(QRectF(x, base - height, width, height), shade);
    p.fillRect(QRectF(x - width * 0.2, base - height - width * 0.35, width * 1.4, width * 0.35),
               stone.lighter(160));
    p.fillRect(QRectF(x - width * 0.2, base - width * 0.25, width * 1.4, width * 0.25), stone.darker(200));
}

void paintLandmark(QPainter& p, const Scene& scene, double side, double horizonY)
{
    const QColor stone(120, 124, 132);
    switch (scene.landmark) {
    case Landmark::Pillars:
        for (int i = 0; i < 3; ++i) {
            // Depth is 1, 0.72 and 0.44. At side 256 the nearest pair is 17.92 wide, 140.8 tall
            // and 15.36 in from each edge.
            const double depth = 1.0 - i * 0.28; // nearer pillars are larger
            const double width = side * 0.07 * depth;
            const double height = side * 0.55 * depth;
            const double base = horizonY + (side - horizonY) * (0.85 - i * 0.25);
            const double inset = side * (0.06 + i * 0.12);
            paintPillar(p, inset, base, width, height, stone);
            paintPillar(p, side - inset - width, base, width, height, stone);
        }
        break;
    case Landmark::Arches: {
        const double base = horizonY + (side - horizonY) * 0.3;
        const double width = side * 0.16;
        // Four posts spaced 1.15 arch widths apart carry three arcs between them. drawArc counts
        // in sixteenths of a degree, so 0 to 180*16 draws the upper half.
        for (int i = 0; i < 4; ++i) {
            const double left = side * 0.14 + i * width * 1.15;
            paintPillar(p, left, base, width * 0.18, side * 0.28, stone);
        }
        p.setPen(QPen(stone.lighter(130), side / 40.0, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 3; ++i) {
            const double left = side * 0.14 + i * width * 1.15 + width * 0.09;
            const QRectF arc(left, base - side * 0.28 - width * 0.5, width * 1.15, width);
            p.drawArc(arc, 0, 180 * 16);
        }
        paintGlow(p, scene.accent, QPointF(side / 2, base - side * 0.1), side * 0.2, side * 0.12);
        break;
    }
    case Landmark::Towers:
        for (int i = 0; i < 2; ++i) {
            const double width = side * 0.12;
            const double left = i == 0 ? side * 0.16 : side * 0.72;
            const double height = side * (0.45 + 0.1 * i);
            // The tower runs 0.05 of the side below the horizon, so its foot sits on the floor.
            p.fillRect(QRectF(left, horizonY - height, width, height + side * 0.05), stone.darker(180));
            p.setPen(Qt::NoPen);
            p.setBrush(scene.accent);
            for (int row = 0; row < 6; ++row) {
                for (int column = 0; column < 2; ++column) {
                    // Windows where (row + column + i) % 3 is zero stay dark. In the first tower
                    // that leaves row 0, column 0 unlit.
                    if ((row + column + i) % 3 == 0)
                        continue;
                    p.drawRect(QRectF(left + width * (0.18 + column * 0.42),
                                      horizonY - height + side * 0.03 + row * height / 7,
                                      width * 0.22, height / 14));
                }
            }
        }
        break;
    case Landmark::Pit: {
        const QPointF centre(side / 2, horizonY + (side - horizonY) * 0.55);
        paintGlow(p, scene.accent, centre, side * 0.38, side * 0.14);
        p.setPen(QPen(scene.accent.lighter(160), side / 100.0));
        p.setBrush(QColor(10, 10, 14));
        p.drawEllipse(centre, side * 0.22, side * 0.07);
        break;
    }
    }
}

void paintJumpPad(QPainter& p, const Scene& scene, double side, double horizonY)
{
    // The pit layout already fills that spot in the floor's middle, so no jump pad is drawn there.
    if (scene.landmark == Landmark::Pit)
        return;
    const QPointF centre(side / 2, horizonY + (side - horizonY) * 0.7);
    paintGlow(p, scene.accent, centre, side * 0.2, side * 0.06);
    p.setPen(QPen(scene.accent.lighter(170), side / 120.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, side * 0.08, side * 0.025);
}

void paintVignette(QPainter& p, double side)
{
    // The vignette is clear out to 0.6 of a radius of 0.75 side, then darkens toward alpha 150.
    // The corners, 0.707 side from the centre, get nearly the full shade.
    QRadialGradient shade(QPointF(side / 2, side / 2), side * 0.75);
    shade.setColorAt(0.6, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 150));
    p.fillRect(QRectF(0, 0, side, side), shade);
}

} // namespace

QImage paintLevelShot(const Scene& scene, int side)
{
    // RGB32 has no alpha channel. The black fill gives defined pixels before the layers are drawn.
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double length = side;
    // The horizon sits a little below the middle: 133.12 pixels down at side 256.
    const double horizonY = length * 0.52;
    paintSky(p, scene, length, horizonY);
    paintFloor(p, scene, length, horizonY);
    paintLandmark(p, scene, length, horizonY);
    paintJumpPad(p, scene, length, horizonY);
    paintVignette(p, length);
    return image;
}

} // namespace korvelin::demo
