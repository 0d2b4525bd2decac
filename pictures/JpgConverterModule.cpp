// korvelin-jpg-converter.so: the picture conversion that needs Qt Gui, built
// as a module of its own and loaded only when a picture is converted.

#include "pictures/JpgConverterModule.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

int fail(int result, const QString& message, char* reason, std::size_t capacity)
{
    if (capacity > 0) {
        const QByteArray text = message.toUtf8();
        const std::size_t length = std::min(static_cast<std::size_t>(text.size()), capacity - 1);
        std::memcpy(reason, text.constData(), length);
        reason[length] = '\0';
    }
    return result;
}

// Read by content, not by name, and laid over black when transparent.
QImage opaquePicture(const char* source, QString& error)
{
    QImageReader reader(QFile::decodeName(source));
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) {
        error = reader.errorString();
        return image;
    }
    // Premultiplied pixels with their alpha made opaque are the picture laid
    // over black.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] |= 0xFF000000u;
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

// An uncompressed true-colour TGA (image type 2, 24 bits), its rows from
// the bottom up: the game's loader (renderergl1/tr_image_tga.c) reads
// bottom-up rows whatever the header's origin bit says.
QByteArray tgaBytes(const QImage& image)
{
    QByteArray bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = static_cast<char>(image.width() & 0xFF);
    bytes[13] = static_cast<char>(image.width() >> 8);
    bytes[14] = static_cast<char>(image.height() & 0xFF);
    bytes[15] = static_cast<char>(image.height() >> 8);
    bytes[16] = 24;
    bytes.reserve(18 + image.width() * image.height() * 3);
    for (int y = image.height() - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            bytes.append(static_cast<char>(qBlue(line[x])));
            bytes.append(static_cast<char>(qGreen(line[x])));
            bytes.append(static_cast<char>(qRed(line[x])));
        }
    }
    return bytes;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int korvelin_convert_picture_to_level_shot(
    const char* source, const char* destination, const char* format, char* reason, std::size_t reasonCapacity)
{
    using namespace korvelin;
    QString error;
    const QImage image = opaquePicture(source, error);
    if (image.isNull())
        return fail(kJpgUnreadable, error, reason, reasonCapacity);
    if (image.width() > 0xFFFF || image.height() > 0xFFFF)
        return fail(kJpgFailed, QStringLiteral("the picture is too large for a TGA"), reason, reasonCapacity);
    QSaveFile file(QFile::decodeName(destination));
    if (!file.open(QIODevice::WriteOnly))
        return fail(kJpgFailed, file.errorString(), reason, reasonCapacity);
    const bool tga = std::strcmp(format, "TGA") == 0;
    const bool written = tga ? file.write(tgaBytes(image)) == 18 + qint64(image.width()) * image.height() * 3
                             : image.save(&file, "PNG");
    if (!written) {
        file.cancelWriting();
        return fail(kJpgFailed, QStringLiteral("the picture could not be written"), reason, reasonCapacity);
    }
    if (!file.commit())
        return fail(kJpgFailed, file.errorString(), reason, reasonCapacity);
    return kJpgWritten;
}

extern "C" __attribute__((visibility("default"))) int korvelin_convert_picture_to_jpg(
    const char* source, const char* destination, int quality, char* reason,
    std::size_t reasonCapacity)
{
    using namespace korvelin;
    // By content, not by name: a PNG named ".jpg" is still read.
    QString error;
    const QImage image = opaquePicture(source, error);
    if (image.isNull())
        return fail(kJpgUnreadable, error, reason, reasonCapacity);

    QSaveFile file(QFile::decodeName(destination));
    if (!file.open(QIODevice::WriteOnly))
        return fail(kJpgFailed, file.errorString(), reason, reasonCapacity);
    if (!image.save(&file, "JPG", quality)) {
        file.cancelWriting();
        return fail(kJpgFailed, QStringLiteral("the JPG writer refused the picture"), reason,
                    reasonCapacity);
    }
    if (!file.commit())
        return fail(kJpgFailed, file.errorString(), reason, reasonCapacity);
    return kJpgWritten;
}
