#pragma once
// Packs built by the tests themselves: zip archives written with libzip
// directly, arena scripts, tiny BSP files with an entity lump, and level
// shots as JPG, GIF-less pictures and TGA files.

#include <zip.h>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace korvelin::ui::testing {

using PackEntry = std::pair<std::string, std::string>; // name (raw bytes), data

// Writes the archive `path` holding `entries` in the order given.
inline void buildPack(const QString& path, const std::vector<PackEntry>& entries)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_EXCL, &error);
    ASSERT_NE(archive, nullptr) << "zip_open error " << error;
    for (const auto& [name, data] : entries) {
        zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
        ASSERT_NE(source, nullptr);
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_CP437), 0) << zip_strerror(archive);
    }
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

// The entry names of an archive, in order.
inline std::vector<std::string> packNames(const QString& path)
{
    std::vector<std::string> names;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (archive == nullptr) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return names;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
        names.emplace_back(zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW));
    zip_discard(archive);
    return names;
}

// An entry's data; empty when the archive lacks it.
inline std::string packData(const QString& path, const std::string& name)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (archive == nullptr)
        return {};
    std::string data;
    if (zip_file_t* entry = zip_fopen(archive, name.c_str(), ZIP_FL_ENC_RAW)) {
        char buffer[4096];
        zip_int64_t got = 0;
        while ((got = zip_fread(entry, buffer, sizeof buffer)) > 0)
            data.append(buffer, static_cast<std::size_t>(got));
        zip_fclose(entry);
    }
    zip_discard(archive);
    return data;
}

// One block of an arena script, as players' packs write it.
inline std::string arenaBlock(const std::string& map, const std::string& longName, const std::string& bots = "sarge",
                              const std::string& type = "ffa", const std::string& fragLimit = "15")
{
    return "{\r\nmap \"" + map + "\"\r\nlongname \"" + longName + "\"\r\nbots \"" + bots + "\"\r\nfraglimit "
        + fragLimit + "\r\ntype \"" + type + "\"\r\n}\r\n";
}

// An IBSP file of version 46 whose entity lump holds a worldspawn with `message`.
inline std::string bspWithMessage(const std::string& message)
{
    const std::string entities = "{\n\"classname\" \"worldspawn\"\n\"message\" \"" + message + "\"\n}\n";
    std::string bsp(144, '\0');
    auto put = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bsp[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bsp.replace(0, 4, "IBSP");
    put(4, 46);
    put(8, static_cast<std::uint32_t>(bsp.size()));
    put(12, static_cast<std::uint32_t>(entities.size() + 1));
    bsp += entities;
    bsp.push_back('\0');
    return bsp;
}

// A picture of one colour in `format` ("JPG", "PNG", "BMP").
inline std::string pictureBytes(const char* format, QRgb colour, int width = 16, int height = 12)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes.toStdString();
}

// A TGA of one colour: uncompressed true colour (type 2), or the header of a
// run-length compressed one (type 10), which no twin is written for.
inline std::string tgaBytes(QRgb colour, bool compressed = false, int width = 4, int height = 3)
{
    std::string tga(18, '\0');
    tga[2] = static_cast<char>(compressed ? 10 : 2);
    tga[12] = static_cast<char>(width);
    tga[14] = static_cast<char>(height);
    tga[16] = 24;
    for (int i = 0; i < width * height; ++i) {
        if (compressed) {
            tga.push_back(static_cast<char>(0x80));
        }
        tga.push_back(static_cast<char>(qBlue(colour)));
        tga.push_back(static_cast<char>(qGreen(colour)));
        tga.push_back(static_cast<char>(qRed(colour)));
    }
    return tga;
}

// The colour in the middle of a pixmap, to tell which picture is shown.
inline QRgb middleColour(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    return image.isNull() ? QRgb(0) : image.pixel(image.width() / 2, image.height() / 2) | 0xFF000000u;
}

// Whether two colours are alike within what JPG compression changes.
inline bool closeColour(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 24 && std::abs(qGreen(a) - qGreen(b)) < 24 && std::abs(qBlue(a) - qBlue(b)) < 24;
}

} // namespace korvelin::ui::testing
