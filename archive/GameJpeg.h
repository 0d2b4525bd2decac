#pragma once
// Whether the game shows a JPG level shot. The game decodes a JPG with
// libjpeg, asks for RGB output and drops the picture unless the decoder gives
// exactly three components (renderercommon/tr_image_jpg.c, R_LoadJPG): grey
// and colour pictures, baseline or progressive, are shown; CMYK and YCCK
// ones, 12-bit ones and anything the decoder refuses are not. A JPG that
// decodes only with corrupt-data warnings (cut short, damaged) is refused
// too: it would show partly grey.

#include "archive/FileOutcome.h"

#include <filesystem>
#include <string_view>

namespace korvelin {

// Success when `bytes` begin with the JPEG signature and decode whole, every
// scan line, as the game decodes them; else Unsupported with the reason.
FileOutcome checkGameJpeg(std::string_view bytes);

// The same check on the file at `path`; Missing when it cannot be read.
FileOutcome checkGameJpegFile(const std::filesystem::path& path);

} // namespace korvelin
