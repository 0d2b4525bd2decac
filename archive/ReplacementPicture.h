#pragma once
// A replacement level shot chosen from disk, made ready to go into an
// archive as "levelshots/<map>.jpg": the game reads level shots as TGA or
// JPG only, so a JPG the game shows is copied byte for byte and any other
// picture (a GIF, a PNG, a JPG the game cannot show, whatever its name) is
// converted to JPG.

#include "files/FileOutcome.h"

#include <filesystem>

namespace korvelin {

// Writes the JPG for `picture` at `destination`, replacing any file there;
// on failure nothing is left at `destination` and the reason is given (a
// missing or unreadable file, a picture that no decoder reads). A
// transparent picture is laid over black.
FileOutcome prepareReplacementPicture(const std::filesystem::path& picture,
                                      const std::filesystem::path& destination);

} // namespace korvelin
