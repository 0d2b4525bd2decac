#pragma once
// Converting a picture of any format Qt reads (GIF, PNG, BMP, a JPG the game
// cannot show...) into a JPG.
//
// The conversion needs Qt Gui, which brings the display libraries (X11, EGL,
// fonts) into every program that links it and costs each start of the
// command line more than most of its commands take. So it lives in a module
// of its own, korvelin-jpg-converter.so, loaded on the first conversion: only
// a save with a replacement picture that is not a game-ready JPG pays for it.
//
// The module is looked for in "../lib/korvelin/modules" beside the running
// program (the build tree has the same layout as an install), then in the
// install's own folder for it.

#include <filesystem>
#include <string>

namespace korvelin {

struct JpgConversion {
    enum class Result {
        Written,    // `destination` holds the JPG
        Unreadable, // `source` is no picture any decoder reads
        Failed,     // the JPG could not be written, or the module not loaded
    };
    Result result = Result::Failed;
    // Why it did not work, in plain English; empty when written.
    std::string reason;
};

// Reads the picture at `source` by its content (not its name), lays it over
// black when it is transparent, and writes it as a JPG of `quality` (0-100)
// at `destination` through a temporary file, so that `destination` is either
// untouched or whole. `source` and `destination` may be the same file.
JpgConversion convertPictureToJpg(const std::filesystem::path& source,
                                  const std::filesystem::path& destination, int quality);

enum class LevelShotFormat { Tga, Png };

// The same into an uncompressed 24-bit TGA (rows from the bottom, as the
// game reads them) or a PNG.
JpgConversion convertPictureToLevelShot(const std::filesystem::path& source,
                                        const std::filesystem::path& destination, LevelShotFormat format);

} // namespace korvelin
