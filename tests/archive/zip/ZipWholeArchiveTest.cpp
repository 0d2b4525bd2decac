// An archive written whole: its entries in the order given, the same bytes
// for the same entries, never over a file it did not read.

#include "ZipFixtures.h"

#include "archive/zip/ZipWholeArchive.h"
#include "support/FilesPrinters.h"

#include <gtest/gtest.h>

using namespace korvelin;
using namespace korvelin::test;

namespace {

// The names are out of alphabetical order and one entry is empty, so a sorted write or a dropped
// empty entry would show.
const std::vector<WholeArchiveEntry> kEntries = {
    {"scripts/z.arena", "{ map z }"}, {"scripts/a.arena", ""}, {"levelshots/z.tga", std::string(5000, 'x')}};

TEST(ZipWholeArchive, KeepsTheOrderGivenAndTheSameEntriesMakeTheSameBytes)
{
    ScratchFolder scratch;
    // The same entries with the same time argument are built twice and must give identical bytes.
    const Result<std::string> bytes = wholeArchiveBytes(kEntries, 946684800);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*wholeArchiveBytes(kEntries, 946684800), *bytes);
    // A nullopt fingerprint asks for a new file, and no file of that name exists yet.
    ASSERT_TRUE(writeWholeArchive(scratch / "w.pk3", std::nullopt, *bytes).ok());
    ZipArchive zip;
    ASSERT_TRUE(zip.open(scratch / "w.pk3").ok());
    ASSERT_EQ(zip.entries().size(), kEntries.size());
    for (std::size_t e = 0; e < kEntries.size(); ++e) {
        std::string read;
        EXPECT_EQ(zip.entries()[e].name, kEntries[e].name);
        EXPECT_TRUE(zip.read(zip.entries()[e], ZipArchive::kNoLimit, read).ok());
        EXPECT_EQ(read, kEntries[e].bytes);
    }
}

TEST(ZipWholeArchive, NeverWritesOverAFileItDidNotRead)
{
    ScratchFolder scratch;
    const fs::path archive = scratch / "w.pk3";
    const std::string bytes = *wholeArchiveBytes(kEntries, 946684800);
    writeBytes(archive, "someone else's");
    EXPECT_FALSE(writeWholeArchive(archive, std::nullopt, bytes).ok()); // a new one, but the name is taken
    EXPECT_EQ(readBytes(archive), "someone else's");

    // A fingerprint is taken and then the file is changed, so the write must refuse with
    // ChangedOnDisk and leave the newer content in place.
    const std::optional<FileFingerprint> read = fingerprintOf(archive);
    ASSERT_TRUE(read);
    writeBytes(archive, "changed since");
    const FileOutcome over = writeWholeArchive(archive, read, bytes);
    EXPECT_EQ(over.problem(), FileProblem::ChangedOnDisk);
    EXPECT_EQ(readBytes(archive), "changed since");

    // A fingerprint of the file as it now stands lets the write go through.
    EXPECT_TRUE(writeWholeArchive(archive, fingerprintOf(archive), bytes).ok());
    EXPECT_EQ(readBytes(archive), bytes);
}

} // namespace
