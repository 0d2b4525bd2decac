/*
 * Tests bspMapName, which returns the "message" value of the first entity in an IBSP file's entity
 * lump, from a whole string or from a ByteReader stream with an announced size. makeBsp builds a
 * file the way compilers lay one out, and withEntityLump rewrites only the entity lump's table
 * entry, so the tests can try bad offsets and lengths. The tests cover accepted and rejected input
 * and the first entity's size limit. They also check that the stream is read once and no further
 * than the first entity's closing brace, and that a bad lump table stops reading at the header.
 * Memory must stay bounded on a 1.5 GB stream, and a map must still be read when it comes out of a
 * deflated zip entry through libzip.
 */
#include "archive/BspMapName.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>

using namespace korvelin;

namespace {

// The header is 4 bytes of magic, 4 of version, then 17 lumps of 8 bytes (offset, length): 8 + 17
// * 8 = 144.
constexpr std::size_t kHeaderSize = 144;

// Writes `value` little-endian, so 46 becomes the bytes 2E 00 00 00; `at + 4` must not pass the
// string's size.
void putDword(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// An IBSP file as compilers lay it out: the header, the other lumps (here
// `fillerBytes` of stand-in data, beyond one read buffer by default), and the
// entity lump last.
std::string makeBsp(const std::string& entities, std::uint32_t version = 46,
                    std::size_t fillerBytes = 100'000)
{
    std::string bsp(kHeaderSize, '\0');
    bsp.replace(0, 4, "IBSP");
    putDword(bsp, 4, version);
    // Lump n's entry sits at 8 + n * 8; lumps 1 to 16 all point at the filler, while lump 0, the
    // entities, is set last.
    for (std::size_t lump = 1; lump < 17; ++lump) {
        putDword(bsp, 8 + lump * 8, static_cast<std::uint32_t>(kHeaderSize));
        putDword(bsp, 12 + lump * 8, static_cast<std::uint32_t>(fillerBytes / 16));
    }
    // A fixed seed gives the same filler on every run, and its random braces and quotes fail any
    // parser that looks outside the entity lump.
    std::mt19937 generator(7);
    for (std::size_t i = 0; i < fillerBytes; ++i)
        bsp.push_back(static_cast<char>(generator() % 256)); // braces and quotes among them
    // With the default filler, the entity lump starts at 144 + 100000 = 100144; its length counts
    // the closing NUL.
    putDword(bsp, 8, static_cast<std::uint32_t>(bsp.size()));
    putDword(bsp, 12, static_cast<std::uint32_t>(entities.size() + 1));
    bsp += entities;
    bsp.push_back('\0'); // the entity text ends with a NUL
    return bsp;
}

// Takes the file by value, so each case gets its own copy with only lump 0's entry changed.
std::string withEntityLump(std::string bsp, std::uint32_t offset, std::uint32_t length)
{
    putDword(bsp, 8, offset);
    putDword(bsp, 12, length);
    return bsp;
}

// The second entity also has a message, which must never be returned: only the first entity names
// the map.
const std::string kWorldspawn =
    "{\n\"classname\" \"worldspawn\"\n\"message\" \"Czarna Dziura\"\n\"music\" \"music/x.wav\"\n}\n"
    "{\n\"classname\" \"info_player_deathmatch\"\n\"message\" \"not the map's\"\n}\n";

} // namespace

TEST(BspMapName, ReadsTheFirstEntitysMessage)
{
    struct Case {
        const char* name;
        std::string bsp;
        std::string expected;
    };
    const std::string good = makeBsp(kWorldspawn);
    // Versions 46 and 47 are accepted and 45 and 48 are not. The Latin-1 case expects UTF-8 back,
    // with E9 becoming C3 A9 and A7 becoming C2 A7. "Message absent" returns nothing although a
    // later entity has one.
    const Case cases[] = {
        {"message present", good, "Czarna Dziura"},
        {"version 47", makeBsp(kWorldspawn, 47), "Czarna Dziura"},
        {"key in capitals", makeBsp("{ \"MESSAGE\" \"Loud\" }"), "Loud"},
        {"first of two", makeBsp("{ \"message\" \"one\" \"message\" \"two\" }"), "one"},
        {"Latin-1 value", makeBsp("{ \"message\" \"Caf\xE9 \xA7 1\" }"), "Caf\xC3\xA9 \xC2\xA7 1"},
        {"brace and newline in the value", makeBsp("{ \"message\" \"a } b\nc\" }"), "a } b\nc"},
        {"bare words", makeBsp("{\tclassname worldspawn message Hello}"), "Hello"},
        {"empty value", makeBsp("{ \"message\" \"\" }"), ""},
        {"message absent", makeBsp("{ \"classname\" \"worldspawn\" }\n{ \"message\" \"later\" }"), ""},
        {"no entity", makeBsp(""), ""},
        {"version 45", makeBsp(kWorldspawn, 45), ""},
        {"version 48", makeBsp(kWorldspawn, 48), ""},
        {"wrong magic", "VBSP" + good.substr(4), ""},
        {"first entity never closes", makeBsp("{ \"message\" \"x\" "), ""},
        {"key without a value", makeBsp("{ \"message\" }"), ""},
        {"unterminated quote", makeBsp("{ \"message\" \"x }"), ""},
        {"text before the brace", makeBsp("x { \"message\" \"x\" }"), ""},
        {"lump past the end", withEntityLump(good, static_cast<std::uint32_t>(good.size()), 10), ""},
        {"lump runs past the end",
         withEntityLump(good, static_cast<std::uint32_t>(good.size() - 20), 21), ""},
        {"negative offset", withEntityLump(good, 0xFFFFFFF0u, 10), ""},
        {"negative length", withEntityLump(good, kHeaderSize, 0xFFFFFFFFu), ""},
        {"lump inside the header", withEntityLump(good, 8, 40), ""},
        {"truncated in the entity lump", good.substr(0, good.size() - 40), ""},
        {"truncated in the header", good.substr(0, 100), ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bspMapName(c.bsp), c.expected) << c.name;
}

TEST(BspMapName, FirstEntityHasASizeLimit)
{
    std::string padding;
    // The padding grows until it is at least kBspFirstEntityLimit long. The limit makes a first
    // entity that large yield nothing, even though its message comes early, but an oversized
    // second entity does not matter.
    while (padding.size() < kBspFirstEntityLimit)
        padding += "\"key\" \"a value of the padding\"\n";
    EXPECT_EQ(bspMapName(makeBsp("{ \"message\" \"early\" " + padding + "}")), "");
    EXPECT_EQ(bspMapName(makeBsp("{ \"message\" \"short\" }\n{ " + padding + "}")), "short");
}

TEST(BspMapName, ReadsTheStreamOnceAndStopsAfterTheFirstEntity)
{
    const std::string bsp = makeBsp(kWorldspawn);
    // Finds the brace that closes the first entity and steps past it: the index just after that
    // brace.
    const std::size_t firstEntityEnd = bsp.find("}\n{") + 1;

    // Small, uneven pieces, as an inflating stream gives them.
    std::size_t position = 0;
    std::size_t largestAsk = 0;
    // Hands out at most 7 bytes per call and records the largest buffer bspMapName asks for.
    const ByteReader read = [&](char* buffer, std::size_t capacity) {
        largestAsk = std::max(largestAsk, capacity);
        const std::size_t count = std::min({capacity, bsp.size() - position, std::size_t{7}});
        std::copy_n(bsp.data() + position, count, buffer);
        position += count;
        return count;
    };
    EXPECT_EQ(bspMapName(read, bsp.size()), "Czarna Dziura");
    EXPECT_GE(position, firstEntityEnd);
    // Less than 7 bytes past the brace means the reader was never called again after the piece
    // that held it.
    EXPECT_LT(position - firstEntityEnd, 7u); // no further than the piece holding the brace
    EXPECT_LE(largestAsk, 64u * 1024);

    // A stream that ends before the size it was announced with.
    position = 0;
    // Dropping kWorldspawn.size() bytes from the end leaves only the entity lump's opening brace,
    // since the lump is the entity text plus one NUL.
    const std::string cut = bsp.substr(0, bsp.size() - kWorldspawn.size());
    const ByteReader shortRead = [&](char* buffer, std::size_t capacity) {
        const std::size_t count = std::min(capacity, cut.size() - position);
        std::copy_n(cut.data() + position, count, buffer);
        position += count;
        return count;
    };
    // The stream ends before the size it is announced with, so no name comes back.
    EXPECT_EQ(bspMapName(shortRead, bsp.size()), "");
}

TEST(BspMapName, BadLumpTableStopsAfterTheHeader)
{
    // Nothing past the header is inflated for a lump that cannot be there.
    const std::string good = makeBsp(kWorldspawn);
    const std::pair<std::uint32_t, std::uint32_t> lumps[] = {
        {8, 40},                                              // inside the header
        {static_cast<std::uint32_t>(good.size()), 10},        // past the end
        {static_cast<std::uint32_t>(good.size() - 5), 6},     // runs past the end
        {0xFFFFFF00u, 10},                                    // negative
        {kHeaderSize, 0},                                     // empty
    };
    for (const auto& [offset, length] : lumps) {
        const std::string bsp = withEntityLump(good, offset, length);
        std::size_t position = 0;
        const ByteReader read = [&](char* buffer, std::size_t capacity) {
            const std::size_t count = std::min(capacity, bsp.size() - position);
            std::copy_n(bsp.data() + position, count, buffer);
            position += count;
            return count;
        };
        EXPECT_EQ(bspMapName(read, bsp.size()), "") << offset << " " << length;
        // Exactly the header is read, so the table is judged before anything past it, even for the
        // empty lump {144, 0}.
        EXPECT_EQ(position, kHeaderSize) << offset << " " << length;
    }
}

TEST(BspMapName, MemoryStaysBoundedWhateverTheHeaderClaims)
{
    // A 1.5 GB stream whose entity lump begins at 1 GB and never closes its
    // first entity: made up as it is read, never held.
    constexpr std::uint64_t kOffset = 1ull << 30;
    // The header claims the entity lump starts at 1 GiB and runs for 512 MiB.
    constexpr std::uint64_t kTotal = kOffset + (1ull << 29);
    std::string header(kHeaderSize, '\0');
    header.replace(0, 4, "IBSP");
    putDword(header, 4, 46);
    putDword(header, 8, static_cast<std::uint32_t>(kOffset));
    putDword(header, 12, static_cast<std::uint32_t>(kTotal - kOffset));
    const std::string pattern = "\"k\" \"v\" ";

    std::uint64_t position = 0;
    const ByteReader read = [&](char* buffer, std::size_t capacity) {
        // Clamps each piece so the stream ends at kTotal.
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, kTotal - position));
        // Only the header and the lump are made; the bytes between are
        // passed over unread, so their value does not matter.
        for (std::uint64_t at = position; at < std::min<std::uint64_t>(position + count, kHeaderSize); ++at)
            buffer[at - position] = header[at];
        // From kOffset on: a '{', then key-value pairs repeated without a closing brace.
        for (std::uint64_t at = std::max(position, kOffset); at < position + count; ++at)
            buffer[at - position] = at == kOffset ? '{' : pattern[(at - kOffset) % pattern.size()];
        position += count;
        return count;
    };
    EXPECT_EQ(bspMapName(read, kTotal), "");
    // Reading may pass the lump's start by at most the first-entity limit plus one 64 KiB buffer.
    EXPECT_LE(position, kOffset + kBspFirstEntityLimit + 64 * 1024);
}

TEST(BspMapName, ReadsAMapStreamedOutOfADeflatedArchiveEntry)
{
    std::random_device seed;
    // Two random draws name the folder, and ZIP_EXCL fails rather than reuse an archive that
    // already exists.
    const auto folder = std::filesystem::temp_directory_path()
        / ("korvelin-bsp-" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(folder);
    const std::string archivePath = (folder / "map.pk3").string();
    // 300000 filler bytes make the entry span many inflate reads.
    const std::string bsp = makeBsp(kWorldspawn, 46, 300'000);

    int error = 0;
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    ASSERT_NE(archive, nullptr);
    zip_source_t* source = zip_source_buffer(archive, bsp.data(), bsp.size(), 0);
    ASSERT_NE(source, nullptr);
    const zip_int64_t index = zip_file_add(archive, "maps/dziura.bsp", source, ZIP_FL_ENC_RAW);
    ASSERT_GE(index, 0);
    ASSERT_EQ(zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9), 0);
    ASSERT_EQ(zip_close(archive), 0);

    archive = zip_open(archivePath.c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    zip_stat_t stat;
    ASSERT_EQ(zip_stat_index(archive, 0, 0, &stat), 0);
    // Confirms the entry really is deflated, so the stream goes through inflation.
    ASSERT_EQ(stat.comp_method, ZIP_CM_DEFLATE);
    zip_file_t* entry = zip_fopen_index(archive, 0, 0);
    ASSERT_NE(entry, nullptr);
    // zip_fread gives -1 on error; that is mapped to 0, the same as the end of the stream.
    const ByteReader read = [entry](char* buffer, std::size_t capacity) -> std::size_t {
        const zip_int64_t count = zip_fread(entry, buffer, capacity);
        return count > 0 ? static_cast<std::size_t>(count) : 0;
    };
    // stat.size is the uncompressed size, the size the stream is announced with.
    EXPECT_EQ(bspMapName(read, stat.size), "Czarna Dziura");
    zip_fclose(entry);
    // The archive was opened read-only; zip_discard closes it without writing anything.
    zip_discard(archive);
    std::filesystem::remove_all(folder);
}
