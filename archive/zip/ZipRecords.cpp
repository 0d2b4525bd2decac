/*
 * Encodes new entries and their directory records, and reads and compares little-endian fields of
 * existing ones. encode checksums the data, deflates it raw at the highest level, and stores it as
 * it is when deflating is not smaller. appendSharedFields writes the fields a local header and its
 * directory record share, so appendDirectoryRecord repeats them exactly once an offset is known.
 */
#include "archive/zip/ZipRecords.h"

#include <zlib.h>

#include <tuple>

namespace korvelin::zip_format {

namespace {

bool deflateAll(const std::string& data, std::string& packed)
{
    z_stream stream {};
    // Raw deflate at the highest level, as a rewrite stores new entries.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // deflateBound bounds the whole output, so one deflate with Z_FINISH must end the stream;
    // anything short of Z_STREAM_END fails.
    packed.resize(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    const int status = deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return status == Z_STREAM_END;
}

// The fields a local header and a directory record share, in the same order
// in both: version needed, flags, method, time, date, checksum, sizes and the
// name's length.
void appendSharedFields(std::string& b, const EncodedEntry& entry)
{
    put16(b, entry.needed);
    put16(b, entry.flags);
    put16(b, entry.method);
    put16(b, entry.time);
    put16(b, entry.date);
    put32(b, entry.crc);
    put32(b, entry.compressedSize);
    put32(b, entry.size);
    put16(b, static_cast<std::uint32_t>(entry.name.size()));
}

} // namespace

std::uint16_t get16(std::string_view b, std::size_t at)
{
    // Bytes go through uint8_t so one above 127 is not sign-extended; 0x34 0x12 give 0x1234.
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at])
                                      | (static_cast<std::uint8_t>(b[at + 1]) << 8));
}

std::uint32_t get32(std::string_view b, std::size_t at)
{
    return get16(b, at) | (static_cast<std::uint32_t>(get16(b, at + 2)) << 16);
}

void put16(std::string& b, std::uint32_t value)
{
    b.push_back(static_cast<char>(value & 0xFF));
    b.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::string& b, std::uint32_t value)
{
    put16(b, value & 0xFFFF);
    put16(b, value >> 16);
}

bool localHeaderAgrees(std::string_view h, const DirectoryRecord& entry)
{
    const std::string_view c = entry.record;
    // As encode lays them out, the local header has version needed at 4, method at 8, time and
    // date at 10 and name length at 26; the directory record has the same fields 2 bytes later.
    // The directory may need a higher version, time and date compare as one 32-bit field, and any
    // bytes after the name fail.
    if (get16(c, 6) < get16(h, 4) || get16(c, 10) != get16(h, 8) || get32(c, 12) != get32(h, 10)
        || get16(h, 26) != entry.name.size() || h.substr(kLocalHeaderSize) != entry.name)
        return false;
    const bool sizesAgree = get32(c, 16) == get32(h, 14) && get32(c, 20) == get32(h, 18)
        && get32(c, 24) == get32(h, 22);
    // Flag bit 0x8 with zero checksum and sizes in the local header: those values follow the data.
    const bool sizesFollow = (get16(h, 6) & 0x8) != 0 && get32(h, 14) == 0 && get32(h, 18) == 0
        && get32(h, 22) == 0;
    return sizesAgree || sizesFollow;
}

std::pair<std::uint16_t, std::uint16_t> dosTimeAndDate(std::time_t when)
{
    struct tm local {};
    // tm_year counts from 1900, so a value below 80 is before 1980.
    if (localtime_r(&when, &local) == nullptr || local.tm_year < 80)
        return {0, (1 << 5) | 1}; // 1980-01-01, the earliest a zip can say
    // Seconds are halved: 14:37:59 gives (14 << 11) | (37 << 5) | 29 = 29885.
    const auto time = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5)
                                                 | (local.tm_sec / 2));
    // The earliest day gives (0 << 9) | (1 << 5) | 1 = 33, the fallback above.
    const auto date = static_cast<std::uint16_t>(((local.tm_year - 80) << 9)
                                                 | ((local.tm_mon + 1) << 5) | local.tm_mday);
    return {time, date};
}

EncodedEntry encode(const std::string& name, const std::string& data, std::time_t modified)
{
    EncodedEntry entry;
    entry.name = name;
    entry.size = static_cast<std::uint32_t>(data.size());
    // Taken over the data before deflating, as it reads after inflating.
    entry.crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    std::string packed;
    const bool deflated = deflateAll(data, packed) && packed.size() < data.size();
    if (deflated) {
        entry.method = 8;
        entry.flags = 0x2; // deflated at the highest level
        entry.needed = 20;
    } else {
        entry.method = 0;
        entry.flags = 0;
        entry.needed = 10;
    }
    const std::string& stored = deflated ? packed : data;
    entry.compressedSize = static_cast<std::uint32_t>(stored.size());
    std::tie(entry.time, entry.date) = dosTimeAndDate(modified);

    std::string& b = entry.local;
    put32(b, kLocalSignature);
    appendSharedFields(b, entry);
    // No extra field, so the name ends the header, as localHeaderAgrees requires.
    put16(b, 0);
    b += name;
    b += stored;
    return entry;
}

void appendDirectoryRecord(std::string& b, const EncodedEntry& entry, std::uint64_t offset)
{
    put32(b, kCentralSignature);
    put16(b, entry.madeBy);
    appendSharedFields(b, entry);
    // No extra field; after the comment length comes disk number 0.
    put16(b, 0);
    put16(b, static_cast<std::uint32_t>(entry.comment.size()));
    put16(b, 0);
    put16(b, entry.internalAttributes);
    put32(b, entry.externalAttributes);
    put32(b, static_cast<std::uint32_t>(offset));
    b += entry.name;
    b += entry.comment;
}

bool holdsEndSignature(std::string_view bytes)
{
    // A match anywhere counts, not only where a record begins.
    for (const std::string_view signature : {std::string_view("PK\x05\x06", 4), std::string_view("PK\x06\x06", 4),
                                              std::string_view("PK\x06\x07", 4)}) {
        if (bytes.find(signature) != std::string_view::npos)
            return true;
    }
    return false;
}

} // namespace korvelin::zip_format
