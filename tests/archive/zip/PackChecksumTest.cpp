// The number the game knows a pack by: MD4 over the CRCs of its entries
// with bytes, in directory order.

#include "ZipFixtures.h"

#include "archive/zip/PackChecksum.h"

#include <gtest/gtest.h>

using namespace korvelin;
using namespace korvelin::test;

namespace {

std::string hex(const std::array<std::uint8_t, 16>& digest)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t byte : digest) {
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
    return out;
}

TEST(PackChecksum, Md4GivesTheDigestsOfItsDefinition)
{
    // RFC 1320, appendix A.5, and a message longer than one block.
    const std::pair<std::string, std::string> cases[] = {
        {"", "31d6cfe0d16ae931b73c59d7e0c089c0"},
        {"abc", "a448017aaf21d8525fc10ae87aa6729d"},
        {"message digest", "d9130a8164549fe818874806e1c7014b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "e33b4ddc9c38f2199c3e7b164fcc0536"},
    };
    for (const auto& [message, digest] : cases)
        EXPECT_EQ(hex(md4Digest(message)), digest) << message;
}

TEST(PackChecksum, CountsOnlyTheEntriesWithBytesInTheirOrder)
{
    ScratchFolder scratch;
    const auto checksumOf = [&](const std::vector<FixtureEntry>& entries) {
        buildZip(scratch / "p.pk3", entries);
        ZipArchive zip;
        EXPECT_TRUE(zip.open(scratch / "p.pk3").ok());
        return gamePackChecksum(zip.entries());
    };
    const std::int32_t ab = checksumOf({{"a", "one"}, {"b", "two"}});
    EXPECT_EQ(checksumOf({{"a", "one"}, {"empty", ""}, {"b", "two"}}), ab);
    EXPECT_EQ(checksumOf({{"renamed", "one"}, {"b", "two"}}), ab); // names do not count
    EXPECT_NE(checksumOf({{"b", "two"}, {"a", "one"}}), ab);
    EXPECT_NE(checksumOf({{"a", "one!"}, {"b", "two"}}), ab);
}

// What Debian's OpenArena server lists in sv_paks for this pack.
TEST(PackChecksum, IsTheNumberTheGameServerGives)
{
    const fs::path pack = "/usr/lib/openarena-server/baseoa/pak6-patch088.pk3";
    if (!fs::exists(pack))
        GTEST_SKIP() << "OpenArena's server data is not installed";
    ZipArchive zip;
    ASSERT_TRUE(zip.open(pack).ok());
    EXPECT_EQ(gamePackChecksum(zip.entries()), -693262601);
}

} // namespace
