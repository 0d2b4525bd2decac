#pragma once
// JPG pictures written with libjpeg, in the colour spaces and layouts that
// level shots come in, so that every kind the game's loader meets is covered
// (Qt writes only some of them).

#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace korvelin::test {

struct JpegShape {
    int width = 64;
    int height = 48;
    J_COLOR_SPACE space = JCS_RGB;
    int components = 3;
    bool progressive = false;
    unsigned restartRows = 0; // a restart marker every so many MCU rows; 0: none
};

// A picture with some detail (a gradient and a checker), so that its data
// is more than a few bytes and holds stuffed 0xFF bytes.
inline std::string jpegPicture(const JpegShape& shape = {})
{
    jpeg_compress_struct encoder {};
    jpeg_error_mgr errors {};
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&encoder, &out, &outSize);
    encoder.image_width = static_cast<JDIMENSION>(shape.width);
    encoder.image_height = static_cast<JDIMENSION>(shape.height);
    encoder.input_components = shape.components;
    encoder.in_color_space = shape.space;
    jpeg_set_defaults(&encoder);
    jpeg_set_quality(&encoder, 90, TRUE);
    if (shape.progressive)
        jpeg_simple_progression(&encoder);
    encoder.restart_in_rows = static_cast<int>(shape.restartRows);
    jpeg_start_compress(&encoder, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(shape.width * shape.components));
    while (encoder.next_scanline < encoder.image_height) {
        const int y = static_cast<int>(encoder.next_scanline);
        for (int x = 0; x < shape.width; ++x) {
            for (int c = 0; c < shape.components; ++c) {
                const bool checker = ((x / 4) + (y / 4) + c) % 2 == 0;
                row[static_cast<std::size_t>(x * shape.components + c)] =
                    static_cast<unsigned char>((x * 7 + y * 3 + c * 50) % 256 ^ (checker ? 0xFF : 0x00));
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&encoder, rows, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    std::string bytes(reinterpret_cast<const char*>(out), outSize);
    std::free(out);
    return bytes;
}

// Where the marker `code` (0xC4 for a Huffman table, 0xDA for a scan)
// first stands, or npos.
inline std::size_t jpegMarkerAt(const std::string& bytes, unsigned char code)
{
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) == 0xFF && static_cast<unsigned char>(bytes[i + 1]) == code)
            return i;
    }
    return std::string::npos;
}

} // namespace korvelin::test
