/*
 * Converts between ISO 8859-1 bytes and UTF-8, splits text into lines, trims it, and compares
 * ASCII letters without regard to case. The case-blind helpers all go through asciiLower, so only
 * A to Z and a to z are folded and every other byte compares as itself.
 */
#include "files/Text.h"

#include <algorithm>

namespace korvelin {

std::string utf8FromLatin1(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            // A byte of 0x80 or above takes two UTF-8 bytes: 0xE9 gives 0xC3 (0xC0 | 3) and 0xA9
            // (0x80 | 0x29).
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string latin1FromUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        char32_t code = c;
        // The lead byte gives the sequence's length and its own payload bits; each continuation
        // byte below adds six more.
        if (c >= 0xF0) {
            length = 4;
            code = c & 0x07;
        } else if (c >= 0xE0) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xC0) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0x80) {
            out.push_back('?'); // stray continuation byte
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text gives one '?' and ends the conversion.
        if (i + length > text.size()) {
            out.push_back('?');
            break;
        }
        bool valid = true;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // A broken sequence gives one '?' and skips only its lead byte, so the bytes after it are
        // read again, each as a stray continuation or as a new start.
        if (!valid) {
            out.push_back('?');
            ++i;
            continue;
        }
        // Only a code point up to 0xFF is kept: C3 A9 decodes to 0xE9, while E2 82 AC decodes to
        // 0x20AC and becomes '?'.
        out.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
        i += length;
    }
    return out;
}

std::vector<std::string_view> splitLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.push_back(bytes.substr(start, i - start));
        // CR LF is one line end: the LF is skipped so that it does not end an empty line of its
        // own.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Only text after the last line end adds a line, so "a\n" gives one line and an empty input
    // gives none.
    if (start < bytes.size())
        lines.push_back(bytes.substr(start));
    return lines;
}

std::string_view trimCharacters(std::string_view text, std::string_view characters)
{
    const auto first = text.find_first_not_of(characters);
    // Every character is one to remove: the result is an empty view.
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(characters);
    return text.substr(first, last - first + 1);
}

std::string_view trimSpaces(std::string_view text)
{
    return trimCharacters(text, " ");
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string asciiLowerCopy(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), asciiLower);
    return out;
}

std::string asciiUpperCopy(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), asciiUpper);
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

bool endsWithNoCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size()
        && equalsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

int compareNoCase(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(asciiLower(a[i]));
        const auto y = static_cast<unsigned char>(asciiLower(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Equal when folded: the raw bytes break the tie, so "A" comes before "a", as in strcmp.
    return a.compare(b) < 0 ? -1 : (a.compare(b) > 0 ? 1 : 0);
}

} // namespace korvelin
