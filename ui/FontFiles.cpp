#include "ui/FontFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QRawFont>
#include <QSet>

#include <array>

namespace korvelin::ui {

namespace {

struct FaceFile {
    Face face;
    const char* file;
    const char* family; // as the file names it
    const char* style;
};

constexpr std::array<FaceFile, 3> kFaceFiles = {{
    {Face::Sans, "DejaVuSans.ttf", "DejaVu Sans", "Book"},
    {Face::SansBold, "DejaVuSans-Bold.ttf", "DejaVu Sans", "Bold"},
    {Face::Mono, "DejaVuSansMono.ttf", "DejaVu Sans Mono", "Book"},
}};

const FaceFile& fileOf(Face face)
{
    for (const FaceFile& file : kFaceFiles) {
        if (file.face == face)
            return file;
    }
    return kFaceFiles.front();
}

QString faceName(const FaceFile& file)
{
    return QString::fromLatin1(file.family) + QLatin1Char(' ') + QString::fromLatin1(file.style);
}

// Whether the file at `path` holds the face `file` names, as its own name
// table says.
bool holdsFace(const QString& path, const FaceFile& file)
{
    const QRawFont raw(path, 12);
    return raw.isValid() && raw.familyName() == QLatin1String(file.family)
        && raw.styleName() == QLatin1String(file.style);
}

std::optional<FontFileProblem> loadFaceFile(const QString& folder, const FaceFile& file)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(file.file));
    const auto problem = [&](FontFileProblem::Kind kind) {
        return FontFileProblem{path, kind, faceName(file)};
    };
    if (!QFileInfo(path).isFile())
        return problem(FontFileProblem::Kind::Missing);
    if (!holdsFace(path, file))
        return problem(QRawFont(path, 12).isValid() ? FontFileProblem::Kind::OtherFace
                                                    : FontFileProblem::Kind::Unreadable);
    // A file already loaded is not added twice.
    static QSet<QString> loaded;
    if (loaded.contains(path))
        return std::nullopt;
    if (QFontDatabase::addApplicationFont(path) < 0)
        return problem(FontFileProblem::Kind::Unreadable);
    loaded.insert(path);
    return std::nullopt;
}

} // namespace

QString fontFolder()
{
    return QStringLiteral(KORVELIN_FONT_FOLDER);
}

std::optional<FontFileProblem> loadFontFiles(const QString& folder)
{
    for (const FaceFile& file : kFaceFiles) {
        if (auto problem = loadFaceFile(folder, file))
            return problem;
    }
    return std::nullopt;
}

QFont faceFont(Face face)
{
    const FaceFile& file = fileOf(face);
    QFont font(QString::fromLatin1(file.family));
    // The style name picks the face itself; asked for by weight and width
    // alone, the toolkit would take a condensed or oblique face of the same
    // family where the machine has one.
    font.setStyleName(QString::fromLatin1(file.style));
    font.setBold(face == Face::SansBold);
    return font;
}

} // namespace korvelin::ui
