/*
 * Parses arena scripts into blocks of key/value tokens and answers lookups the way the game reads
 * them. parseArenaFile walks the tokens and records each block's span and pairs. It also builds an
 * InfoString whose entries keep the index of the pair they came from, and effectivePair, value,
 * mapName and names all look keys up through it. withoutBlocks cuts chosen blocks out of the
 * original bytes. readBlockDetails fills a map row from one block, and lineEndOf picks the line
 * end for text written back.
 */
#include "model/ArenaScript.h"

#include "files/Text.h"

#include <algorithm>
#include <iterator>

namespace korvelin {

namespace {

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Runs of separators are skipped and only non-empty words are kept; with isSpace, "a\tb c" gives
// "a\tb" and "c", because a tab does not part words there.
std::vector<std::string_view> wordsParted(std::string_view value, bool (*isSeparator)(char))
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && isSeparator(value[i]))
            ++i;
        const std::size_t start = i;
        while (i < value.size() && !isSeparator(value[i]))
            ++i;
        if (i > start)
            words.push_back(value.substr(start, i - start));
    }
    return words;
}

bool isSpace(char c)
{
    return c == ' ';
}

std::string valueForRow(const ArenaBlock& block, std::string_view key)
{
    const ArenaPair* pair = block.effectivePair(key);
    // A pair without a value gives empty here, while ArenaBlock::value gives kMissingValue for the
    // same pair.
    if (pair == nullptr || !pair->value)
        return {};
    return pair->value->text;
}

} // namespace

const ArenaPair* ArenaBlock::effectivePair(std::string_view key) const
{
    const InfoString::Pair* found = info.find(key);
    // `source` is the pair index that parseArenaFile passed to info.set; at() checks it against
    // the bounds.
    return found == nullptr ? nullptr : &pairs.at(found->source);
}

std::string ArenaBlock::value(std::string_view key) const
{
    const InfoString::Pair* found = info.find(key);
    // Returns what the info string stores, so a missing value reads as kMissingValue rather than
    // empty.
    return found == nullptr ? std::string() : found->value;
}

std::optional<std::string> ArenaBlock::mapName() const
{
    const InfoString::Pair* found = info.find("map");
    if (found == nullptr)
        return std::nullopt;
    return found->value;
}

bool ArenaBlock::names(std::string_view rawMapName) const
{
    const InfoString::Pair* found = info.find("map");
    // Compares the raw stored value without case and without trimming, so " q3dm1" does not name
    // "q3dm1".
    return found != nullptr && equalsNoCase(found->value, rawMapName);
}

const ArenaBlock* ArenaFile::blockFor(std::string_view rawMapName) const
{
    // The first match wins; a later block naming the same map is never returned.
    for (const ArenaBlock& block : blocks) {
        if (block.names(rawMapName))
            return &block;
    }
    return nullptr;
}

ArenaFile parseArenaFile(std::string_view bytes)
{
    ArenaFile file;
    file.bytes = bytes;
    // The flag is only recorded; parsing goes on so the blocks can still be mended.
    file.tooLarge = bytes.size() >= kMaxArenaFileBytes;
    ScriptTokenizer tokens(bytes);
    std::vector<ArenaPair> pairs;
    for (;;) {
        const ScriptToken open = tokens.next(true);
        if (open.empty())
            break;
        // A quoted "{" does not open a block: only the bare brace does.
        if (open.text != "{" || open.quoted) {
            // "Missing { in info file": the game reads no further.
            file.stopsAt = open.begin;
            break;
        }
        ArenaBlock block;
        block.begin = open.begin;
        // Until a closing "}" is found, the block is taken to run to the end of the text.
        block.end = tokens.text().size();
        // The pairs are gathered first so that the block's own lists are
        // made once, at their size: a folder's thousands of scripts are
        // parsed on every look at it.
        pairs.clear();
        for (;;) {
            ScriptToken key = tokens.next(true);
            if (key.empty())
                break; // "Unexpected end of info file": the block still counts
            if (key.text == "}" && !key.quoted) {
                block.closed = true;
                block.end = key.end;
                break;
            }
            ScriptToken value = tokens.next(false);
            // Overwritten for every pair, so it reflects only the last pair read, which is where
            // an unclosed quote would leave the text.
            file.endsInQuote = key.unclosedQuote || value.unclosedQuote;
            ArenaPair pair{std::move(key), std::nullopt};
            // An empty value token leaves the value unset; the info string then records
            // kMissingValue for the key.
            if (!value.empty())
                pair.value = std::move(value);
            pairs.push_back(std::move(pair));
        }
        block.pairs.assign(std::make_move_iterator(pairs.begin()), std::make_move_iterator(pairs.end()));
        block.info.reserve(block.pairs.size());
        for (std::size_t source = 0; source < block.pairs.size(); ++source) {
            const ArenaPair& pair = block.pairs[source];
            // Every pair is set in file order with its index; which of several equal keys the
            // lookups return is decided by InfoString.
            block.info.set(pair.key.text, pair.value ? std::string_view(pair.value->text) : kMissingValue,
                           source);
        }
        file.blocks.push_back(std::move(block));
    }
    // Asked only after the loop, once the tokenizer has read as far as the game would.
    file.endsInComment = tokens.endedInComment();
    return file;
}

std::string withoutBlocks(const ArenaFile& file, const std::vector<std::size_t>& blockIndices)
{
    const std::string_view bytes = file.bytes;
    std::vector<std::pair<std::size_t, std::size_t>> cuts;
    for (const auto index : blockIndices) {
        const ArenaBlock& block = file.blocks.at(index);
        std::size_t start = block.begin;
        // Widens the cut over the spaces and tabs around the block, to test whether the block
        // stands on lines of its own.
        while (start > 0 && (bytes[start - 1] == ' ' || bytes[start - 1] == '\t'))
            --start;
        std::size_t stop = block.end;
        while (stop < bytes.size() && (bytes[stop] == ' ' || bytes[stop] == '\t'))
            ++stop;
        const bool ownLines = (start == 0 || isLineEnd(bytes[start - 1]))
            && (stop == bytes.size() || isLineEnd(bytes[stop]));
        if (ownLines) {
            // Then one line end, CR LF or LF alone, goes with the block, so no blank line is left
            // behind.
            if (stop < bytes.size() && bytes[stop] == '\r')
                ++stop;
            if (stop < bytes.size() && bytes[stop] == '\n')
                ++stop;
            cuts.emplace_back(start, stop);
        } else {
            // Otherwise only the block's own bytes go, and the blanks around it stay.
            cuts.emplace_back(block.begin, block.end);
        }
    }
    // Sorted by start so the bytes can be copied in a single pass.
    std::sort(cuts.begin(), cuts.end());

    std::string out;
    out.reserve(bytes.size());
    // A block between two words leaves a blank: run together, the words
    // around it would become one.
    const auto keep = [&](std::size_t from, std::size_t to) {
        // "a{...}b" becomes "a b": a space is added only when both sides of the join are
        // non-blank.
        if (!out.empty() && !isScriptBlank(out.back()) && !isScriptBlank(bytes[from]))
            out.push_back(' ');
        out.append(bytes.substr(from, to - from));
    };
    std::size_t kept = 0;
    for (const auto& [start, stop] : cuts) {
        if (start > kept)
            keep(kept, start);
        // max keeps an overlapping or repeated cut from moving back and copying bytes twice.
        kept = std::max(kept, stop);
    }
    if (kept < bytes.size())
        keep(kept, bytes.size());
    return out;
}

void readBlockDetails(MapRow& row, const ArenaBlock& block)
{
    row.longName = utf8FromLatin1(valueForRow(block, "longname"));
    row.fragLimit = utf8FromLatin1(valueForRow(block, "fraglimit"));

    // Slots are cleared before refilling, so a bot no longer in the script does not linger in the
    // row.
    std::fill(row.bots.begin(), row.bots.end(), std::string());
    row.keptBots.clear();
    // The game adds the bots of the value one by one, parted by spaces only
    // (game/g_bot.c G_SpawnBots).
    const std::string bots = valueForRow(block, "bots");
    for (const auto word : wordsParted(bots, isSpace)) {
        if (const auto k = rosterIndex(word))
            row.bots[*k] = std::string(kBotRoster[*k]);
        else
            row.keepBot(utf8FromLatin1(word));
    }

    std::fill(row.types.begin(), row.types.end(), std::string());
    row.keptTypes.clear();
    // The menus read the type words as tokens (q3_ui GametypeBits).
    const std::string types = valueForRow(block, "type");
    // Types are parted at any script blank, unlike bots, which are parted at spaces alone.
    for (const auto word : wordsParted(types, isScriptBlank)) {
        if (const auto k = gameTypeIndexOfKeyword(word))
            row.types[*k] = std::string(kGameTypes[*k].keyword);
        else
            row.keepType(utf8FromLatin1(word));
    }
}

std::string_view lineEndOf(std::string_view bytes)
{
    const auto lf = bytes.find('\n');
    // Only the first LF decides: "a\r\nb\nc" gives CR LF, "a\nb" gives LF, and text with no LF at
    // all gives CR LF.
    if (lf != std::string_view::npos && (lf == 0 || bytes[lf - 1] != '\r'))
        return "\n";
    return "\r\n";
}

} // namespace korvelin
