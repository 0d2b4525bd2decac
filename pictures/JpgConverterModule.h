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

using ConvertPictureToJpgFunction = int (*)(const char* source, const char* destination,
                                            int quality, char* reason,
                                            std::size_t reasonCapacity);

} // namespace korvelin

extern "C" int korvelin_convert_picture_to_jpg(const char* source, const char* destination,
                                               int quality, char* reason,
                                               std::size_t reasonCapacity);
