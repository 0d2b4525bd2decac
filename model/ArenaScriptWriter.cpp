#include "model/ArenaScriptWriter.h"

#include "files/Text.h"

#include <algorithm>

namespace korvelin {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// A text to stand between two double quotes. The game's tokenizer ends a
// quoted value at a quote, and its info strings refuse a value holding a
// backslash, a semicolon or a quote, dropping the whole key
// (Info_SetValueForKey). Line ends go too: a value belongs on its key's line.
std::string quotable(std::string_view utf8)
{
    std::string out = latin1FromUtf8(utf8);
    std::replace_if(
        out.begin(), out.end(),
        [](char c) { return c == '"' || c == '\\' || c == ';' || c == '\r' || c == '\n'; }, ' ');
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
// as the words the game will find there.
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

// A value written without quotes only when the game reads it back as the
// same single word: no blank, no quote, no comment opener, no closing brace.
bool isPlainWord(std::string_view value)
{
    if (value.empty() || value == "}" || value.front() == '/')
        return false;
    return std::none_of(value.begin(), value.end(),
                        [](char c) { return isScriptBlank(c) || c == '"'; });
}

std::string valueText(std::string_view value, bool unquotedWhenPlain)
{
    if (unquotedWhenPlain && isPlainWord(value))
        return std::string(value);
    return "\"" + std::string(value) + "\"";
}

enum class Key { LongName, Bots, FragLimit, Types };

struct KeySpelling {
    Key key;
    std::string_view word;
    bool unquotedWhenPlain; // the frag limit is a number, written bare
};

constexpr KeySpelling kKeys[] = {
    {Key::LongName, "longname", false},
    {Key::Bots, "bots", false},
    {Key::FragLimit, "fraglimit", true},
    {Key::Types, "type", false},
};

const std::string& valueOf(const ScriptValues& values, Key key)
{
    switch (key) {
    case Key::LongName: return values.longName;
    case Key::Bots: return values.bots;
    case Key::FragLimit: return values.fragLimit;
    case Key::Types: return values.types;
    }
    return values.longName;
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// The range a pair takes when it goes: the pair, and its whole line when
// nothing else stands on it; else the pair and the blanks before it.
std::pair<std::size_t, std::size_t> pairRange(std::string_view bytes, const ArenaPair& pair)
{
    std::size_t begin = pair.key.begin;
    std::size_t end = pair.value ? pair.value->end : pair.key.end;
    while (begin > 0 && (bytes[begin - 1] == ' ' || bytes[begin - 1] == '\t'))
        --begin;
    std::size_t after = end;
    while (after < bytes.size() && (bytes[after] == ' ' || bytes[after] == '\t'))
        ++after;
    const bool lineStart = begin == 0 || isLineEnd(bytes[begin - 1]);
    const bool lineEnd = after == bytes.size() || isLineEnd(bytes[after]);
    if (lineStart && lineEnd) {
        if (after < bytes.size() && bytes[after] == '\r')
            ++after;
        if (after < bytes.size() && bytes[after] == '\n')
            ++after;
        return {begin, after};
    }
    return {begin, end};
}

// Where new pairs go, and the text around them: each on a line of its own
// before the closing brace when the brace starts its line, else just before
// the brace; after the last pair of a block that is never closed.
TextEdit insertion(const ArenaFile& file, const ArenaBlock& block,
                   const std::vector<std::string>& pairTexts, bool tailReplaced)
{
    const std::string_view bytes = file.bytes;
    const std::string lineEnd(lineEndOf(bytes));
    TextEdit edit;
    if (!block.closed) {
        edit.begin = edit.end = block.end;
        // The text may end inside a quote or a comment: closed first, it
        // ends where the game's reading ended.
        if (file.endsInQuote && !tailReplaced)
            edit.text += "\"";
        if (file.endsInComment)
            edit.text += "*/";
        for (const auto& text : pairTexts)
            edit.text += lineEnd + text;
        edit.text += lineEnd;
        return edit;
    }
    const std::size_t brace = block.end - 1;
    std::size_t lineStart = brace;
    while (lineStart > 0 && (bytes[lineStart - 1] == ' ' || bytes[lineStart - 1] == '\t'))
        --lineStart;
    if (lineStart > block.begin && isLineEnd(bytes[lineStart - 1])) {
        // Indented like the block's first pair when that stands on a line of its own.
        std::string indent;
        if (!block.pairs.empty()) {
            std::size_t start = block.pairs.front().key.begin;
            while (start > 0 && (bytes[start - 1] == ' ' || bytes[start - 1] == '\t'))
                --start;
            if (start > 0 && isLineEnd(bytes[start - 1]))
                indent = std::string(bytes.substr(start, block.pairs.front().key.begin - start));
        }
        edit.begin = edit.end = lineStart;
        for (const auto& text : pairTexts)
            edit.text += indent + text + lineEnd;
        return edit;
    }
    edit.begin = edit.end = brace;
    for (const auto& text : pairTexts)
        edit.text += text + " ";
    return edit;
}

} // namespace

ScriptValues scriptValuesOf(const MapRow& row)
{
    ScriptValues values;
    values.longName = quotable(row.longName);
    values.fragLimit = std::string(trimSpaces(quotable(row.fragLimit)));
    for (std::size_t k = 0; k < kBotRoster.size(); ++k) {
        if (!row.bots[k].empty())
            appendWords(values.bots, kBotRoster[k]);
    }
    for (const auto& name : row.keptBots)
        appendWords(values.bots, quotable(name));
    for (std::size_t k = 0; k < kGameTypes.size(); ++k) {
        if (!row.types[k].empty())
            appendWords(values.types, kGameTypes[k].keyword);
    }
    for (const auto& word : row.keptTypes)
        appendWords(values.types, quotable(word));
    return values;
}

std::string writeArenaBlock(std::string_view mapName, const MapRow& row)
{
    ScriptValues values = scriptValuesOf(row);
    // Without a type the menus of the game and of ioquake3 list the map
    // under no game type (q3_ui GametypeBits): a new block is free for all.
    if (values.types.empty())
        values.types = std::string(kGameTypes[0].keyword);
    std::string out;
    out.append("{").append(kLineEnd);
    out.append("map \"").append(mapNameText(mapName)).append("\"").append(kLineEnd);
    for (const KeySpelling& spelling : kKeys) {
        const std::string& value = valueOf(values, spelling.key);
        if (value.empty())
            continue;
        out.append(spelling.word).append(" ").append(valueText(value, spelling.unquotedWhenPlain));
        out.append(kLineEnd);
    }
    out.append("}").append(kLineEnd);
    return out;
}

std::vector<TextEdit> blockEdits(const ArenaFile& file, const ArenaBlock& block,
                                 const MapRow& asRead, const MapRow& row)
{
    const ScriptValues before = scriptValuesOf(asRead);
    const ScriptValues after = scriptValuesOf(row);
    std::vector<TextEdit> edits;
    std::vector<std::string> added; // new pairs, inserted together
    for (const KeySpelling& spelling : kKeys) {
        const std::string& value = valueOf(after, spelling.key);
        if (value == valueOf(before, spelling.key))
            continue;
        if (value.empty()) {
            for (const ArenaPair& pair : block.pairs) {
                if (equalsNoCase(pair.key.text, spelling.word)) {
                    const auto [begin, end] = pairRange(file.bytes, pair);
                    edits.push_back({begin, end, std::string()});
                }
            }
            continue;
        }
        const std::string text = valueText(value, spelling.unquotedWhenPlain);
        if (const ArenaPair* pair = block.effectivePair(spelling.word)) {
            // A quoted value ends at its quote whatever follows it; written
            // bare it would run into a word standing right after it.
            if (pair->value)
                edits.push_back({pair->value->begin, pair->value->end,
                                 pair->value->quoted ? valueText(value, false) : text});
            else
                edits.push_back({pair->key.end, pair->key.end, " " + text});
            continue;
        }
        added.push_back(std::string(spelling.word) + " " + text);
    }
    if (!added.empty()) {
        // An edit that reaches the end of an unclosed block took the unclosed
        // quote with it.
        const bool tailReplaced = std::any_of(edits.begin(), edits.end(),
                                              [&](const TextEdit& edit) { return edit.end >= block.end; });
        edits.push_back(insertion(file, block, added, tailReplaced));
    }
    return edits;
}

std::string applyEdits(std::string_view bytes, std::vector<TextEdit> edits)
{
    std::stable_sort(edits.begin(), edits.end(),
                     [](const TextEdit& a, const TextEdit& b) { return a.begin < b.begin; });
    std::string out;
    out.reserve(bytes.size() + 256);
    std::size_t kept = 0;
    for (const TextEdit& edit : edits) {
        if (edit.begin < kept)
            continue; // overlaps an earlier edit
        out.append(bytes.substr(kept, edit.begin - kept));
        out.append(edit.text);
        kept = edit.end;
    }
    out.append(bytes.substr(std::min(kept, bytes.size())));
    return out;
}

std::string editedBlockText(const ArenaFile& file, const ArenaBlock& block, const std::vector<TextEdit>& edits)
{
    std::vector<TextEdit> inside;
    for (const TextEdit& edit : edits) {
        if (edit.begin >= block.begin && edit.end <= block.end)
            inside.push_back({edit.begin - block.begin, edit.end - block.begin, edit.text});
    }
    std::string text = applyEdits(file.bytes.substr(block.begin, block.end - block.begin), std::move(inside));
    if (!text.empty() && text.back() != '\n')
        text.append(kLineEnd);
    return text;
}

ScriptWithinLimit editWithinLimit(const ArenaFile& file, const std::vector<TextEdit>& edits)
{
    ScriptWithinLimit result;
    result.text = applyEdits(file.bytes, edits);
    if (result.text.size() < kMaxArenaFileBytes)
        return result;
    for (std::size_t b = 0; b < file.blocks.size(); ++b) {
        const ArenaBlock& block = file.blocks[b];
        const bool touched = std::any_of(edits.begin(), edits.end(), [&](const TextEdit& edit) {
            return edit.begin >= block.begin && edit.end <= block.end;
        });
        if (!touched)
            continue;
        result.movedBlocks.push_back(b);
        result.moved.push_back(editedBlockText(file, block, edits));
    }
    if (!result.movedBlocks.empty())
        result.text = withoutBlocks(file, result.movedBlocks);
    return result;
}

std::string arenaScriptEntryName(std::string_view mapName)
{
    return "scripts/" + latin1FromUtf8(trimSpaces(mapName)) + ".arena";
}

} // namespace korvelin
