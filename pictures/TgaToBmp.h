#pragma once
// The BMP twin of a TGA level shot: the picture area cannot show TGA files,
// so an uncompressed true-colour TGA (image type 2) is written out as a BMP
// file beside it.

#include <string>

namespace korvelin {

// What one conversion came to.
struct TgaConversion {
    // What TgaToBmp returns: empty text for an empty path; the image type in
    // decimal digits ("10") for a TGA of a type other than 2, with nothing
    // written; the BMP twin's path once it has been written; empty text when
    // the conversion failed (so the result never names a file then).
    std::string result;
    // Why the conversion failed, naming the file; empty when it did not fail
    // (an empty path and a type other than 2 are not failures).
    std::string error;
};

// Converts the TGA file at `path` (UTF-8). The twin's path is `path` with its
// last three characters replaced by "bmp" (levelshots/MYMAP.TGA gives
// levelshots/MYMAP.bmp); an existing file of that name is replaced.
//
// The twin is a picture any BMP reader shows as the TGA looks: 54-byte header,
// bottom-up rows each padded to a multiple of four bytes, the TGA's ID field
// and colour map left out, top-down or right-to-left TGAs put the right way
// round, and only width x height pixels copied, never a TGA 2.0 footer or
// extension area. Pixel depths 15 and 16 give a 16-bit BMP (both are 5-5-5),
// 24 and 32 the same depth; other depths are refused.
//
// A file that cannot be read, is too short for its 18-byte header or holds
// fewer pixel bytes than its header declares gives an error and writes
// nothing. Memory stays bounded by one row, whatever the header claims. The
// twin is written under a temporary name beside it and renamed into place, so
// a reader never sees half a picture.
TgaConversion convertTgaToBmp(const std::string& path);

// The result of convertTgaToBmp alone.
std::string tgaToBmp(const std::string& path);

// The BMP twin's path for a TGA path: its last three characters (UTF-8 code
// points) replaced by "bmp". Empty when the path has fewer than three
// characters after its last folder separator, so the twin would not lie
// beside it.
std::string bmpTwinPath(const std::string& tgaPath);

} // namespace korvelin
