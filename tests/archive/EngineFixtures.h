#pragma once
// Fixtures for the archive engine's tests: packs shaped like those players
// download, small BSP files with an entity lump, pictures made with QImage,
// and loading a pack into a fresh map table.

#include "archive/zip/ZipFixtures.h"

#include "archive/ArchiveLoader.h"
#include "archive/WorkFolder.h"
#include "model/MapTable.h"

#include <QBuffer>
#include <QImage>

#include <cstdint>
#include <string>

namespace korvelin::test {

inline constexpr const char* kNoName = "NO NAME - change !!!";

// The index of the map named `name` in a load.
inline std::size_t indexOf(const LoadedArchive& archive, const std::string& name)
{
    for (std::size_t i = 0; i < archive.maps.size(); ++i) {
        if (archive.maps[i].name == name)
            return i;
    }
    ADD_FAILURE() << "no map " << name;
    return 0;
}

// An IBSP file of version 46 whose entity lump (last, after some filler)
// holds `entities`.
inline std::string makeBsp(const std::string& entities, std::size_t filler = 5000)
{
    constexpr std::size_t kHeader = 144;
    std::string bsp(kHeader, '\0');
    auto put = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bsp[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bsp.replace(0, 4, "IBSP");
    put(4, 46);
    bsp += noiseBytes(filler, 3);
    put(8, static_cast<std::uint32_t>(bsp.size()));
    put(12, static_cast<std::uint32_t>(entities.size() + 1));
    bsp += entities;
    bsp.push_back('\0');
    return bsp;
}

inline std::string worldspawn(const std::string& message)
{
    return "{\n\"classname\" \"worldspawn\"\n\"message\" \"" + message + "\"\n}\n";
}

// A picture of `width` x `height` in `format` ("GIF", "JPG", "PNG").
inline std::string makePicture(const char* format, int width = 8, int height = 6,
                               QRgb colour = qRgb(200, 40, 40))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << "cannot write a " << format;
    return bytes.toStdString();
}

// A GIF written by hand (Qt reads GIF but does not write it): one frame of
// `width` x `height` pixels of palette index `index`, the palette's entry 1
// being `colour`; with `transparentIndex`, that index is transparent. The
// LZW data is sent as plain 8-bit codes with a clear code often enough that
// the code size never grows.
inline std::string makeGif(int width, int height, QRgb colour, int index = 1,
                           int transparentIndex = -1)
{
    std::string gif = "GIF89a";
    auto put16 = [&](int value) {
        gif.push_back(static_cast<char>(value & 0xFF));
        gif.push_back(static_cast<char>((value >> 8) & 0xFF));
    };
    put16(width);
    put16(height);
    gif.push_back(static_cast<char>(0xF6)); // global table of 128 colours
    gif.push_back(0);
    gif.push_back(0);
    for (int i = 0; i < 128; ++i) {
        const QRgb entry = i == 1 ? colour : qRgb(255, 255, 255);
        gif.push_back(static_cast<char>(qRed(entry)));
        gif.push_back(static_cast<char>(qGreen(entry)));
        gif.push_back(static_cast<char>(qBlue(entry)));
    }
    if (transparentIndex >= 0) {
        gif += std::string("\x21\xF9\x04\x01\x00\x00", 6);
        gif.push_back(static_cast<char>(transparentIndex));
        gif.push_back(0);
    }
    gif.push_back(0x2C);
    put16(0);
    put16(0);
    put16(width);
    put16(height);
    gif.push_back(0);
    gif.push_back(7); // minimum code size: codes of 8 bits, clear 128, end 129
    std::string codes;
    for (int i = 0; i < width * height; ++i) {
        if (i % 100 == 0)
            codes.push_back(static_cast<char>(128));
        codes.push_back(static_cast<char>(index));
    }
    codes.push_back(static_cast<char>(129));
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::size_t length = std::min<std::size_t>(255, codes.size() - at);
        gif.push_back(static_cast<char>(length));
        gif += codes.substr(at, length);
    }
    gif.push_back(0);
    gif.push_back(0x3B);
    return gif;
}

inline QImage decodePicture(const std::string& bytes)
{
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    return image;
}

// Loads `archive` (outside the filter pass unless told) with the English
// no-name text.
struct Loaded {
    MapTable table;
    LoadedArchive archive;
};

inline Loaded loadPack(const fs::path& file, const WorkFolder* work = nullptr,
                       bool filterPass = false, bool inMapNames = false)
{
    Loaded loaded;
    LoadOptions options;
    options.filterPass = filterPass;
    options.inMapNames = inMapNames;
    options.defaultLongName = kNoName;
    loaded.archive = loadArchive(file, options, loaded.table, work);
    return loaded;
}

// A block as the script writer writes it.
inline std::string block(const std::string& map, const std::string& longName,
                         const std::string& bots = "", const std::string& fragLimit = "20",
                         const std::string& types = "ffa")
{
    return "{\r\nmap \"" + map + "\"\r\nlongname \"" + longName + "\"\r\nbots \"" + bots
        + "\"\r\nfraglimit " + fragLimit + "\r\ntype \"" + types + "\"\r\n}\r\n";
}

} // namespace korvelin::test
