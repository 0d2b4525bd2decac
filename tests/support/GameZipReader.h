#pragma once
// Reads an archive the way the game's own zip code does: the end record is
// the last one among the final 65535 bytes, bytes between the directory and
// the end record count as a prefix of the whole archive, and each entry's
// local header must agree with its directory record. Written from the zip
// format for the tests, so a pack is checked against the reader that matters
// most, not only against libzip.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace korvelin::testsupport {

struct GameView {
    std::string error; // empty when the whole archive reads
    std::map<std::string, std::string> entries;
};

inline GameView readAsTheGameDoes(std::string_view b)
{
    const auto u16 = [&](std::size_t at) -> std::uint32_t {
        return static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8);
    };
    const auto u32 = [&](std::size_t at) -> std::uint32_t { return u16(at) | (u16(at + 2) << 16); };
    GameView view;
    const std::size_t back = std::min<std::size_t>(0xFFFF, b.size());
    std::size_t end = std::string_view::npos;
    const std::size_t lowest = b.size() - back;
    for (std::size_t at = b.size() >= 4 ? b.size() - 4 : 0; at >= lowest; --at) {
        if (b.compare(at, 4, std::string_view("PK\x05\x06", 4)) == 0) {
            end = at;
            break;
        }
        if (at == 0)
            break;
    }
    if (end == std::string_view::npos || end + 22 > b.size()) {
        view.error = "no end record";
        return view;
    }
    const std::uint32_t count = u16(end + 10);
    const std::uint64_t size = u32(end + 12);
    const std::uint64_t offset = u32(end + 16);
    if (u16(end + 4) != 0 || u16(end + 6) != 0 || u16(end + 8) != count || end < offset + size) {
        view.error = "bad end record";
        return view;
    }
    const std::uint64_t before = end - (offset + size);
    std::size_t at = offset + before;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at + 46 > b.size() || u32(at) != 0x02014b50) {
            view.error = "bad directory record";
            return view;
        }
        const std::uint32_t flags = u16(at + 8), method = u16(at + 10), crc = u32(at + 16);
        const std::uint32_t packed = u32(at + 20), plain = u32(at + 24);
        const std::uint32_t nameLength = u16(at + 28);
        const std::string name(b.substr(at + 46, nameLength));
        const std::size_t local = u32(at + 42) + before;
        at += 46 + nameLength + u16(at + 30) + u16(at + 32);
        if (local + 30 > b.size() || u32(local) != 0x04034b50 || u16(local + 8) != method
            || u16(local + 26) != nameLength
            || ((flags & 8) == 0 && (u32(local + 14) != crc || u32(local + 18) != packed || u32(local + 22) != plain))) {
            view.error = "local header of " + name + " does not match";
            return view;
        }
        const std::size_t dataAt = local + 30 + nameLength + u16(local + 28);
        if (dataAt + packed > b.size()) {
            view.error = "data of " + name + " cut short";
            return view;
        }
        std::string data;
        if (method == 0) {
            data.assign(b.substr(dataAt, packed));
        } else if (method == 8) {
            data.resize(plain);
            z_stream stream {};
            inflateInit2(&stream, -MAX_WBITS);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(b.data() + dataAt));
            stream.avail_in = packed;
            stream.next_out = reinterpret_cast<Bytef*>(data.data());
            stream.avail_out = plain;
            const int status = inflate(&stream, Z_FINISH);
            inflateEnd(&stream);
            if (status != Z_STREAM_END || stream.total_out != plain) {
                view.error = "data of " + name + " does not inflate";
                return view;
            }
        } else {
            view.error = "unknown method";
            return view;
        }
        if (crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())) != crc) {
            view.error = "checksum of " + name;
            return view;
        }
        view.entries[name] = std::move(data);
    }
    return view;
}

} // namespace korvelin::testsupport
