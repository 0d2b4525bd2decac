/*
 * Writes and reads the own pack's record text. ownPackRecordText writes the marking first line and
 * a '#' line, then one "word<TAB>value" line for each value: base, then packs, then the four map
 * lists, each in its vector's order. parseOwnPackRecord first checks the marking line with
 * isOwnPackRecordText. It then hands each later line that does not start with '#' to readLine,
 * which appends to the record in the order read. One damaged line makes the whole parse fail.
 */
#include "archive/OwnPackRecord.h"

#include "files/Text.h"
#include "model/NameKeys.h"

#include <charconv>
#include <unordered_set>

namespace korvelin {

namespace {

// parseOwnPackRecord compares this line after a trailing CR is dropped, so a record saved with
// CRLF line ends still counts.
constexpr std::string_view kFirstLine = "Korvelin's own pack, format 1";
constexpr std::string_view kLineEnd = "\n";

// A tab or newline in a name can never split a line, since every control byte is written as '%'
// and two upper-case hex digits. For example, a tab becomes "%09" and "%" becomes "%25". Bytes
// from 0x80 up pass unchanged.
std::string escaped(std::string_view raw)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : raw) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '%') {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

// Undoes escaped. Each '%' must be followed by two hex digits, or the whole text is none. For
// example, "a%25b" gives "a%b".
std::optional<std::string> unescaped(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        unsigned value = 0;
        // A '%' with fewer than two characters after it is damaged: for "%4", i is 0 and the size
        // is 2, so 2 >= 2 gives none.
        if (i + 2 >= text.size())
            return std::nullopt;
        // Only the two characters after '%' are offered. The end check fails "%4z", where just one
        // digit is read.
        const auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        if (error != std::errc() || end != text.data() + i + 3)
            return std::nullopt;
        out += static_cast<char>(value);
        // This steps past the two digits; the loop's ++i then moves beyond them.
        i += 2;
    }
    return out;
}

void writeNames(std::string& text, std::string_view word, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        text += std::string(word) + "\t" + escaped(name) + std::string(kLineEnd);
}

// One line read into the record; false when it is damaged.
bool readLine(std::string_view line, OwnPackRecord& record)
{
    // A line with no tab never fails the parse.
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos)
        return true; // a line of a later version
    const std::string_view word = line.substr(0, tab);
    std::string_view rest = line.substr(tab + 1);
    if (word == "base") {
        std::optional<std::string> base = unescaped(rest);
        if (!base)
            return false;
        record.base = std::move(*base);
        return true;
    }
    // The form is "pack<TAB>checksum<TAB>name", with the checksum in the signed decimal that
    // std::to_string writes. "12x<TAB>a.pk3" fails because the digits stop before the tab.
    if (word == "pack") {
        const std::size_t second = rest.find('\t');
        std::int32_t checksum = 0;
        // min keeps the range inside rest when there is no second tab; the check below then fails
        // such a line.
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + std::min(second, rest.size()), checksum);
        if (second == std::string_view::npos || error != std::errc() || end != rest.data() + second)
            return false;
        std::optional<std::string> name = unescaped(rest.substr(second + 1));
        if (!name)
            return false;
        record.packs.push_back({std::move(*name), checksum});
        return true;
    }
    // A word that is none of the four, nor base or pack, gets a null here and is passed over.
    std::vector<std::string>* names = word == "edited" ? &record.editedMaps
        : word == "hidden"                             ? &record.hiddenMaps
        : word == "left-out"                           ? &record.leftOutMaps
        : word == "first"                              ? &record.firstMaps
                                                       : nullptr;
    if (names == nullptr)
        return true;
    std::optional<std::string> name = unescaped(rest);
    if (!name)
        return false;
    names->push_back(std::move(*name));
    return true;
}

} // namespace

std::string ownPackRecordText(const OwnPackRecord& record)
{
    std::string text = std::string(kFirstLine) + std::string(kLineEnd);
    text += "# The game reads this pack's scripts before those of every other pack of its folder.\n";
    // An empty base writes no line, and parsing a record with no base line leaves base empty, so
    // the value survives the round trip.
    if (!record.base.empty())
        text += "base\t" + escaped(record.base) + std::string(kLineEnd);
    for (const OwnPackRecord::Pack& pack : record.packs)
        text += "pack\t" + std::to_string(pack.checksum) + "\t" + escaped(pack.fileName) + std::string(kLineEnd);
    writeNames(text, "edited", record.editedMaps);
    writeNames(text, "hidden", record.hiddenMaps);
    writeNames(text, "left-out", record.leftOutMaps);
    writeNames(text, "first", record.firstMaps);
    return text;
}

bool isOwnPackFileName(std::string_view fileName)
{
    return asciiLowerCopy(fileName) == kOwnPackFileName;
}

bool isOwnPackRecordText(std::string_view text)
{
    // With no newline, find gives npos and substr takes the whole text, so a record of one line is
    // still recognised.
    std::string_view first = text.substr(0, text.find('\n'));
    if (first.ends_with('\r'))
        first.remove_suffix(1);
    return first == kFirstLine;
}

std::optional<OwnPackRecord> parseOwnPackRecord(std::string_view text)
{
    if (!isOwnPackRecordText(text))
        return std::nullopt;
    OwnPackRecord record;
    std::size_t at = 0;
    bool first = true;
    // A final line with no newline ends at text.size(). After a trailing newline, at equals the
    // size and the loop stops.
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        at = end + 1;
        // The first line was already checked by isOwnPackRecordText, so it is skipped here.
        if (first) {
            first = false;
            continue;
        }
        if (!line.starts_with('#') && !readLine(line, record))
            return std::nullopt;
    }
    return record;
}

// Names with the same mapMatchKey are kept once, as the first one met in the record, so the order
// of first cuts stays.
std::vector<std::string> mapsLeftOut(const OwnPackRecord& record)
{
    std::vector<std::string> maps;
    std::unordered_set<std::string> seen;
    for (const std::string& map : record.leftOutMaps) {
        if (seen.insert(mapMatchKey(map)).second)
            maps.push_back(map);
    }
    return maps;
}

} // namespace korvelin
