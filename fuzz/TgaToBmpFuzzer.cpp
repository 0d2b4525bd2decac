// Arbitrary bytes as a TGA level shot, converted to its BMP twin. A twin that
// is written must show the picture the header declares, pixel for pixel; a
// refused file must leave nothing behind.

#include "ScratchFolder.h"

#include "pictures/TgaToBmp.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

using namespace korvelin;
using korvelin::fuzzing::require;

namespace {

// One folder for the whole process, made on the first run and reused after, so each run must leave
// it holding only its input for the file counts below to hold.
const fuzzing::ScratchFolder& scratch()
{
    static const fuzzing::ScratchFolder folder;
    return folder;
}

// Little-endian: the byte at `at` is the low half and the next one the high half, so bytes 0x34
// 0x12 give 0x1234; `at + 1` must lie inside `bytes`.
unsigned word(std::string_view bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at])
        | (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8);
}

// Two words, low one first: bytes 0x36 0x00 0x00 0x00 give 54.
std::uint32_t dword(std::string_view bytes, std::size_t at)
{
    return word(bytes, at) | (static_cast<std::uint32_t>(word(bytes, at + 2)) << 16);
}

// Read as raw bytes, with no newline translation, so the twin is compared exactly as written.
std::string readWhole(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The twin against the TGA, read here on its own terms: the header's fields,
// then every pixel from where the TGA keeps it.
void checkTwin(std::string_view tga, std::string_view bmp)
{
    // The TGA header fields by offset; the colour map entry size is in bits and rounds up to
    // bytes, so 15 bits take 2 bytes and 24 take 3.
    const unsigned idLength = static_cast<unsigned char>(tga[0]);
    const unsigned colourMapType = static_cast<unsigned char>(tga[1]);
    const unsigned colourMapLength = word(tga, 5);
    const unsigned colourMapEntryBytes = (static_cast<unsigned char>(tga[7]) + 7u) / 8u;
    const unsigned width = word(tga, 12);
    const unsigned height = word(tga, 14);
    const unsigned depth = static_cast<unsigned char>(tga[16]);
    const unsigned descriptor = static_cast<unsigned char>(tga[17]);
    // Descriptor bit 4 puts the first pixel of a row on the right, bit 5 puts the first row at the
    // top.
    const bool rightToLeft = (descriptor & 0x10) != 0;
    const bool topDown = (descriptor & 0x20) != 0;

    require(depth == 15 || depth == 16 || depth == 24 || depth == 32,
            "a twin was written for a depth that is refused");
    require(width > 0 && height > 0, "a twin was written for a picture without pixels");
    // TGA rows are unpadded, BMP rows padded to four bytes: width 3 at depth 24 gives 9 bytes,
    // padded to 12; depth 15 takes 2 bytes a pixel.
    const std::size_t pixelBytes = (depth + 7) / 8;
    const std::size_t rowBytes = std::size_t{width} * pixelBytes;
    const std::size_t paddedRowBytes = (rowBytes + 3) / 4 * 4;
    // Pixels follow the 18-byte header, the id field and, only when the map type is not zero, the
    // colour map.
    const std::size_t pixelOffset
        = 18 + idLength + (colourMapType != 0 ? std::size_t{colourMapLength} * colourMapEntryBytes : 0);
    // This also keeps every substr below inside the TGA.
    require(pixelOffset + rowBytes * height <= tga.size(),
            "a twin was written for a TGA too short for its pixels");

    // 54 is the 14-byte file header and the 40-byte info header; the twin holds no palette.
    require(bmp.size() == 54 + paddedRowBytes * height, "the twin's length is wrong");
    require(bmp.substr(0, 2) == "BM", "the twin does not begin with BM");
    require(dword(bmp, 2) == bmp.size(), "the twin's file size field is wrong");
    require(dword(bmp, 6) == 0 && dword(bmp, 10) == 54 && dword(bmp, 14) == 40,
            "the twin's header layout is wrong");
    require(dword(bmp, 18) == width && dword(bmp, 22) == height, "the twin's size is wrong");
    // A 15-bit picture is declared as 16-bit, its two-byte pixels copied unchanged.
    require(word(bmp, 26) == 1 && word(bmp, 28) == (depth == 15 ? 16 : depth),
            "the twin's planes or bit count are wrong");
    // Offsets 30 to 53 (compression, image size, resolutions, colour counts) must all be zero.
    for (std::size_t at = 30; at < 54; at += 4)
        require(dword(bmp, at) == 0, "a twin's header field that must be zero is not");

    // A bottom-up TGA maps row y straight; a top-down one reverses it: with height 4, BMP row 0
    // comes from TGA row 3.
    for (unsigned y = 0; y < height; ++y) { // BMP rows from the bottom
        const unsigned sourceRow = topDown ? height - 1 - y : y;
        const std::string_view source = tga.substr(pixelOffset + sourceRow * rowBytes, rowBytes);
        const std::string_view target = bmp.substr(54 + y * paddedRowBytes, paddedRowBytes);
        for (unsigned x = 0; x < width; ++x) {
            // A right-to-left TGA mirrors each row: with width 5, BMP pixel 0 comes from TGA pixel
            // 4.
            const unsigned sourceX = rightToLeft ? width - 1 - x : x;
            require(target.substr(x * pixelBytes, pixelBytes)
                        == source.substr(sourceX * pixelBytes, pixelBytes),
                    "a twin's pixel differs from the TGA's");
        }
        for (std::size_t pad = rowBytes; pad < paddedRowBytes; ++pad)
            require(target[pad] == '\0', "a twin's row padding is not zero");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view tga(reinterpret_cast<const char*>(data), size);
    const auto input = scratch().write("shot.tga", tga);
    const auto twin = scratch().path() / "shot.bmp";

    const TgaConversion conversion = convertTgaToBmp(input.string());
    // The call that gives only a result must agree with the one that also gives an error.
    require(tgaToBmp(input.string()) == conversion.result, "the two forms of the call disagree");

    // A failure names the input, returns no result, writes nothing beside the input, and may only
    // come from a file under 18 bytes or one of type 2.
    if (!conversion.error.empty()) {
        require(conversion.result.empty(), "a failed conversion names a result");
        require(conversion.error.find(input.string()) != std::string::npos,
                "a failure does not name the file");
        require(size < 18 || static_cast<unsigned char>(tga[2]) == 2,
                "a short file or a type 2 file is the only one that may fail");
        require(scratch().fileCount() == 1, "a failed conversion left a file behind");
    } else if (size >= 18 && static_cast<unsigned char>(tga[2]) != 2) {
        require(conversion.result == std::to_string(static_cast<unsigned char>(tga[2])),
                "another image type does not give its number");
        require(scratch().fileCount() == 1, "another image type wrote a file");
    } else {
        // The remaining case is a type 2 file of at least 18 bytes that converted: exactly the
        // input and its twin are left.
        require(size >= 18, "a file shorter than its header was converted");
        require(conversion.result == twin.string(), "the result does not name the twin");
        require(scratch().fileCount() == 2, "the conversion left more than its twin");
        checkTwin(tga, readWhole(twin));
    }
    // Leaves only the input, which the next run overwrites, so its file count starts at one again.
    scratch().removeAllBut(input);
    return 0;
}
