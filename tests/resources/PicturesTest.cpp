// The pictures in the resource file: every one is a valid SVG drawing, is
// reachable under the name the window uses, and is drawn for the place it
// fills.

#include "resources/KorvelinResources.h"

#include <QFile>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace korvelin::resources;

// The aliases the resource file lists, read from the file itself.
std::set<QString> qrcAliases()
{
    QFile qrc(QStringLiteral(KORVELIN_QRC));
    EXPECT_TRUE(qrc.open(QIODevice::ReadOnly)) << KORVELIN_QRC;
    QXmlStreamReader xml(&qrc);
    std::set<QString> aliases;
    QString prefix;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("qresource"))
            prefix = xml.attributes().value(QLatin1String("prefix")).toString();
        else if (xml.name() == QLatin1String("file"))
            aliases.insert(QStringLiteral(":") + prefix + QLatin1Char('/')
                           + xml.attributes().value(QLatin1String("alias")).toString());
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return aliases;
}

int alphaAt(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

bool drawsSomething(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (alphaAt(image, x, y) != 0)
                return true;
    return false;
}

struct Use {
    const char* path;
    QSize drawn;  // the size the picture is drawn for
    bool opaque;  // fills its place (stretched images) or lies on a button face
};

// Places in pixels, from the controls' sizes in twips at 15 twips a pixel.
const Use kUses[] = {
    {kStart, {32, 32}, false},
    {kHide, {32, 32}, false},
    {kOpenPicture, {32, 32}, false},
    {kChangePicture, {32, 32}, false},
    {kCancel, {32, 32}, false},
    {kOk, {32, 32}, false},
    {kSave, {32, 32}, false},
    {kAbout, {32, 32}, false},
    {kExit, {32, 32}, false},
    {kDoctor, {32, 32}, false},
    {kGames, {32, 32}, false},
    {kHelp, {32, 32}, false},
    {kClose, {32, 32}, false},
    {kPaste, {40, 24}, false},         // Command7, 615 x 380 twips
    {kVisibleMark, {24, 24}, false},   // Image3, 345 x 345 twips
    {kWindowIcon, {64, 64}, false},
    {kNoPicture, {346, 273}, true},     // Image1, 5185 x 4095 twips
    {kAboutStrip, {40, 240}, true},     // the About window's Image1, 600 x 3600 twips
    {kAboutGroup, {196, 132}, true},    // Image2, 2940 x 1980 twips
    {kAboutSite, {193, 95}, true},      // Image4, 2895 x 1425 twips
    {kAboutSiteBanner, {193, 37}, true} // Image3, 2895 x 555 twips
};

TEST(Pictures, EveryResourceIsAValidDrawingThatDrawsSomething)
{
    const std::set<QString> aliases = qrcAliases();
    ASSERT_FALSE(aliases.empty());
    for (const QString& path : aliases) {
        SCOPED_TRACE(path.toStdString());
        const QSvgRenderer renderer(path);
        ASSERT_TRUE(renderer.isValid());
        const QImage image = renderPicture(path, renderer.defaultSize());
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(drawsSomething(image));
    }
}

TEST(Pictures, EveryUseNamesAResourceDrawnForItsPlace)
{
    const std::set<QString> aliases = qrcAliases();
    std::set<QString> used;
    for (const Use& use : kUses) {
        const QString path = QString::fromLatin1(use.path);
        SCOPED_TRACE(path.toStdString());
        used.insert(path);
        EXPECT_TRUE(aliases.count(path));
        EXPECT_EQ(pictureSize(path), use.drawn);

        const QImage image = renderPicture(path, use.drawn);
        ASSERT_EQ(image.size(), use.drawn);
        const int right = use.drawn.width() - 1;
        const int bottom = use.drawn.height() - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
            if (use.opaque)
                EXPECT_EQ(alphaAt(image, corner.x(), corner.y()), 255) << "corner " << corner.x() << "," << corner.y();
            else
                EXPECT_EQ(alphaAt(image, corner.x(), corner.y()), 0) << "corner " << corner.x() << "," << corner.y();
        }
    }
    // No picture in the file that nothing uses.
    EXPECT_EQ(used, aliases);
}

TEST(Pictures, RenderingStretchesToAnySizeAndRefusesWhatIsNoPicture)
{
    // Stretched as the window's images stretch, not letterboxed.
    const QImage wide = renderPicture(QString::fromLatin1(kNoPicture), QSize(600, 100));
    ASSERT_EQ(wide.size(), QSize(600, 100));
    EXPECT_EQ(alphaAt(wide, 0, 50), 255);
    EXPECT_EQ(alphaAt(wide, 599, 50), 255);

    EXPECT_TRUE(renderPicture(QStringLiteral(":/pictures/missing.svg"), QSize(10, 10)).isNull());
    EXPECT_TRUE(renderPicture(QString::fromLatin1(kStart), QSize(0, 10)).isNull());
    EXPECT_FALSE(pictureSize(QStringLiteral(":/pictures/missing.svg")).isValid());
}

TEST(Pictures, IconsHoldSeveralSizesInTheDrawnProportions)
{
    const QIcon start = pictureIcon(QString::fromLatin1(kStart));
    ASSERT_FALSE(start.isNull());
    EXPECT_GE(start.availableSizes().size(), 4);
    EXPECT_TRUE(start.availableSizes().contains(QSize(32, 32)));

    const QIcon paste = pictureIcon(QString::fromLatin1(kPaste));
    EXPECT_TRUE(paste.availableSizes().contains(QSize(40, 24)));

    EXPECT_TRUE(pictureIcon(QStringLiteral(":/pictures/missing.svg")).isNull());
}

} // namespace
