#pragma once
// Text handling shared by every file format the tool reads and writes.
//
// Files and archive entry names are bytes in an 8-bit code page (ISO 8859-1
// here, so every byte maps to one character and back unchanged). Inside the
// engine text is UTF-8: decode on reading, encode on writing.

#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

// Bytes in ISO 8859-1 to UTF-8. Lossless: latin1FromUtf8(utf8FromLatin1(b)) == b.
std::string utf8FromLatin1(std::string_view bytes);

// UTF-8 to ISO 8859-1 bytes; a character the code page cannot hold becomes '?'.
std::string latin1FromUtf8(std::string_view text);

// Lines of a text file: a line ends at CR, at CR LF or at a lone LF; the end
// is not part of the line. A last line without an end counts; a file that
// ends with a line end has no empty line after it. Views point into `bytes`.
std::vector<std::string_view> splitLines(std::string_view bytes);

// Removes any of `characters` at both ends.
std::string_view trimCharacters(std::string_view text, std::string_view characters);
// Removes spaces (only spaces, never tabs) at both ends.
std::string_view trimSpaces(std::string_view text);

// ASCII comparisons without regard to case.
char asciiLower(char c);
char asciiUpper(char c);
std::string asciiLowerCopy(std::string_view text);
std::string asciiUpperCopy(std::string_view text);
bool equalsNoCase(std::string_view a, std::string_view b);
bool startsWithNoCase(std::string_view text, std::string_view prefix);
bool endsWithNoCase(std::string_view text, std::string_view suffix);
// <0, 0, >0 like strcmp, comparing ASCII letters without regard to case
// (the order of a sorted list box). Ties broken by the bytes themselves so the
// order is total.
int compareNoCase(std::string_view a, std::string_view b);

} // namespace korvelin
