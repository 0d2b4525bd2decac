#pragma once
// What a text becomes once it stands in an arena script, for showing the
// player beforehand and afterwards what the game will read. Scripts hold
// 8-bit text (ISO 8859-1), which the game draws with its own font; a
// character outside it is written as '?'.

#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

// The long name `utf8` as the script holds it, as UTF-8: a double quote,
// backslash, semicolon, CR or LF becomes a space (inside quotes the game
// would end the value there or drop the key), and a character outside
// ISO 8859-1 becomes '?'.
std::string longNameAsWritten(std::string_view utf8);

// The characters of `utf8` that the script will hold as '?', each once, in
// the order they first appear; a byte that is no valid UTF-8 counts as
// U+FFFD.
std::vector<char32_t> charactersShownAsQuestionMarks(std::string_view utf8);

// A character of a long name that the script holds as another: '?' for
// one outside ISO 8859-1, a space for one that would end the value or drop
// the key (see longNameAsWritten).
struct ChangedCharacter {
    char32_t typed = 0;
    char written = ' ';
    bool operator==(const ChangedCharacter&) const = default;
};

// Every character of `utf8` that longNameAsWritten changes, each once, in
// the order they first appear; a byte that is no valid UTF-8 counts as
// U+FFFD.
std::vector<ChangedCharacter> charactersChangedInScript(std::string_view utf8);

// The closest ASCII form of a character beyond ASCII: "l" for "ł", "ss"
// for "ß", "-" for a dash, "\"" for a curly quotation mark, "..." for "…",
// a space for a space that does not break. Empty for ASCII itself and for a
// character with no close form ("€", "漢").
std::string_view closestAsciiOf(char32_t character);

// `utf8` with every character beyond ASCII that has a close ASCII form
// replaced by it; the rest stays as it is. What the game's font, which
// draws only ASCII well, is offered in place of a long name.
std::string withClosestAsciiLetters(std::string_view utf8);

// `utf8` with only the characters ISO 8859-1 lacks replaced by their
// closest ASCII form (the Polish ą ć ę ł ń ś ź ż and their capitals among
// them); "ó", which it holds, stays.
std::string withPlainPolishLetters(std::string_view utf8);

// The UTF-8 of one character.
std::string utf8OfCharacter(char32_t character);

} // namespace korvelin
