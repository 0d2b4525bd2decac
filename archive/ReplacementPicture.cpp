#include "archive/ReplacementPicture.h"

#include "archive/GameJpeg.h"
#include "archive/ProgramFolder.h"
#include "archive/WorkFolder.h"

#include <QImage>
#include <QImageReader>
#include <QSaveFile>

#include <system_error>

namespace korvelin {

namespace {

constexpr int kJpgQuality = 90;

// Converts the picture at `source` to a JPG at `destination`.
FileOutcome convertToJpg(const std::filesystem::path& source, const std::filesystem::path& destination,
                         const std::string& shownName)
{
    // By content, not by name: a PNG named ".jpg" is still read.
    QImageReader reader(qtPath(source));
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        return FileOutcome::failure(FileProblem::Unsupported,
                                    "cannot read the picture " + shownName + ": "
                                        + reader.errorString().toStdString());

    // Premultiplied pixels with their alpha made opaque are the picture laid
    // over black.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] |= 0xFF000000u;
    }
    image = image.convertToFormat(QImage::Format_RGB32);

    QSaveFile file(qtPath(destination));
    if (!file.open(QIODevice::WriteOnly))
        return FileOutcome::failure(FileProblem::Failed,
                                    "cannot write " + destination.filename().string() + ": "
                                        + file.errorString().toStdString());
    if (!image.save(&file, "JPG", kJpgQuality)) {
        file.cancelWriting();
        return FileOutcome::failure(FileProblem::Failed,
                                    "cannot write the picture as JPG");
    }
    if (!file.commit())
        return FileOutcome::failure(FileProblem::Failed,
                                    "cannot write " + destination.filename().string() + ": "
                                        + file.errorString().toStdString());
    return FileOutcome::success();
}

} // namespace

FileOutcome prepareReplacementPicture(const std::filesystem::path& picture,
                                      const std::filesystem::path& destination)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(picture, error))
        return FileOutcome::failure(FileProblem::Missing,
                                    "no picture file " + picture.filename().string());
    // The copy is what gets checked, so what goes in is what was checked.
    if (FileOutcome copied = CopyFile(picture, destination); !copied)
        return copied;
    if (checkGameJpegFile(destination))
        return FileOutcome::success();
    FileOutcome converted = convertToJpg(destination, destination, picture.filename().string());
    if (!converted)
        std::filesystem::remove(destination, error);
    return converted;
}

} // namespace korvelin
