#include "tools/demo/TgaImage.h"

#include <cstdint>

namespace korvelin::demo {

namespace {

void appendInt16(std::string& bytes, int value)
{
    bytes.push_back(static_cast<char>(value & 0xFF));
    bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
}

} // namespace

std::string tgaFile(const QImage& image)
{
    if (image.isNull() || image.width() > 0xFFFF || image.height() > 0xFFFF)
        return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);

    std::string bytes;
    bytes.reserve(18 + static_cast<std::size_t>(rgb.width()) * rgb.height() * 3);
    bytes.push_back('\0');    // no image ID
    bytes.push_back('\0');    // no colour map
    bytes.push_back('\x02');  // uncompressed true colour
    bytes.append(5, '\0');    // colour map fields, unused
    appendInt16(bytes, 0);    // x origin
    appendInt16(bytes, 0);    // y origin
    appendInt16(bytes, rgb.width());
    appendInt16(bytes, rgb.height());
    bytes.push_back('\x18');  // 24 bits a pixel
    bytes.push_back('\0');    // no alpha bits; origin at the bottom left
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const uchar* row = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const uchar* pixel = row + 3 * x;
            bytes.push_back(static_cast<char>(pixel[2])); // blue
            bytes.push_back(static_cast<char>(pixel[1])); // green
            bytes.push_back(static_cast<char>(pixel[0])); // red
        }
    }
    return bytes;
}

} // namespace korvelin::demo
