// The windows draw with the DejaVu faces loaded from their files, whatever
// else the machine has: the test environment adds look-alikes of every
// design family (QtTestEnvironment.cpp), which a font asked for by name
// alone would get.

#include "UiTestSupport.h"

#include "ui/Fonts.h"
#include "ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <QTemporaryDir>

namespace korvelin::ui::testing {
namespace {

// The string both sides of the width check measure; its accented letters and its runs of wide W
// and narrow i letters make any face with other letter widths give a clearly different total.
const QString kSample = QStringLiteral("Zapisać zmiany w pliku? Mapa, frag limit 20 WWW iii");

// Joins a file name to fontFolder(), the folder the installed font files are loaded from.
QString fontFile(const char* name)
{
    return QDir(fontFolder()).filePath(QString::fromLatin1(name));
}

// The sample's width as the file's own face draws it at `font`'s size.
qreal widthInFile(const QString& file, const QFont& font)
{
    // QRawFont wants a pixel size, so the size the font actually resolved to is taken from
    // QFontInfo; a point size such as 8.25 then gives the same pixel size the window draws with.
    const QRawFont raw(file, QFontInfo(font).pixelSize());
    qreal width = 0;
    // Summing each glyph's horizontal advance gives the width this file's face alone yields, with
    // no other family filling in.
    const QList<quint32> glyphs = raw.glyphIndexesForString(kSample);
    for (const QPointF& advance : raw.advancesForGlyphIndexes(glyphs))
        width += advance.x();
    return width;
}

// One font the windows use, with the file, family and style it must be drawn from.
struct DrawnFace {
    const char* name;
    QFont font;
    const char* file;
    const char* family;
    const char* style;
    // The expected drawn width is this factor times the file's width: 0.87 for the dialog font
    // means it is drawn at 87% of the plain Book face's width, and 1.0 for every other case.
    qreal narrowed = 1.0; // the design's width over the face's own
};

TEST(Fonts, EachDesignFamilyIsDrawnWithItsLoadedFace)
{
    // Arial Black italic expects the upright Book face, not a bold or oblique one, so the family
    // alone does not pick the style.
    const DrawnFace cases[] = {
        {"dialog font", dialogFont(), "DejaVuSans.ttf", "DejaVu Sans", "Book", 0.87},
        {"application font", QApplication::font(), "DejaVuSans.ttf", "DejaVu Sans", "Book"},
        {"MS Sans Serif", namedFont(DesignFamily::MsSansSerif, 8.25), "DejaVuSans.ttf", "DejaVu Sans", "Book"},
        {"MS Sans Serif bold", namedFont(DesignFamily::MsSansSerif, 8.25, true), "DejaVuSans-Bold.ttf",
         "DejaVu Sans", "Bold"},
        {"Arial bold", namedFont(DesignFamily::Arial, 9, true), "DejaVuSans-Bold.ttf", "DejaVu Sans", "Bold"},
        {"Arial Black italic", namedFont(DesignFamily::ArialBlack, 24, false, true), "DejaVuSans.ttf", "DejaVu Sans",
         "Book"},
        {"Terminal", namedFont(DesignFamily::Terminal, 9), "DejaVuSansMono.ttf", "DejaVu Sans Mono", "Book"},
    };
    for (const DrawnFace& c : cases) {
        // Labels each failure with the case name, since all cases share one test.
        SCOPED_TRACE(c.name);
        const QFontInfo drawn(c.font);
        // Family and style name show which face was matched; the width check below also catches a
        // face with the same name but other metrics.
        EXPECT_EQ(drawn.family(), QLatin1String(c.family));
        EXPECT_EQ(drawn.styleName(), QLatin1String(c.style));
        // The 2-pixel tolerance absorbs rounding between the font engine's layout and the raw
        // advance sum.
        EXPECT_NEAR(QFontMetricsF(c.font).horizontalAdvance(kSample),
                    c.narrowed * widthInFile(fontFile(c.file), c.font), 2.0);
    }
}

// Without the look-alikes in place the test above would prove nothing.
TEST(Fonts, TheLookAlikesAreThereForAFontAskedByNameAlone)
{
    // Each design family asked for by name alone resolves to a font reporting that family, which
    // shows the environment's look-alikes are installed.
    for (const char* family : {"MS Sans Serif", "Arial", "Arial Black", "Terminal"})
        EXPECT_EQ(QFontInfo(QFont(QString::fromLatin1(family))).family(), QLatin1String(family));
    // A semi-condensed request on DejaVu Sans must reach a face styled Condensed, so narrowed
    // faces are on hand too.
    QFont narrowed(QStringLiteral("DejaVu Sans"));
    narrowed.setStretch(QFont::SemiCondensed);
    EXPECT_EQ(QFontInfo(narrowed).styleName(), QStringLiteral("Condensed"));
}

TEST(FontFiles, AFileThatCannotBeUsedIsNamedWithTheReason)
{
    // Each case sets up DejaVuSans.ttf one way and expects the problem kind and the English text
    // that loading reports.
    const struct {
        const char* name;
        QByteArray sansFile; // null: no DejaVuSans.ttf in the folder
        FontFileProblem::Kind kind;
        const char* english;
    } cases[] = {
        {"missing", QByteArray(), FontFileProblem::Kind::Missing, "The font file is missing: "},
        {"not a font", QByteArray("not a font"), FontFileProblem::Kind::Unreadable, "The font file cannot be read: "},
        {"another face", readFile(fontFile("DejaVuSansMono.ttf")), FontFileProblem::Kind::OtherFace,
         "The file does not hold the font DejaVu Sans Book: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh empty folder per case, so the only difference between cases is the state of
        // DejaVuSans.ttf, and the problem always names that path.
        QTemporaryDir folder;
        const QString sans = folder.filePath(QStringLiteral("DejaVuSans.ttf"));
        // A null array leaves the file out; QByteArray("not a font") is non-null, so that case
        // writes a file.
        if (!c.sansFile.isNull())
            writeFile(sans, c.sansFile);

        // loadFontFiles gives no value when every file loads, otherwise one problem holding the
        // file's path and its kind.
        const std::optional<FontFileProblem> problem = loadFontFiles(folder.path());

        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(problem->file, sans);
        EXPECT_EQ(problem->kind, c.kind);
        // The English text is the reason, the full path, then a line naming the package to
        // install.
        EXPECT_EQ(fontFileMessage(Language::English, *problem).text,
                  QLatin1String(c.english) + sans + QStringLiteral("\nInstall the package fonts-dejavu-core."));
        // The Polish text is only checked to name the same file.
        EXPECT_TRUE(fontFileMessage(Language::Polish, *problem).text.contains(sans));
    }
    // The real font folder must load without a problem, which the first test in this file relies
    // on.
    EXPECT_FALSE(loadFontFiles(fontFolder()).has_value()) << "the installed files load";
}

} // namespace
} // namespace korvelin::ui::testing
