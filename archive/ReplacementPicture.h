#pragma once
// A replacement level shot chosen from disk, made ready to go into an
// archive as "levelshots/<map>.jpg": the game reads level shots as TGA or
// JPG only, so a JPG is copied byte for byte and any other picture (a GIF)
// is converted to JPG.

#include "archive/FileOutcome.h"

#include <filesystem>

namespace korvelin {

// Whether `picture` is taken for a JPG by its name (".jpg" or ".jpeg",
// without regard to case).
bool isJpgName(const std::filesystem::path& picture);

// Writes the JPG for `picture` at `destination`, replacing any file there;
// on failure nothing is left at `destination` and the reason is given (a
// missing or unreadable file, a picture that cannot be decoded). A
// transparent picture is laid over black.
FileOutcome prepareReplacementPicture(const std::filesystem::path& picture,
                                      const std::filesystem::path& destination);

} // namespace korvelin
