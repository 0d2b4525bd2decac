/*
 * Decodes UTF-8 by hand through nextCharacter, and each function walks the text with it, so an
 * invalid byte always reads as U+FFFD, one byte long. The '?' and space reports compare code
 * points against the ISO 8859-1 range. The two ASCII-form rewrites differ only in the lowest code
 * point they touch, and both copy each untouched character's original bytes.
 */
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
    // The lead byte picks the sequence length and its payload bits; C0, C1, F5 to FF and lone
    // continuation bytes get length 0 and so become U+FFFD.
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
    // A sequence cut off by the end of the text also gives U+FFFD, moving one byte so the bytes
    // after the lead are read afresh.
    if (length == 0 || at + length > text.size()) {
        ++at;
        return kReplacement;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        // A byte that is not a continuation ends the sequence early; only the lead is consumed, so
        // that byte starts the next character.
        if ((next & 0xC0) != 0x80) {
            ++at;
            return kReplacement;
        }
        // Each continuation byte adds six bits: for C3 A9, code starts as 0x03 and becomes (0x03
        // << 6) | 0x29 = 0xE9, "é".
        code = (code << 6) | (next & 0x3F);
    }
    at += length;
    return code;
}

// The closest ASCII form of each character beyond ASCII that has one: the
// game's font draws only ASCII well, and a script holds nothing beyond
// ISO 8859-1 but as '?'.
struct AsciiForm {
    std::u32string_view characters;
    std::string_view ascii;
};

// closestAsciiOf searches these rows front to back; a character in no row has no ASCII form.
constexpr std::array<AsciiForm, 56> kClosestAscii = {{
    {U"ÀÁÂÃÄÅĀĂĄ", "A"},  {U"àáâãäåāăą", "a"},   {U"Æ", "AE"},       {U"æ", "ae"},
    {U"ÇĆĈĊČ", "C"},      {U"çćĉċč", "c"},       {U"ÐĎĐ", "D"},      {U"ðďđ", "d"},
    {U"ÈÉÊËĒĔĖĘĚ", "E"},  {U"èéêëēĕėęě", "e"},   {U"ĜĞĠĢ", "G"},     {U"ĝğġģ", "g"},
    {U"ĤĦ", "H"},         {U"ĥħ", "h"},          {U"ÌÍÎÏĨĪĬĮİ", "I"}, {U"ìíîïĩīĭįı", "i"},
    {U"Ĳ", "IJ"},         {U"ĳ", "ij"},          {U"Ĵ", "J"},        {U"ĵ", "j"},
    {U"Ķ", "K"},          {U"ķĸ", "k"},          {U"ĹĻĽĿŁ", "L"},    {U"ĺļľŀł", "l"},
    {U"ÑŃŅŇŊ", "N"},      {U"ñńņňŋ", "n"},       {U"ŉ", "'n"},       {U"ÒÓÔÕÖØŌŎŐ", "O"},
    {U"òóôõöøōŏő", "o"},  {U"Œ", "OE"},          {U"œ", "oe"},       {U"ŔŖŘ", "R"},
    {U"ŕŗř", "r"},        {U"ŚŜŞŠȘ", "S"},       {U"śŝşšșſ", "s"},   {U"ß", "ss"},
    {U"ŢŤŦȚ", "T"},       {U"ţťŧț", "t"},        {U"Þ", "TH"},       {U"þ", "th"},
    {U"ÙÚÛÜŨŪŬŮŰŲ", "U"}, {U"ùúûüũūŭůűų", "u"},  {U"Ŵ", "W"},        {U"ŵ", "w"},
    {U"ÝŶŸ", "Y"},        {U"ýÿŷ", "y"},         {U"ŹŻŽ", "Z"},      {U"źżž", "z"},
    {U"×", "x"},
    // Spaces that do not break, dashes, quotation marks and the ellipsis.
    {U"\u00A0\u2002\u2003\u2007\u2009\u202F", " "},
    {U"\u2010\u2011\u2012\u2013\u2014\u2015\u2212", "-"},
    {U"\u201C\u201D\u201E\u201F\u00AB\u00BB", "\""},
    {U"\u2018\u2019\u201A\u201B", "'"},
    {U"\u2026", "..."},
    {U"\u00B7\u2022", "."},
    {U"\u00A1", "!"},
}};

// `utf8` with each character from `above` upwards that has a close ASCII
// form replaced by it.
std::string withAsciiFormsFrom(std::string_view utf8, char32_t above)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t start = at;
        const char32_t c = nextCharacter(utf8, at);
        // Characters below `above` and those with no form keep their own bytes, an invalid byte
        // included, since the span from start to at is copied unchanged.
        const std::string_view ascii = c >= above ? closestAsciiOf(c) : std::string_view();
        if (!ascii.empty())
            out.append(ascii);
        else
            out.append(utf8.substr(start, at - start));
    }
    return out;
}

} // namespace

std::string utf8OfCharacter(char32_t c)
{
    std::string out;
    // Encoding by range: 0x142 is below 0x800, so it gives 0xC0 | 5 = C5 and then 0x80 | 2 = 82.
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
    // The replacement runs on the 8-bit form, where each character is one byte, and the result
    // goes back to UTF-8 for display.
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
        // Above 0xFF is outside ISO 8859-1; the linear search keeps only first appearances.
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
        // The five characters longNameAsWritten turns into spaces are checked first because they
        // lie inside ISO 8859-1 and would otherwise be skipped with the rest of it.
        if (c == U'"' || c == U'\\' || c == U';' || c == U'\r' || c == U'\n')
            change.written = ' ';
        else if (c <= 0xFF)
            continue;
        // Duplicates are judged by the typed character alone, so the first record made for it
        // stays.
        const bool seen = std::any_of(found.begin(), found.end(),
                                      [c](const ChangedCharacter& earlier) { return earlier.typed == c; });
        if (!seen)
            found.push_back(change);
    }
    return found;
}

std::string_view closestAsciiOf(char32_t character)
{
    // ASCII needs no form; returning empty here also makes withAsciiFormsFrom copy it as it is.
    if (character < 0x80)
        return {};
    for (const AsciiForm& form : kClosestAscii) {
        if (form.characters.find(character) != std::u32string_view::npos)
            return form.ascii;
    }
    return {};
}

std::string withClosestAsciiLetters(std::string_view utf8)
{
    return withAsciiFormsFrom(utf8, 0x80);
}

std::string withPlainPolishLetters(std::string_view utf8)
{
    // Starting at 0x100 leaves ISO 8859-1 letters such as "ó" (0xF3) alone, which
    // withClosestAsciiLetters, starting at 0x80, turns into "o".
    return withAsciiFormsFrom(utf8, 0x100);
}

} // namespace korvelin
