// The numbers of cache records: seven bits a byte, so a record is as short
// as its numbers are small; a number cut short or longer than 64 bits
// leaves the reader failed, never a wrong value taken as good.

#include "archive/PackRecordFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace korvelin {
namespace {

TEST(RecordCoding, NumbersOfEverySizeComeBackAndTakeNoMoreBytesThanTheirBits)
{
    struct Case {
        std::uint64_t value;
        std::size_t bytes;
    };
    const Case cases[] = {{0, 1}, {127, 1}, {128, 2}, {16'383, 2}, {16'384, 3},
                          {std::uint64_t{1} << 32, 5}, {std::uint64_t{1} << 63, 10},
                          {std::numeric_limits<std::uint64_t>::max(), 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        RecordWriter out;
        out.number(c.value);
        out.text("after");
        const std::string bytes = out.take();
        EXPECT_EQ(bytes.size(), c.bytes + 1 + 5);
        RecordReader in(bytes);
        EXPECT_EQ(in.number(), c.value);
        EXPECT_EQ(in.text(), "after");
        EXPECT_TRUE(in.ok());
        EXPECT_TRUE(in.atEnd());
    }
}

TEST(RecordCoding, ANumberCutShortOrBeyondSixtyFourBitsFailsTheReader)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"nothing left", ""},
        {"cut after a byte that says more follows", "\x80"},
        {"a tenth byte past the 64th bit", std::string(9, '\xFF') + "\x02"},
        {"an eleventh byte", std::string(10, '\xFF') + "\x01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordReader in(c.bytes);
        EXPECT_EQ(in.number(), 0u);
        EXPECT_FALSE(in.ok());
        EXPECT_EQ(in.text(), "") << "once failed, a reader stays failed";
    }
}

TEST(RecordCoding, ACountNoLeftBytesCouldHoldFailsTheReader)
{
    RecordWriter out;
    out.number(3); // three texts said, two written: four bytes left
    out.text("a");
    out.text("b");
    const std::string bytes = out.take();
    RecordReader loose(bytes);
    EXPECT_EQ(loose.count(1), 3u);
    EXPECT_TRUE(loose.ok());
    RecordReader strict(bytes);
    EXPECT_EQ(strict.count(2), 0u);
    EXPECT_FALSE(strict.ok());
}

} // namespace
} // namespace korvelin
