// Arbitrary bytes as an arena script or arenas file: parsed, read for a few
// maps, written back as a block and read again. The written block must give
// back the details it was written from, not merely survive the reading.

#include "ScratchFolder.h"

#include "model/ArenaScript.h"
#include "model/ArenaScriptWriter.h"
#include "model/MapTable.h"
#include "model/Text.h"

#include <algorithm>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace korvelin;
using korvelin::fuzzing::require;

namespace {

bool isUtf8FromLatin1(std::string_view text)
{
    return utf8FromLatin1(latin1FromUtf8(text)) == text;
}

// What the writer makes of a text it puts between quotes and the reader then
// takes back: the characters it must not write become spaces, and the reader
// drops the spaces at both ends.
std::string afterQuoting(std::string_view text)
{
    std::string out(text);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '"' || c == '\\' || c == ';'; }, ' ');
    return std::string(trimSpaces(out));
}

void checkStructure(const ArenaFile& file, std::string_view bytes)
{
    std::size_t previousEnd = 0;
    for (const ArenaBlock& block : file.blocks) {
        require(block.begin >= previousEnd, "blocks overlap or are out of order");
        require(block.begin < block.end && block.end <= bytes.size(), "a block lies outside the file");
        require(bytes[block.begin] == '{', "a block does not begin at a brace");
        require(block.end == bytes.size() || bytes[block.end - 1] == '}',
                "a closed block does not end at a brace");
        for (const auto line : block.lines) {
            require(line.data() >= bytes.data() + block.begin
                        && line.data() + line.size() <= bytes.data() + block.end,
                    "a block's line lies outside the block");
        }
        if (block.mapName)
            require(isUtf8FromLatin1(*block.mapName), "a map name is not decoded Latin-1");
        previousEnd = block.end;
    }
    require(withoutBlocks(file, {}) == bytes, "removing no block changed the file");
    // Removing every other block leaves the others as they were, and no
    // block appears or goes that was not removed.
    std::vector<std::size_t> removed;
    std::vector<const ArenaBlock*> left;
    for (std::size_t i = 0; i < file.blocks.size(); ++i) {
        if (i % 2 == 0)
            removed.push_back(i);
        else
            left.push_back(&file.blocks[i]);
    }
    const std::string rest = withoutBlocks(file, removed);
    require(rest.size() <= bytes.size() + removed.size(), "removing blocks made the file longer");
    const ArenaFile after = parseArenaFile(rest);
    require(after.blocks.size() == left.size(), "removing blocks changed how many others there are");
    for (std::size_t i = 0; i < left.size(); ++i) {
        require(after.blocks[i].mapName == left[i]->mapName
                    && after.blocks[i].lines == left[i]->lines,
                "removing blocks changed another block");
    }
}

void checkRowText(const MapRow& row)
{
    require(isUtf8FromLatin1(row.longName), "the long name is not decoded Latin-1");
    require(isUtf8FromLatin1(row.fragLimit), "the frag limit is not decoded Latin-1");
    for (const auto& text : row.keptBots)
        require(!text.empty() && isUtf8FromLatin1(text), "a kept bot is empty or not decoded");
    for (const auto& text : row.keptTypes)
        require(!text.empty() && isUtf8FromLatin1(text), "a kept type is empty or not decoded");
    for (const auto& text : row.otherLines)
        require(!text.empty() && isUtf8FromLatin1(text), "a kept line is empty or not decoded");
}

// Bytes shown on a terminal: control bytes and bytes above 0x7E as \xNN,
// line ends kept, for the report of a broken invariant.
std::string printable(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 0x20 && byte < 0x7F) || c == '\n') {
            out.push_back(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out.append(hex);
        }
    }
    return out;
}

bool sameDetails(const MapRow& a, const MapRow& b)
{
    return a.longName == b.longName && a.fragLimit == b.fragLimit && a.bots == b.bots
        && a.types == b.types && a.keptBots == b.keptBots && a.keptTypes == b.keptTypes
        && a.otherLines == b.otherLines;
}

// The map's block, written from `row` and read back.
void checkRoundTrip(std::string_view mapName, const MapRow& row)
{
    const std::string block = writeArenaBlock(mapName, row);
    const ArenaFile written = parseArenaFile(block);
    require(written.blocks.size() == 1, "the written block does not parse as one block");
    require(written.blocks[0].begin == 0 && written.blocks[0].end + 2 == block.size(),
            "the written block does not span the text up to its last line end");

    MapRow back;
    require(readMapDetails(back, written, mapName, UnnamedFile::Skip),
            "the written block is not found for its map");

    require(back.bots == row.bots || [&] {
        // A kept word the writer had to change may become a roster name;
        // no roster bot the row held may go.
        for (std::size_t k = 0; k < row.bots.size(); ++k) {
            if (!row.bots[k].empty() && back.bots[k].empty())
                return false;
        }
        return true;
    }(), "a roster bot was lost on the way through the written block");
    for (std::size_t k = 0; k < row.types.size(); ++k) {
        require(row.types[k].empty() || !back.types[k].empty(),
                "a game type was lost on the way through the written block");
    }
    require(back.longName == afterQuoting(row.longName),
            "the long name did not come back from the written block");
    // The frag limit stands unquoted: braces and comment starts in it must
    // change, anything else comes back as it was.
    require(back.fragLimit == row.fragLimit || row.fragLimit.find_first_of("{}/") != std::string::npos,
            "the frag limit did not come back from the written block");
    require(back.otherLines.size() == row.otherLines.size(),
            "a kept line was lost or split on the way through the written block");

    // What came back is what the writer writes faithfully: a second round
    // gives the same details and the same bytes.
    const std::string again = writeArenaBlock(mapName, back);
    MapRow backAgain;
    require(readMapDetails(backAgain, again, mapName, UnnamedFile::Skip),
            "the block written again is not found for its map");
    if (!sameDetails(back, backAgain) || writeArenaBlock(mapName, backAgain) != again) {
        std::fprintf(stderr, "written:\n%s\nwritten again:\n%s\n", printable(block).c_str(),
                     printable(again).c_str());
        fuzzing::fail("a block written from what was read back does not read back to itself");
    }
}

// The names a run reads the file for: those it names itself (a few), a name
// it does not hold, and a map's own script read whole.
std::vector<std::string> namesToRead(const ArenaFile& file)
{
    std::vector<std::string> names;
    for (const ArenaBlock& block : file.blocks) {
        if (names.size() == 4)
            break;
        if (block.mapName)
            names.push_back(*block.mapName);
    }
    names.push_back("q3dm17");
    return names;
}

// A name the writer can write into its quotes unchanged (a name holding a
// quote or a line end cannot be a file name in an archive).
bool writableName(std::string_view name)
{
    return !trimSpaces(name).empty() && name.find_first_of("\"\r\n") == std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ArenaFile file = parseArenaFile(bytes);
    checkStructure(file, bytes);

    for (const std::string& name : namesToRead(file)) {
        for (const UnnamedFile unnamed : {UnnamedFile::Skip, UnnamedFile::ReadWhole}) {
            MapRow row;
            if (!readMapDetails(row, file, name, unnamed)) {
                require(row.longName.empty() && row.otherLines.empty(),
                        "a file that held nothing for the map changed its row");
                continue;
            }
            checkRowText(row);
            checkRoundTrip(writableName(name) ? std::string_view(name) : "fuzzmap", row);
        }
    }
    return 0;
}
