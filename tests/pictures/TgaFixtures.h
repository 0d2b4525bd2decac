#pragma once
// TGA files built from a known picture, and a strict BMP reader, so converted
// pixels are checked against the picture itself rather than against the
// converter's output.

#include "support/ScratchFolder.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace korvelin::testing {

// A picture: rows from the top, pixels from the left, each pixel
// `bytesPerPixel` bytes in the order they are stored (B, G, R[, A]).
struct Picture {
    unsigned width = 0;
    unsigned height = 0;
    unsigned bytesPerPixel = 0;
    std::vector<unsigned char> pixels;

    const unsigned char* at(unsigned x, unsigned y) const
    {
        return &pixels[(std::size_t{y} * width + x) * bytesPerPixel];
    }
    bool operator==(const Picture&) const = default;
};

// Every pixel different from its neighbours, so a flipped, shifted or
// mis-padded row shows.
inline Picture makePicture(unsigned width, unsigned height, unsigned bytesPerPixel)
{
    Picture picture{width, height, bytesPerPixel, {}};
    std::mt19937 generator(width * 7919u + height * 104729u + bytesPerPixel);
    picture.pixels.resize(std::size_t{width} * height * bytesPerPixel);
    for (auto& byte : picture.pixels)
        byte = static_cast<unsigned char>(generator());
    return picture;
}

inline void putLe(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

struct TgaOptions {
    unsigned imageType = 2;
    unsigned depth = 24;           // bits per pixel written in the header
    bool topDown = false;          // descriptor bit 5
    bool rightToLeft = false;      // descriptor bit 4
    unsigned alphaBits = 0;        // descriptor bits 0-3
    std::string id;                // the image ID field
    unsigned colourMapLength = 0;  // entries of a colour map the file carries
    unsigned colourMapEntryBits = 24;
    std::size_t extensionBytes = 0; // TGA 2.0 extension area before the footer
    bool footer = false;           // the 26-byte TGA 2.0 footer
};

inline std::string makeTga(const Picture& picture, const TgaOptions& options)
{
    std::string tga;
    tga.push_back(static_cast<char>(options.id.size()));
    tga.push_back(static_cast<char>(options.colourMapLength ? 1 : 0));
    tga.push_back(static_cast<char>(options.imageType));
    putLe(tga, 0, 2);                          // first colour map entry
    putLe(tga, options.colourMapLength, 2);
    tga.push_back(static_cast<char>(options.colourMapLength ? options.colourMapEntryBits : 0));
    putLe(tga, 0, 2);                          // x origin
    putLe(tga, 0, 2);                          // y origin
    putLe(tga, picture.width, 2);
    putLe(tga, picture.height, 2);
    tga.push_back(static_cast<char>(options.depth));
    tga.push_back(static_cast<char>(options.alphaBits | (options.rightToLeft ? 0x10 : 0)
                                    | (options.topDown ? 0x20 : 0)));
    tga += options.id;
    // Colour map entries that would show as pixels if they were copied.
    tga.append(std::size_t{options.colourMapLength} * ((options.colourMapEntryBits + 7) / 8), '\x77');
    for (unsigned row = 0; row < picture.height; ++row) {
        const unsigned y = options.topDown ? row : picture.height - 1 - row;
        for (unsigned column = 0; column < picture.width; ++column) {
            const unsigned x = options.rightToLeft ? picture.width - 1 - column : column;
            tga.append(reinterpret_cast<const char*>(picture.at(x, y)), picture.bytesPerPixel);
        }
    }
    const std::size_t extensionOffset = options.extensionBytes ? tga.size() : 0;
    tga.append(options.extensionBytes, '\x55');
    if (options.footer) {
        putLe(tga, static_cast<std::uint32_t>(extensionOffset), 4);
        putLe(tga, 0, 4); // developer area offset
        tga += "TRUEVISION-XFILE.";
        tga.push_back('\0');
    }
    return tga;
}

// A BMP as a viewer reads it: the 54-byte header checked field by field,
// bottom-up rows padded to four bytes, and the file exactly as long as that.
struct Bmp {
    unsigned bitCount = 0;
    Picture picture;
};

inline std::optional<Bmp> decodeBmp(const std::string& bytes)
{
    auto le = [&](std::size_t at, int width) {
        std::uint32_t value = 0;
        for (int i = width - 1; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0)
        return std::nullopt;
    if (le(2, 4) != bytes.size() || le(6, 4) != 0 || le(10, 4) != 54 || le(14, 4) != 40)
        return std::nullopt;
    const auto width = static_cast<std::int32_t>(le(18, 4));
    const auto height = static_cast<std::int32_t>(le(22, 4));
    const unsigned bitCount = le(28, 2);
    if (width <= 0 || height <= 0 || le(26, 2) != 1 || le(30, 4) != 0)
        return std::nullopt;
    if (bitCount != 16 && bitCount != 24 && bitCount != 32)
        return std::nullopt;
    const unsigned bytesPerPixel = bitCount / 8;
    const std::size_t stride = (std::size_t(width) * bytesPerPixel + 3) / 4 * 4;
    if (bytes.size() != 54 + stride * std::size_t(height))
        return std::nullopt;
    Bmp bmp{bitCount, {unsigned(width), unsigned(height), bytesPerPixel, {}}};
    for (std::int32_t y = 0; y < height; ++y) {
        const std::size_t rowStart = 54 + stride * std::size_t(height - 1 - y);
        bmp.picture.pixels.insert(bmp.picture.pixels.end(), bytes.begin() + rowStart,
                                  bytes.begin() + rowStart + std::size_t(width) * bytesPerPixel);
    }
    return bmp;
}

inline std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

using ScratchFolder = testsupport::ScratchFolder;

} // namespace korvelin::testing
