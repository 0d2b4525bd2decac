/*
 * Decodes help bytes as UTF-8 when they are valid, else as ISO 8859-1. The text is split with
 * splitLines and rebuilt with a '\n' after every line, so any line ending comes out as LF.
 */
#include "ui/HelpText.h"

#include "files/Text.h"
#include "ui/QtPaths.h"

#include <QFile>
#include <QStringDecoder>

namespace korvelin::ui {

QString helpTextFromBytes(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString asUtf8 = utf8.decode(bytes);
    // The decoder's error state after the whole array says whether the bytes were valid UTF-8.
    const bool isUtf8 = !utf8.hasError();

    QString text;
    const std::string_view all(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (isUtf8) {
        // Line ends are ASCII, so splitting the decoded text gives the same lines.
        const QByteArray normalised = asUtf8.toUtf8();
        for (std::string_view line : splitLines(std::string_view(normalised.constData(),
                                                                 static_cast<std::size_t>(normalised.size())))) {
            text += QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
            text += QLatin1Char('\n');
        }
    } else {
        // ISO 8859-1 maps each byte to one character, so any bytes decode without error.
        for (std::string_view line : splitLines(all)) {
            text += QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
            text += QLatin1Char('\n');
        }
    }
    return text;
}

std::optional<QString> readHelpText(const std::filesystem::path& path)
{
    QFile file(qtPath(path));
    // A file that cannot be opened gives no text at all, not an empty string.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return helpTextFromBytes(file.readAll());
}

} // namespace korvelin::ui
