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

// A text to stand on one line of its own without quotes: a line end or a
// brace would end the line or the block early, a quote would open a value
// that swallows the lines after it.
std::string unquotedLine(std::string_view utf8)
{
    std::string out = latin1FromUtf8(utf8);
    std::replace_if(
        out.begin(), out.end(),
        [](char c) { return c == '"' || c == '{' || c == '}' || c == '\r' || c == '\n'; }, ' ');
    return out;
}

// A kept line of another key, written as it was read, except that nothing
// in it may close the block or leave a quote open: line ends and braces
// outside quotes become spaces, and an unclosed quote is closed.
std::string keptLine(std::string_view utf8)
{
    std::string out = latin1FromUtf8(utf8);
    bool inQuote = false;
    for (char& c : out) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        } else if (c == '"') {
            inQuote = !inQuote;
        } else if (!inQuote && (c == '{' || c == '}')) {
            c = ' ';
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

void appendWord(std::string& list, std::string_view word)
{
    if (word.empty())
        return;
    if (!list.empty())
        list.push_back(' ');
    list.append(word);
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
            appendWord(bots, kBotRoster[k]);
    }
    for (const auto& name : row.keptBots)
        appendWord(bots, quotable(name));

    std::string types;
    for (std::size_t k = 0; k < kGameTypes.size(); ++k) {
        if (!row.types[k].empty())
            appendWord(types, kGameTypes[k].keyword);
    }
    for (const auto& word : row.keptTypes)
        appendWord(types, quotable(word));

    std::string out;
    appendLine(out, "{");
    appendLine(out, "map \"", mapNameText(mapName), "\"");
    appendLine(out, "longname \"", quotable(row.longName), "\"");
    appendLine(out, "bots \"", bots, "\"");
    appendLine(out, "fraglimit ", unquotedLine(row.fragLimit));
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
