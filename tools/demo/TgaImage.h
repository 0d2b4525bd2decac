#pragma once
// Level shots in the TGA form the game reads: uncompressed true colour
// (image type 2), 24 bits a pixel, rows from the bottom up, no image ID, no
// colour map and no footer.

#include <QImage>

#include <string>

namespace korvelin::demo {

// The TGA file of `image` (any format; alpha is dropped). Empty for a null
// image or one wider or taller than a TGA can say (65535 pixels).
std::string tgaFile(const QImage& image);

} // namespace korvelin::demo
