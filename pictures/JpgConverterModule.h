#pragma once
// The one function korvelin-jpg-converter.so exports (see JpgConverter.h), in
// C linkage so that it is found by name. Paths are in the file system's own
// encoding; `reason` receives a NUL-terminated message of at most
// `reasonCapacity` bytes when the result is not kJpgWritten.

#include <cstddef>

namespace korvelin {

inline constexpr int kJpgWritten = 0;
inline constexpr int kJpgUnreadable = 1;
inline constexpr int kJpgFailed = 2;

inline constexpr const char* kJpgConverterSymbol = "korvelin_convert_picture_to_jpg";
// The same into a level shot of `format`: "TGA" (uncompressed, 24 bits, rows
// from the bottom, as the game's TGA loader takes any) or "PNG".
inline constexpr const char* kLevelShotConverterSymbol = "korvelin_convert_picture_to_level_shot";

using ConvertPictureToJpgFunction = int (*)(const char* source, const char* destination,
                                            int quality, char* reason,
                                            std::size_t reasonCapacity);

using ConvertPictureToLevelShotFunction = int (*)(const char* source, const char* destination,
                                                  const char* format, char* reason,
                                                  std::size_t reasonCapacity);

} // namespace korvelin

extern "C" int korvelin_convert_picture_to_level_shot(const char* source, const char* destination,
                                                      const char* format, char* reason,
                                                      std::size_t reasonCapacity);
extern "C" int korvelin_convert_picture_to_jpg(const char* source, const char* destination,
                                               int quality, char* reason,
                                               std::size_t reasonCapacity);
