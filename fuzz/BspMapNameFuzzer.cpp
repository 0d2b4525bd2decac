// Arbitrary bytes as a map file: the in-map name read from memory and read
// from a stream that hands the bytes over in uneven pieces, as an inflating
// archive entry does. Both must give the same name, and the stream must
// never be read past the size it was announced with.

#include "ScratchFolder.h"

#include "archive/BspMapName.h"
#include "files/Text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

using namespace korvelin;
using korvelin::fuzzing::require;

namespace {

// A reader over `data` that gives at most a varying number of bytes per call
// (1 to 4096, from a fixed sequence seeded by the data's length), counting
// what it gave.
struct UnevenReader {
    std::string_view data;
    std::size_t position = 0;
    std::uint32_t state;
    std::size_t calls = 0;

    explicit UnevenReader(std::string_view bytes)
        : data(bytes), state(static_cast<std::uint32_t>(bytes.size()) * 2654435761u + 1u)
    {
    }

    std::size_t read(char* buffer, std::size_t capacity)
    {
        ++calls;
        require(capacity > 0, "the reader was asked for no bytes");
        state = state * 1664525u + 1013904223u;
        const std::size_t piece = 1 + (state >> 8) % 4096;
        const std::size_t count = std::min({capacity, piece, data.size() - position});
        std::memcpy(buffer, data.data() + position, count);
        position += count;
        return count;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string fromMemory = bspMapName(bytes);

    UnevenReader reader(bytes);
    const std::string fromStream
        = bspMapName([&](char* buffer, std::size_t capacity) { return reader.read(buffer, capacity); },
                     size);
    require(fromStream == fromMemory, "the stream and the memory forms disagree");
    require(reader.position <= size, "the stream was read past its size");

    // A stream announced shorter than its data may not be read beyond the
    // size announced.
    const std::size_t announced = size / 2;
    UnevenReader longer(bytes);
    (void)bspMapName([&](char* buffer, std::size_t capacity) { return longer.read(buffer, capacity); },
                     announced);
    require(longer.position <= announced, "the stream was read past the size announced");

    require(utf8FromLatin1(latin1FromUtf8(fromMemory)) == fromMemory,
            "the name is not decoded Latin-1");
    require(fromMemory.empty() || bytes.substr(0, 4) == "IBSP", "a name came from no IBSP file");
    require(fromMemory.find('"') == std::string::npos, "the name holds a quote");
    return 0;
}
