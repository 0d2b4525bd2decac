// Arbitrary bytes as an arena script or arenas file: parsed as the game
// parses it, each named block read into a row, edited where it stands and
// read again. An edit must give back what it was made from and leave every
// other block as the game read it.

#include "ScratchFolder.h"

#include "model/ArenaScript.h"
#include "model/ArenaScriptWriter.h"
#include "model/MapTable.h"
#include "files/Text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace korvelin;
using korvelin::fuzzing::require;

namespace {

void checkStructure(const ArenaFile& file, std::string_view bytes)
{
    std::size_t previous = 0;
    for (const ArenaBlock& block : file.blocks) {
        require(block.begin >= previous && block.begin < block.end && block.end <= bytes.size(),
                "blocks lie in order inside the file");
        require(bytes[block.begin] == '{', "a block starts at its brace");
        for (const ArenaPair& pair : block.pairs) {
            require(pair.key.begin >= block.begin && pair.key.end <= block.end, "a key lies in its block");
            if (pair.value)
                require(pair.value->begin >= pair.key.end && pair.value->end <= block.end,
                        "a value follows its key inside the block");
        }
        previous = block.end;
    }
}

std::vector<std::string> mapNames(const ArenaFile& file)
{
    std::vector<std::string> names;
    for (const ArenaBlock& block : file.blocks)
        names.push_back(block.mapName().value_or(""));
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ArenaFile file = parseArenaFile(bytes);
    checkStructure(file, bytes);

    for (std::size_t b = 0; b < file.blocks.size() && b < 4; ++b) {
        const ArenaBlock& block = file.blocks[b];
        const auto map = block.mapName();
        if (!map || file.blockFor(*map) != &block)
            continue;
        MapRow asRead;
        readBlockDetails(asRead, block);
        MapRow row = asRead;
        row.longName = "Edited Name";
        row.fragLimit = "17";
        const std::string edited = applyEdits(bytes, blockEdits(file, block, asRead, row));

        const ArenaFile again = parseArenaFile(edited);
        checkStructure(again, edited);
        require(again.blocks.size() == file.blocks.size(), "an edit keeps the number of blocks");
        require(mapNames(again) == mapNames(file), "an edit keeps every block's map");
        const ArenaBlock* back = again.blockFor(*map);
        require(back != nullptr, "the edited block still names its map");
        MapRow reread;
        readBlockDetails(reread, *back);
        // Where the block fills the game's info string, an edit changes
        // which keys fit: the values it did not touch may come and go.
        if (block.info.overflowed() || block.info.length() + 64 >= kMaxInfoStringBytes)
            continue;
        // Compared as written: a frag limit read as "17 " already says 17.
        require(scriptValuesOf(reread).longName == "Edited Name" && scriptValuesOf(reread).fragLimit == "17",
                "the edit reads back");
        require(scriptValuesOf(reread).bots == scriptValuesOf(asRead).bots
                    && scriptValuesOf(reread).types == scriptValuesOf(asRead).types,
                "values not edited stay as the game read them");
        require(applyEdits(edited, blockEdits(again, *back, reread, reread)) == edited,
                "an edit that changes nothing writes the same bytes");
    }
    return 0;
}
