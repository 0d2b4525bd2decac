#pragma once
// The number the game knows a pack by (ioquake3 qcommon/files.c,
// FS_LoadZipFile): the CRC-32 of every entry with bytes (uncompressed size
// above 0), in the order of the zip's central directory, as little-endian
// 32-bit words, digested with MD4 and folded into 32 bits by XOR of the
// digest's four words (qcommon/md4.c, Com_BlockChecksum). Servers list
// their packs by it (sv_paks, sv_referencedPaks) as a signed int. The
// zip's bytes themselves (dates, compression, names) do not enter it.

#include "archive/zip/ZipArchive.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace korvelin {

// MD4 (RFC 1320) of `bytes`.
std::array<std::uint8_t, 16> md4Digest(std::string_view bytes);

// The game's checksum of a pack with these entries, in directory order.
std::int32_t gamePackChecksum(const std::vector<ZipEntry>& entries);

} // namespace korvelin
