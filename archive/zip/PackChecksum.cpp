/*
 * Computes MD4 over a byte string and, from it, the game's 32-bit pack checksum. md4Digest runs
 * md4Block over each whole 64-byte block, then over one or two padded tail blocks. md4Block loads
 * sixteen little-endian words and applies three md4Round passes, each with its own mixing
 * function, word order, shifts and constant, before adding the registers back into the state.
 * gamePackChecksum feeds md4Digest the CRCs of the non-empty entries and folds the digest.
 */
#include "archive/zip/PackChecksum.h"

#include <cstring>

namespace korvelin {

namespace {

std::uint32_t rotateLeft(std::uint32_t x, int s)
{
    // s is only ever one of the shift constants, 3 to 19, so neither shift reaches 32 bits.
    return (x << s) | (x >> (32 - s));
}

std::uint32_t wordAt(const std::uint8_t* block, int i)
{
    return std::uint32_t(block[4 * i]) | std::uint32_t(block[4 * i + 1]) << 8 | std::uint32_t(block[4 * i + 2]) << 16
        | std::uint32_t(block[4 * i + 3]) << 24;
}

// One of RFC 1320's rounds: sixteen steps, each writing the registers a,
// d, c, b in turn from the other three, word `order[i]` and a shift.
template <typename Mix>
void md4Round(std::uint32_t* const regs[4], const std::uint32_t x[16], Mix mix, const int order[16],
              const int shifts[4], std::uint32_t constant)
{
    for (int i = 0; i < 16; ++i) {
        // regs holds a, d, c, b, so step 0 writes a from b, c, d, step 1 writes d from a, b, c,
        // step 2 writes c from d, a, b, and the roles keep rotating every step.
        std::uint32_t& r = *regs[i % 4];
        const std::uint32_t mixed = mix(*regs[(i + 3) % 4], *regs[(i + 2) % 4], *regs[(i + 1) % 4]);
        r = rotateLeft(r + mixed + x[order[i]] + constant, shifts[i % 4]);
    }
}

// The three rounds of RFC 1320 over one 64-byte block.
void md4Block(std::uint32_t state[4], const std::uint8_t* block)
{
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = wordAt(block, i);
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    // The register order a, d, c, b is what lets md4Round pick each step's target and inputs by
    // index modulo 4.
    std::uint32_t* const regs[4] = {&a, &d, &c, &b};
    static constexpr int kOrder1[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    static constexpr int kOrder2[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    static constexpr int kOrder3[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    static constexpr int kShifts1[4] = {3, 7, 11, 19};
    static constexpr int kShifts2[4] = {3, 5, 9, 13};
    static constexpr int kShifts3[4] = {3, 9, 11, 15};
    md4Round(regs, x, [](std::uint32_t p, std::uint32_t q, std::uint32_t r) { return (p & q) | (~p & r); },
             kOrder1, kShifts1, 0);
    md4Round(regs, x, [](std::uint32_t p, std::uint32_t q, std::uint32_t r) { return (p & q) | (p & r) | (q & r); },
             kOrder2, kShifts2, 0x5A827999u);
    md4Round(regs, x, [](std::uint32_t p, std::uint32_t q, std::uint32_t r) { return p ^ q ^ r; }, kOrder3,
             kShifts3, 0x6ED9EBA1u);
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

std::array<std::uint8_t, 16> md4Digest(std::string_view bytes)
{
    // The four standard MD4 starting words; the digest is these plus every block's result.
    std::uint32_t state[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
    std::size_t whole = bytes.size() / 64 * 64;
    for (std::size_t at = 0; at < whole; at += 64)
        md4Block(state, reinterpret_cast<const std::uint8_t*>(bytes.data()) + at);
    // The tail, a 1 bit, zeros, and the length in bits (little-endian).
    std::uint8_t tail[128] = {};
    const std::size_t left = bytes.size() - whole;
    std::memcpy(tail, bytes.data() + whole, left);
    tail[left] = 0x80;
    // The 0x80 byte and the eight length bytes must fit after the tail: with 60 bytes left, 0x80
    // lands at 60 and the length no longer fits, so two blocks are used, with the length at 120 to
    // 127; with 8 bytes left, one block suffices.
    const std::size_t tailSize = left < 56 ? 64 : 128;
    const std::uint64_t bits = std::uint64_t(bytes.size()) * 8;
    for (int i = 0; i < 8; ++i)
        tail[tailSize - 8 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    for (std::size_t at = 0; at < tailSize; at += 64)
        md4Block(state, tail + at);
    std::array<std::uint8_t, 16> digest{};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            digest[4 * i + k] = static_cast<std::uint8_t>(state[i] >> (8 * k));
    return digest;
}

std::int32_t gamePackChecksum(const std::vector<ZipEntry>& entries)
{
    std::string words;
    words.reserve(entries.size() * 4);
    for (const ZipEntry& entry : entries) {
        // Entries with no bytes contribute nothing, so empty entries never change the checksum,
        // while the order of the remaining CRCs does.
        if (entry.size == 0)
            continue;
        for (int k = 0; k < 4; ++k)
            words.push_back(static_cast<char>(entry.crc >> (8 * k)));
    }
    const std::array<std::uint8_t, 16> digest = md4Digest(words);
    std::uint32_t folded = 0;
    // The digest's four little-endian words are XORed together, and the result is reinterpreted as
    // signed, as servers list it.
    for (int i = 0; i < 4; ++i)
        folded ^= wordAt(digest.data(), i);
    return static_cast<std::int32_t>(folded);
}

} // namespace korvelin
