#include "model/ArenaScript.h"

#include "model/Text.h"

#include <algorithm>

namespace korvelin {

namespace {

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Where the game's parser lets a word, and so a comment, begin: after
// blanks and control characters, after a closing quote and after a brace.
bool endsWord(char c)
{
    return static_cast<unsigned char>(c) <= ' ' || c == '{' || c == '}';
}

// The lines with their comments taken out, read in order: each comment
// becomes one space, a "/* */" comment may run over several lines, and a
// quoted text (in which nothing is a comment) ends at its line's end.
std::vector<std::string> withoutComments(const std::vector<std::string_view>& lines)
{
    std::vector<std::string> result;
    result.reserve(lines.size());
    bool inBlockComment = false;
    for (const auto line : lines) {
        std::string out;
        bool inQuote = false;
        bool wordStart = true;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            const char next = i + 1 < line.size() ? line[i + 1] : '\0';
            if (inBlockComment) {
                if (c == '*' && next == '/') {
                    ++i;
                    inBlockComment = false;
                    out.push_back(' ');
                    wordStart = true;
                }
                continue;
            }
            if (inQuote) {
                out.push_back(c);
                if (c == '"') {
                    inQuote = false;
                    wordStart = true;
                }
                continue;
            }
            if (c == '"') {
                inQuote = true;
                out.push_back(c);
                continue;
            }
            if (wordStart && c == '/' && next == '/') {
                out.push_back(' ');
                break;
            }
            if (wordStart && c == '/' && next == '*') {
                ++i;
                inBlockComment = true;
                out.push_back(' ');
                continue;
            }
            out.push_back(c);
            wordStart = endsWord(c);
        }
        result.push_back(std::move(out));
    }
    return result;
}

// A line as the reader tests it: tabs made spaces, spaces at both ends removed.
std::string cleanLine(std::string_view line)
{
    std::string out(line);
    std::replace(out.begin(), out.end(), '\t', ' ');
    return std::string(trimSpaces(out));
}

// The value of a "bots" or "type" line, or a long name: spaces at both ends
// removed, tabs and double quotes made spaces, spaces at both ends removed.
std::string valueOf(std::string_view rest)
{
    std::string out(trimSpaces(rest));
    std::replace_if(out.begin(), out.end(), [](char c) { return c == '\t' || c == '"'; }, ' ');
    return std::string(trimSpaces(out));
}

std::vector<std::string_view> wordsOf(std::string_view value)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < value.size()) {
        const auto start = value.find_first_not_of(' ', i);
        if (start == std::string_view::npos)
            break;
        auto stop = value.find(' ', start);
        if (stop == std::string_view::npos)
            stop = value.size();
        words.push_back(value.substr(start, stop - start));
        i = stop;
    }
    return words;
}

std::string_view trimBlanks(std::string_view text)
{
    return trimCharacters(text, " \t");
}

// The map name of a "map" line ("map", a separator, then a quoted or plain
// word), or nothing when the line is not one. A longer key that merely
// begins with "map" names no map.
std::optional<std::string> mapNameOfLine(std::string_view cleaned)
{
    if (!startsWithNoCase(cleaned, "map"))
        return std::nullopt;
    if (cleaned.size() > 3 && cleaned[3] != ' ' && cleaned[3] != '"')
        return std::nullopt;
    std::string_view value = trimSpaces(cleaned.substr(3));
    if (!value.empty() && value.front() == '"') {
        value.remove_prefix(1);
        value = value.substr(0, value.find('"'));
    } else {
        value = value.substr(0, value.find(' '));
    }
    return utf8FromLatin1(trimSpaces(value));
}

std::optional<std::string> mapNameOfBlock(const std::vector<std::string_view>& lines)
{
    std::optional<std::string> name;
    for (const auto& line : withoutComments(lines)) {
        if (auto found = mapNameOfLine(cleanLine(line)))
            name = std::move(found); // the game keeps a key's last value
    }
    return name;
}

} // namespace

bool ArenaFile::namesAnyMap() const
{
    return std::any_of(blocks.begin(), blocks.end(),
                       [](const ArenaBlock& block) { return block.mapName.has_value(); });
}

const ArenaBlock* ArenaFile::blockFor(std::string_view mapName) const
{
    const auto wanted = trimSpaces(mapName);
    if (wanted.empty())
        return nullptr;
    for (const auto& block : blocks) {
        if (block.mapName && equalsNoCase(*block.mapName, wanted))
            return &block;
    }
    return nullptr;
}

ArenaFile parseArenaFile(std::string_view bytes)
{
    ArenaFile file;
    file.bytes = bytes;
    bool inBlock = false;
    bool inQuote = false;
    bool inLineComment = false;
    bool inBlockComment = false;
    bool wordStart = true;
    std::size_t begin = 0;

    const auto closeBlock = [&](std::size_t end, std::size_t contentEnd) {
        ArenaBlock block;
        block.begin = begin;
        block.end = end;
        block.lines = splitLines(bytes.substr(begin + 1, contentEnd - (begin + 1)));
        block.mapName = mapNameOfBlock(block.lines);
        file.blocks.push_back(std::move(block));
    };

    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const char next = i + 1 < bytes.size() ? bytes[i + 1] : '\0';
        if (inLineComment) {
            if (isLineEnd(c)) {
                inLineComment = false;
                wordStart = true;
            }
            continue;
        }
        if (inBlockComment) {
            if (c == '*' && next == '/') {
                ++i;
                inBlockComment = false;
                wordStart = true;
            }
            continue;
        }
        if (inQuote) {
            if (c == '"' || isLineEnd(c)) {
                inQuote = false;
                wordStart = true;
            }
            continue;
        }
        if (c == '"') {
            inQuote = true;
            continue;
        }
        if (wordStart && c == '/' && (next == '/' || next == '*')) {
            (next == '/' ? inLineComment : inBlockComment) = true;
            ++i;
            continue;
        }
        if (c == '{' && !inBlock) {
            inBlock = true;
            begin = i;
        } else if (c == '}' && inBlock) {
            inBlock = false;
            closeBlock(i + 1, i);
        }
        wordStart = endsWord(c);
    }
    if (inBlock)
        closeBlock(bytes.size(), bytes.size());
    return file;
}

std::string withoutBlocks(const ArenaFile& file, const std::vector<std::size_t>& blockIndices)
{
    const std::string_view bytes = file.bytes;
    std::vector<std::pair<std::size_t, std::size_t>> cuts;
    for (const auto index : blockIndices) {
        const ArenaBlock& block = file.blocks.at(index);
        std::size_t start = block.begin;
        while (start > 0 && (bytes[start - 1] == ' ' || bytes[start - 1] == '\t'))
            --start;
        std::size_t stop = block.end;
        while (stop < bytes.size() && (bytes[stop] == ' ' || bytes[stop] == '\t'))
            ++stop;
        const bool ownLines = (start == 0 || isLineEnd(bytes[start - 1]))
            && (stop == bytes.size() || isLineEnd(bytes[stop]));
        if (ownLines) {
            if (stop < bytes.size() && bytes[stop] == '\r')
                ++stop;
            if (stop < bytes.size() && bytes[stop] == '\n')
                ++stop;
            cuts.emplace_back(start, stop);
        } else {
            cuts.emplace_back(block.begin, block.end);
        }
    }
    std::sort(cuts.begin(), cuts.end());

    std::string out;
    out.reserve(bytes.size());
    // A block between two words leaves a space: run together, "x" and "//"
    // (or "/" and "*") would no longer open the comment they opened after
    // the block's closing brace, and what the comment hid would count.
    const auto keep = [&](std::size_t from, std::size_t to) {
        if (!out.empty() && !endsWord(out.back()) && !endsWord(bytes[from]))
            out.push_back(' ');
        out.append(bytes.substr(from, to - from));
    };
    std::size_t kept = 0;
    for (const auto& [start, stop] : cuts) {
        if (start > kept)
            keep(kept, start);
        kept = std::max(kept, stop);
    }
    if (kept < bytes.size())
        keep(kept, bytes.size());
    return out;
}

void PokazSzczegoly(MapRow& row, const std::vector<std::string_view>& lines)
{
    if (lines.empty())
        return;
    std::string fragValue;
    for (const auto& uncommented : withoutComments(lines)) {
        const std::string line = cleanLine(uncommented);
        const std::string_view view = line;
        if (startsWithNoCase(view, "longname")) {
            row.longName = utf8FromLatin1(valueOf(view.substr(8)));
        } else if (startsWithNoCase(view, "bots")) {
            const std::string value = valueOf(view.substr(4));
            for (const auto word : wordsOf(value)) {
                if (const auto k = rosterIndex(word))
                    row.bots[*k] = std::string(kBotRoster[*k]);
                else
                    row.keepBot(utf8FromLatin1(word));
            }
        } else if (startsWithNoCase(view, "fraglimit")) {
            // The keyword and the one character that should part it from
            // the value are skipped.
            fragValue = view.size() < 10 ? std::string() : std::string(trimSpaces(view.substr(10)));
        } else if (startsWithNoCase(view, "type")) {
            std::fill(row.types.begin(), row.types.end(), std::string());
            row.keptTypes.clear();
            const std::string value = valueOf(view.substr(4));
            for (const auto word : wordsOf(value)) {
                if (const auto k = gameTypeIndexOfKeyword(word))
                    row.types[*k] = std::string(kGameTypes[*k].keyword);
                else
                    row.keepType(utf8FromLatin1(word));
            }
        } else if (startsWithNoCase(view, "map") || view.empty() || view == "{" || view == "}") {
            // The map line was matched before reading; braces and comments hold nothing.
        } else {
            row.otherLines.push_back(utf8FromLatin1(trimBlanks(uncommented)));
        }
    }
    std::replace(fragValue.begin(), fragValue.end(), '"', ' ');
    row.fragLimit = utf8FromLatin1(trimSpaces(fragValue));
}

bool readMapDetails(MapRow& row, const ArenaFile& file, std::string_view mapName,
                    UnnamedFile unnamed)
{
    if (const ArenaBlock* block = file.blockFor(mapName)) {
        PokazSzczegoly(row, block->lines);
        return true;
    }
    if (unnamed != UnnamedFile::ReadWhole || file.namesAnyMap())
        return false;
    if (file.blocks.empty()) {
        PokazSzczegoly(row, splitLines(file.bytes));
        return true;
    }
    std::vector<std::string_view> lines;
    for (const auto& block : file.blocks)
        lines.insert(lines.end(), block.lines.begin(), block.lines.end());
    PokazSzczegoly(row, lines);
    return true;
}

bool readMapDetails(MapRow& row, std::string_view fileBytes, std::string_view mapName,
                    UnnamedFile unnamed)
{
    return readMapDetails(row, parseArenaFile(fileBytes), mapName, unnamed);
}

} // namespace korvelin
