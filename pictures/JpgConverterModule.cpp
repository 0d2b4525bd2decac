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

} // namespace

extern "C" __attribute__((visibility("default"))) int korvelin_convert_picture_to_jpg(
    const char* source, const char* destination, int quality, char* reason,
    std::size_t reasonCapacity)
{
    using namespace korvelin;
    // By content, not by name: a PNG named ".jpg" is still read.
    QImageReader reader(QFile::decodeName(source));
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        return fail(kJpgUnreadable, reader.errorString(), reason, reasonCapacity);

    // Premultiplied pixels with their alpha made opaque are the picture laid
    // over black.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] |= 0xFF000000u;
    }
    image = image.convertToFormat(QImage::Format_RGB32);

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
