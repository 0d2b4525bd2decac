#include "model/ScriptText.h"

#include "files/Text.h"

#include <algorithm>
#include <array>
#include <utility>

namespace korvelin {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The next character of `text` from `at`, moving `at` past it; a byte that
// starts no valid sequence is U+FFFD and one byte long.
char32_t nextCharacter(std::string_view text, std::size_t& at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    char32_t code = lead;
    if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else if (lead >= 0xE0) {
        length = lead <= 0xEF ? 3 : 0;
        code = lead & 0x0F;
    } else if (lead >= 0xC2) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0x80) {
        length = 0;
    }
    if (length == 0 || at + length > text.size()) {
        ++at;
        return kReplacement;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) {
            ++at;
            return kReplacement;
        }
        code = (code << 6) | (next & 0x3F);
    }
    at += length;
    return code;
}

constexpr std::array<std::pair<char32_t, char>, 16> kPlainPolish = {{
    {U'ą', 'a'}, {U'ć', 'c'}, {U'ę', 'e'}, {U'ł', 'l'}, {U'ń', 'n'}, {U'ś', 's'}, {U'ź', 'z'}, {U'ż', 'z'},
    {U'Ą', 'A'}, {U'Ć', 'C'}, {U'Ę', 'E'}, {U'Ł', 'L'}, {U'Ń', 'N'}, {U'Ś', 'S'}, {U'Ź', 'Z'}, {U'Ż', 'Z'},
}};

} // namespace

std::string utf8OfCharacter(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

std::string longNameAsWritten(std::string_view utf8)
{
    std::string bytes = latin1FromUtf8(utf8);
    std::replace_if(
        bytes.begin(), bytes.end(),
        [](char c) { return c == '"' || c == '\\' || c == ';' || c == '\r' || c == '\n'; }, ' ');
    return utf8FromLatin1(bytes);
}

std::vector<char32_t> charactersShownAsQuestionMarks(std::string_view utf8)
{
    std::vector<char32_t> found;
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t c = nextCharacter(utf8, at);
        if (c > 0xFF && std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
    }
    return found;
}

std::vector<ChangedCharacter> charactersChangedInScript(std::string_view utf8)
{
    std::vector<ChangedCharacter> found;
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t c = nextCharacter(utf8, at);
        ChangedCharacter change{c, '?'};
        if (c == U'"' || c == U'\\' || c == U';' || c == U'\r' || c == U'\n')
            change.written = ' ';
        else if (c <= 0xFF)
            continue;
        const bool seen = std::any_of(found.begin(), found.end(),
                                      [c](const ChangedCharacter& earlier) { return earlier.typed == c; });
        if (!seen)
            found.push_back(change);
    }
    return found;
}

std::string withPlainPolishLetters(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t start = at;
        const char32_t c = nextCharacter(utf8, at);
        const auto plain = std::find_if(kPlainPolish.begin(), kPlainPolish.end(),
                                        [c](const auto& pair) { return pair.first == c; });
        if (plain != kPlainPolish.end())
            out.push_back(plain->second);
        else
            out.append(utf8.substr(start, at - start));
    }
    return out;
}

} // namespace korvelin
