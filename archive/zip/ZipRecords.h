#pragma once
// The zip format's records as the in-place commit reads and writes them:
// the fields of a directory record, a new entry encoded once with its local
// header, and the little-endian helpers. No policy lives here: which records
// a commit keeps or refuses is the commit's to say.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>

namespace korvelin::zip_format {

inline constexpr std::uint32_t kLocalSignature = 0x04034b50;
inline constexpr std::uint32_t kCentralSignature = 0x02014b50;
inline constexpr std::uint32_t kEndSignature = 0x06054b50;
inline constexpr std::uint32_t kDescriptorSignature = 0x08074b50;
inline constexpr std::size_t kLocalHeaderSize = 30;
inline constexpr std::size_t kCentralHeaderSize = 46;
inline constexpr std::size_t kEndSize = 22;
inline constexpr std::uint32_t kNoValue32 = 0xFFFFFFFFu;
inline constexpr std::uint16_t kNoValue16 = 0xFFFF;

// Made by: Unix, version 6.3; the same as new entries of a rewrite.
inline constexpr std::uint16_t kMadeBy = (3 << 8) | 63;
inline constexpr std::uint32_t kNewEntryAttributes = 0100666u << 16;

// Little-endian fields at `at`; the caller has checked the length.
std::uint16_t get16(std::string_view b, std::size_t at);
std::uint32_t get32(std::string_view b, std::size_t at);
void put16(std::string& b, std::uint32_t value);
void put32(std::string& b, std::uint32_t value);

// One record of an archive's directory, as read.
struct DirectoryRecord {
    std::string record; // the whole directory record, kept byte for byte
    std::string name;
    std::uint64_t localOffset = 0;
    std::uint64_t compressedSize = 0;
    std::uint16_t flags = 0;
    std::uint16_t madeBy = 0;
    std::uint16_t internalAttributes = 0;
    std::uint32_t externalAttributes = 0;
    std::string comment;
};

// Whether the local header `h` (with the name after it) says what the
// entry's directory record says, as libzip checks it when it weighs one end
// record against another: version needed, method, time and date, name, and
// checksum and sizes (unless they follow the data).
bool localHeaderAgrees(std::string_view h, const DirectoryRecord& entry);

// An entry to write, encoded once; only its directory record depends on
// where it lands.
struct EncodedEntry {
    std::string local; // local header, name and data
    std::string name;
    std::uint16_t needed = 20;
    std::uint16_t flags = 0;
    std::uint16_t method = 8;
    std::uint16_t time = 0;
    std::uint16_t date = 0;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    std::uint16_t madeBy = kMadeBy;
    std::uint16_t internalAttributes = 0;
    std::uint32_t externalAttributes = kNewEntryAttributes;
    std::string comment;
};

// DOS time and date of `when` in local time; 1980-01-01 for anything earlier.
std::pair<std::uint16_t, std::uint16_t> dosTimeAndDate(std::time_t when);

// `data` under `name`, deflated at the highest level when that is smaller,
// else stored.
EncodedEntry encode(const std::string& name, const std::string& data, std::time_t modified);

// The directory record of `entry` with its local header at `offset`.
void appendDirectoryRecord(std::string& b, const EncodedEntry& entry, std::uint64_t offset);

// Whether the bytes hold anything a reader looking for the end record could
// take for one (end record, Zip64 end record or locator).
bool holdsEndSignature(std::string_view bytes);

} // namespace korvelin::zip_format
