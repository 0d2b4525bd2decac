// korvelin-svg2png: renders an SVG picture of the project into a PNG file of
// a given size, so the build can install bitmap icons beside the scalable one.
//
//   korvelin-svg2png SVG PNG SIZE         a square picture, SIZE pixels a side
//   korvelin-svg2png SVG PNG WIDTHxHEIGHT

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>
#include <optional>

namespace {

std::optional<QSize> parseSize(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() > 2)
        return std::nullopt;
    bool widthOk = false;
    bool heightOk = false;
    const int width = parts.front().toInt(&widthOk);
    const int height = parts.size() == 2 ? parts.back().toInt(&heightOk) : width;
    if (parts.size() == 1)
        heightOk = widthOk;
    // A bitmap icon larger than this is no icon any more.
    constexpr int kLargest = 4096;
    if (!widthOk || !heightOk || width < 1 || height < 1 || width > kLargest || height > kLargest)
        return std::nullopt;
    return QSize(width, height);
}

void complain(const QString& message)
{
    std::fprintf(stderr, "korvelin-svg2png: %s\n", message.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        complain(QStringLiteral("usage: korvelin-svg2png SVG PNG SIZE|WIDTHxHEIGHT"));
        return 2;
    }
    const QString& svgPath = arguments.at(1);
    const QString& pngPath = arguments.at(2);
    const std::optional<QSize> size = parseSize(arguments.at(3));
    if (!size) {
        complain(QStringLiteral("'%1' is no size: give SIZE or WIDTHxHEIGHT, 1 to 4096 pixels")
                     .arg(arguments.at(3)));
        return 2;
    }

    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid()) {
        complain(QStringLiteral("%1: cannot read the file as an SVG picture").arg(svgPath));
        return 1;
    }
    QImage image(*size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter);
    }
    if (!image.save(pngPath, "PNG")) {
        complain(QStringLiteral("%1: cannot write the PNG file").arg(pngPath));
        return 1;
    }
    return 0;
}
