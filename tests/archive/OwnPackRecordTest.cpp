/*
 * Checks that an own pack's record comes back field for field from its text, whatever bytes the
 * names hold, and that parsing refuses text without the record's first line or with a malformed
 * known line, while passing over lines it does not know.
 */
#include "archive/OwnPackRecord.h"

#include <gtest/gtest.h>

using namespace korvelin;

namespace {

TEST(OwnPackRecord, KeepsAnyNameThroughItsText)
{
    OwnPackRecord record;
    // Tabs, newlines, percent signs and non-UTF-8 bytes in pack names must survive the text form,
    // as must negative and zero numbers.
    record.packs = {{"plain.pk3", -693262601}, {"tab\there%and\nnewline.pk3", 1197836179}, {"\xB3\xF3d\xBC.pk3", 0}};
    record.editedMaps = {"q3dm17"};
    record.hiddenMaps = {"with space", "100%"};
    record.leftOutMaps = {"late"};
    record.firstMaps = {"Zeta", "alpha"}; // the player's order, not sorted
    const std::optional<OwnPackRecord> read = parseOwnPackRecord(ownPackRecordText(record));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->packs, record.packs);
    EXPECT_EQ(read->editedMaps, record.editedMaps);
    EXPECT_EQ(read->hiddenMaps, record.hiddenMaps);
    EXPECT_EQ(read->leftOutMaps, record.leftOutMaps);
    EXPECT_EQ(read->firstMaps, record.firstMaps);
}

TEST(OwnPackRecord, RefusesWhatIsNoRecordAndPassesOverLinesItDoesNotKnow)
{
    EXPECT_FALSE(parseOwnPackRecord("{ map q3dm1 }"));
    // One unreadable pack number refuses the whole record, not just that line.
    EXPECT_FALSE(parseOwnPackRecord("Korvelin's own pack, format 1\npack\tnot-a-number\tx.pk3\n"));
    EXPECT_FALSE(parseOwnPackRecord("Korvelin's own pack, format 1\nhidden\tbad%4\n"));
    // Lines ending in CRLF are read, and the unknown "something" line is skipped.
    const auto later = parseOwnPackRecord("Korvelin's own pack, format 1\r\nsomething\tnew\r\nhidden\tq3dm1\r\n");
    ASSERT_TRUE(later);
    EXPECT_EQ(later->hiddenMaps, std::vector<std::string>{"q3dm1"});
    EXPECT_TRUE(later->firstMaps.empty()); // a record written before favourites
}

} // namespace
