#pragma once
// The game's tokenizer for info files (arena scripts, bot files), byte for
// byte as the game reads them (ioquake3 qcommon/q_shared.c, COM_ParseExt):
// - words are separated by bytes at or below the space taken as signed
//   chars, so outside quotes a byte of 0x80 or more is a blank too;
// - a word starting with a double quote runs to the next quote, across line
//   ends, or to the end of the text; the quotes are not part of the word;
// - any other word runs to the next blank: braces are words only where
//   blanks part them ("{map" is one word);
// - "//" and "/*" open comments only where a word could start;
// - the text ends at its first NUL byte (the game reads a C string).
// A word is cut to 1023 bytes (MAX_TOKEN_CHARS less its terminator); the
// rest of it is still consumed.

#include <cstddef>
#include <string>
#include <string_view>

namespace korvelin {

inline constexpr std::size_t kMaxTokenBytes = 1023;

struct ScriptToken {
    std::string text;       // the word, quotes taken off, cut to kMaxTokenBytes
    std::size_t begin = 0;  // first byte of the word in the text (its opening quote)
    std::size_t end = 0;    // just past its last byte (its closing quote, when it has one)
    bool quoted = false;
    bool unclosedQuote = false; // a quoted word the end of the text cut off
    // Empty: no word before the end of the text, or (when line breaks are
    // not allowed) before the next line end.
    bool empty() const { return begin == end; }
};

class ScriptTokenizer {
public:
    explicit ScriptTokenizer(std::string_view bytes);

    // The next word. With `allowLineBreaks` false, a line end (LF) before
    // the next word gives an empty token and leaves the position after the
    // blanks, as the game does when it reads a key's value.
    ScriptToken next(bool allowLineBreaks);

    // Where the next read starts.
    std::size_t position() const { return m_position; }
    // The text as the game sees it: up to the first NUL.
    std::string_view text() const { return m_bytes; }
    bool atEnd() const { return m_position >= m_bytes.size(); }
    // True once a "/*" comment ran to the end of the text unclosed.
    bool endedInComment() const { return m_endedInComment; }

private:
    std::string_view m_bytes;
    std::size_t m_position = 0;
    bool m_endedInComment = false;
};

// True for a byte the game's tokenizer skips as a blank (signed char <= ' ').
inline bool isScriptBlank(char c)
{
    return static_cast<signed char>(c) <= ' ';
}

} // namespace korvelin
