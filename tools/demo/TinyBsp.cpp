#include "tools/demo/TinyBsp.h"

#include "files/Text.h"

#include <algorithm>
#include <cstdint>

namespace korvelin::demo {

namespace {

void appendInt32(std::string& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
}

std::string entityLump(std::string_view inMapName)
{
    std::string name = latin1FromUtf8(inMapName);
    std::replace(name.begin(), name.end(), '"', '\'');
    // The game's map compilers end the lump with a NUL; readers stop there.
    return "{\n"
           "\"classname\" \"worldspawn\"\n"
           "\"message\" \"" + name + "\"\n"
           "}\n"
           "{\n"
           "\"classname\" \"info_player_deathmatch\"\n"
           "\"origin\" \"0 0 24\"\n"
           "\"angle\" \"90\"\n"
           "}\n" + std::string(1, '\0');
}

} // namespace

std::string tinyBspFile(std::string_view inMapName)
{
    constexpr std::uint32_t kHeaderSize = 4 + 4 + kBspLumpCount * 8;
    const std::string entities = entityLump(inMapName);
    const auto entitiesSize = static_cast<std::uint32_t>(entities.size());
    // Lumps start on four-byte boundaries, as the game's loader expects.
    const std::uint32_t end = (kHeaderSize + entitiesSize + 3u) & ~3u;

    std::string bytes = "IBSP";
    appendInt32(bytes, kBspVersion);
    appendInt32(bytes, kHeaderSize); // lump 0: the entities
    appendInt32(bytes, entitiesSize);
    for (int lump = 1; lump < kBspLumpCount; ++lump) {
        appendInt32(bytes, end); // empty, at the end of the file
        appendInt32(bytes, 0);
    }
    bytes += entities;
    bytes.resize(end, '\0');
    return bytes;
}

} // namespace korvelin::demo
