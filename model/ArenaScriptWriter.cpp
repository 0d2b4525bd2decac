#include "model/ArenaScriptWriter.h"

#include "model/Text.h"

#include <algorithm>

namespace korvelin {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// A text to stand between two double quotes. The game's info parser ends a
// quoted value at a quote or a line end and refuses a value holding a
// backslash or a semicolon, dropping the whole key.
std::string quotable(std::string_view utf8)
{
    std::string out = latin1FromUtf8(utf8);
    std::replace_if(
        out.begin(), out.end(),
        [](char c) { return c == '"' || c == '\\' || c == ';' || c == '\r' || c == '\n'; }, ' ');
    return out;
}

// A text to stand at the end of a line without quotes: a line end or a
// brace would end the line or the block early, a quote would open a value
// that swallows the lines after it, and a "//" or "/*" starting a word would
// open a comment that swallows the rest of the line or of the block. Spaces
// at both ends go, as the reader would drop them.
std::string unquotedValue(std::string_view utf8)
{
    std::string out = latin1FromUtf8(utf8);
    std::replace_if(
        out.begin(), out.end(),
        [](char c) { return c == '"' || c == '{' || c == '}' || c == '\r' || c == '\n'; }, ' ');
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        const bool wordStart = i == 0 || static_cast<unsigned char>(out[i - 1]) <= ' ';
        if (wordStart && out[i] == '/' && (out[i + 1] == '/' || out[i + 1] == '*'))
            out[i] = ' ';
    }
    return std::string(trimSpaces(out));
}

// A kept line of another key, written as it was read, except that nothing
// in it may close the block or leave a quote open: line ends become spaces,
// a closing brace outside quotes is put between quotes, and an unclosed quote
// is closed. An opening brace stays: inside a block it opens nothing. Neither
// brace may become a space, which could bare a keyword at the line's start
// ("} map x" would rename the block).
std::string keptLine(std::string_view utf8)
{
    std::string out;
    bool inQuote = false;
    for (char c : latin1FromUtf8(utf8)) {
        if (c == '\r' || c == '\n') {
            out.push_back(' ');
        } else if (c == '"') {
            inQuote = !inQuote;
            out.push_back(c);
        } else if (!inQuote && c == '}') {
            out.append("\"}\"");
        } else {
            out.push_back(c);
        }
    }
    if (inQuote)
        out.push_back('"');
    return out;
}

// A map name keeps every character but those that would end its quoted
// value or its line and so break the block.
std::string mapNameText(std::string_view utf8)
{
    std::string out = latin1FromUtf8(utf8);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '"' || c == '\r' || c == '\n'; }, ' ');
    return out;
}

// Adds the words of `text` to a space-separated list, one space between any
// two: a kept word whose blanked-out characters left spaces in it is written
// as the words the reader will find there.
void appendWords(std::string& list, std::string_view text)
{
    std::size_t start = 0;
    while ((start = text.find_first_not_of(' ', start)) != std::string_view::npos) {
        const std::size_t stop = std::min(text.find(' ', start), text.size());
        if (!list.empty())
            list.push_back(' ');
        list.append(text.substr(start, stop - start));
        start = stop;
    }
}

void appendLine(std::string& out, std::string_view a, std::string_view b = {},
                std::string_view c = {})
{
    out.append(a).append(b).append(c).append(kLineEnd);
}

} // namespace

std::string writeArenaBlock(std::string_view mapName, const MapRow& row)
{
    std::string bots;
    for (std::size_t k = 0; k < kBotRoster.size(); ++k) {
        if (!row.bots[k].empty())
            appendWords(bots, kBotRoster[k]);
    }
    for (const auto& name : row.keptBots)
        appendWords(bots, quotable(name));

    std::string types;
    for (std::size_t k = 0; k < kGameTypes.size(); ++k) {
        if (!row.types[k].empty())
            appendWords(types, kGameTypes[k].keyword);
    }
    for (const auto& word : row.keptTypes)
        appendWords(types, quotable(word));

    std::string out;
    appendLine(out, "{");
    appendLine(out, "map \"", mapNameText(mapName), "\"");
    appendLine(out, "longname \"", quotable(row.longName), "\"");
    appendLine(out, "bots \"", bots, "\"");
    appendLine(out, "fraglimit ", unquotedValue(row.fragLimit));
    appendLine(out, "type \"", types, "\"");
    for (const auto& line : row.otherLines)
        appendLine(out, keptLine(line));
    appendLine(out, "}");
    return out;
}

std::string arenaScriptEntryName(std::string_view mapName)
{
    return "scripts/" + latin1FromUtf8(trimSpaces(mapName)) + ".arena";
}

} // namespace korvelin
