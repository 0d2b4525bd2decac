/*
 * Makes TrueType fonts under other names from the installed DejaVu Serif, for tests that must not
 * depend on which fonts a machine has. renamedFont copies the file's bytes, appends a new name
 * table and points the table directory at it, then sets the width class and, for italic faces, the
 * style bits. writeLookAlikeFonts reads DejaVuSerif.ttf once, writes one renamed copy per
 * look-alike into a folder, and writes a fontconfig file that includes the machine's own
 * configuration and adds that folder. The caller uses the returned path as FONTCONFIG_FILE; any
 * failure along the way returns an empty string.
 */
#include "LookAlikeFonts.h"

#include "ui/FontFiles.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <vector>

namespace korvelin::ui::testing {

namespace {

// Big-endian read with no bounds check, so the caller must keep at + 2, or at + 4 for read32,
// within bytes; tableRecord and renamedFont check sizes before they call these.
quint16 read16(const QByteArray& bytes, qsizetype at)
{
    return qFromBigEndian<quint16>(bytes.constData() + at);
}

quint32 read32(const QByteArray& bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

// Writes in place over existing bytes; the array never grows, so offsets past its end must not be
// passed.
void put16(QByteArray& bytes, qsizetype at, quint16 value)
{
    qToBigEndian(value, bytes.data() + at);
}

void put32(QByteArray& bytes, qsizetype at, quint32 value)
{
    qToBigEndian(value, bytes.data() + at);
}

// Appends a value high byte first, the order TrueType uses.
void append16(QByteArray& bytes, quint16 value)
{
    bytes.append(char(value >> 8)).append(char(value & 0xFF));
}

// The table directory's record of `tag`; -1 when the font has none.
qsizetype tableRecord(const QByteArray& font, const char* tag)
{
    // Under 12 bytes there is no room for the offset-table header that holds the table count.
    if (font.size() < 12)
        return -1;
    // The table count sits at offset 4; records of 16 bytes each start at 12, so record i is at 12
    // + 16 * i, for example 44 for i = 2.
    const int tables = read16(font, 4);
    for (int i = 0; i < tables; ++i) {
        const qsizetype record = 12 + 16 * qsizetype(i);
        // A record that would run past the end is skipped rather than read; the tag compare needs
        // tag to be four characters long, as "name", "OS/2" and "head" are.
        if (record + 16 <= font.size() && font.mid(record, 4) == QByteArray(tag))
            return record;
    }
    return -1;
}

// A name table of Windows Unicode names only: family, style, full name,
// PostScript name.
QByteArray nameTable(const QString& family, const QString& style)
{
    // For example, family Arial and style Bold give the full name "Arial Bold" and the PostScript
    // name "ArialBold".
    const QString full = family + QLatin1Char(' ') + style;
    QString postScript = full;
    postScript.remove(QLatin1Char(' '));
    const std::vector<std::pair<quint16, QString>> names = {{1, family}, {2, style}, {4, full}, {6, postScript}};
    QByteArray strings;
    QByteArray table;
    // Header: format 0, the record count, and the offset where the strings start, 6 + 12 * 4 = 54
    // for the four names, since each record is six 16-bit fields.
    append16(table, 0);
    append16(table, quint16(names.size()));
    append16(table, quint16(6 + 12 * names.size()));
    for (const auto& [id, text] : names) {
        // Each name becomes big-endian UTF-16, so its byte length is twice its length in UTF-16
        // units.
        QByteArray utf16;
        for (QChar c : text)
            append16(utf16, c.unicode());
        // Platform 3 (Windows), encoding 1 (Unicode), language 0x409 (English).
        for (quint16 field :
             {quint16(3), quint16(1), quint16(0x409), id, quint16(utf16.size()), quint16(strings.size())})
            append16(table, field);
        strings += utf16;
    }
    return table + strings;
}

} // namespace

QByteArray renamedFont(const QByteArray& font, const LookAlike& as)
{
    // All three tables must be present; a file without any of them, including a file that is not
    // TrueType at all, gives an empty result.
    const qsizetype name = tableRecord(font, "name");
    const qsizetype os2 = tableRecord(font, "OS/2");
    const qsizetype head = tableRecord(font, "head");
    if (name < 0 || os2 < 0 || head < 0)
        return {};
    // A copy of the whole file; only the name record and a few fields inside the OS/2 and head
    // tables change, so every other table keeps its offset.
    QByteArray renamed = font;
    // The new name table goes at the end, four-byte aligned; the old one
    // stays unused. Neither FreeType nor fontconfig checks table sums.
    while (renamed.size() % 4 != 0)
        renamed.append('\0');
    const QByteArray names = nameTable(as.family, as.style);
    // The name record's offset field, at +8, points at the padded end where the new table goes,
    // and its length field, at +12, takes the new size.
    put32(renamed, name + 8, quint32(renamed.size()));
    put32(renamed, name + 12, quint32(names.size()));
    renamed += names;
    // OS/2: usWidthClass, and fsSelection's italic (bit 0) and regular (bit
    // 6); head: macStyle's italic (bit 1).
    const qsizetype os2Table = read32(font, os2 + 8);
    const qsizetype headTable = read32(font, head + 8);
    // Checked before any field is written, against the original size, so a truncated table gives
    // an empty result.
    if (os2Table + 64 > font.size() || headTable + 46 > font.size())
        return {};
    put16(renamed, os2Table + 6, quint16(as.widthClass));
    if (as.italic) {
        // Sets italic and clears regular; for example 0x40 becomes (0x40 | 0x1) & ~0x40 = 0x01.
        put16(renamed, os2Table + 62, quint16((read16(font, os2Table + 62) | 0x1) & ~0x40));
        put16(renamed, headTable + 44, quint16(read16(font, headTable + 44) | 0x2));
    }
    return renamed;
}

QString writeLookAlikeFonts(const QString& folder)
{
    // All seven look-alikes are made from this single file; if it cannot be opened, nothing is
    // written.
    QFile serif(QDir(fontFolder()).filePath(QStringLiteral("DejaVuSerif.ttf")));
    if (!serif.open(QIODevice::ReadOnly))
        return {};
    const QByteArray wide = serif.readAll();
    // Only the two DejaVu Sans entries set a width class or italic; the others keep LookAlike's
    // defaults.
    const std::pair<QString, LookAlike> lookAlikes[] = {
        {QStringLiteral("MsSansSerif.ttf"), {QStringLiteral("MS Sans Serif"), QStringLiteral("Regular")}},
        {QStringLiteral("Arial.ttf"), {QStringLiteral("Arial"), QStringLiteral("Regular")}},
        {QStringLiteral("ArialBold.ttf"), {QStringLiteral("Arial"), QStringLiteral("Bold")}},
        {QStringLiteral("ArialBlack.ttf"), {QStringLiteral("Arial Black"), QStringLiteral("Regular")}},
        {QStringLiteral("Terminal.ttf"), {QStringLiteral("Terminal"), QStringLiteral("Regular")}},
        {QStringLiteral("SansCondensed.ttf"), {QStringLiteral("DejaVu Sans"), QStringLiteral("Condensed"), 4}},
        {QStringLiteral("SansOblique.ttf"), {QStringLiteral("DejaVu Sans"), QStringLiteral("Oblique"), 5, true}},
    };
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return {};
    for (const auto& [fileName, lookAlike] : lookAlikes) {
        const QByteArray bytes = renamedFont(wide, lookAlike);
        QFile file(QDir(folder).filePath(fileName));
        // The first face that cannot be renamed or fully written stops the whole run with an empty
        // result, and files already written stay in the folder.
        if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
    }
    // The machine's own configuration is included, so the look-alikes are added to the installed
    // fonts rather than replacing them.
    const QString machine = qEnvironmentVariableIsSet("FONTCONFIG_FILE") ? qEnvironmentVariable("FONTCONFIG_FILE")
                                                                          : QStringLiteral("/etc/fonts/fonts.conf");
    // Both paths are escaped because they go into XML; the cache lives under the folder, so the
    // machine's font cache is not touched.
    const QString configuration =
        QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                       "<fontconfig>\n  <include ignore_missing=\"yes\">%1</include>\n  <dir>%2</dir>\n"
                       "  <cachedir>%2/cache</cachedir>\n</fontconfig>\n")
            .arg(machine.toHtmlEscaped(), QDir(folder).absolutePath().toHtmlEscaped());
    const QString path = QDir(folder).filePath(QStringLiteral("fonts.conf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(configuration.toUtf8()) < 0)
        return {};
    // The caller points FONTCONFIG_FILE at this file.
    return path;
}

} // namespace korvelin::ui::testing
