/*
 * Checks that prepareReplacementPicture copies JPGs the game can show byte for byte, converts
 * other pictures into a JPG that checkGameJpeg accepts, and refuses input it cannot decode. Each
 * case writes the chosen file and a stale destination into a fresh scratch folder, prepares the
 * picture, and then checks three things: the source is unchanged, the destination holds either the
 * source's bytes or a new JPG, and on refusal the destination is gone. The last test checks
 * checkGameJpeg on its own and the exact reason it gives for bytes that are no JPG.
 */
#include "archive/GameJpeg.h"
#include "archive/ReplacementPicture.h"

#include "EngineFixtures.h"
#include "JpegFixtures.h"
#include "support/ArchivePrinters.h"

#include <gtest/gtest.h>

using namespace korvelin;
using namespace korvelin::test;

namespace {

// A JPG of 8 x 8 pixels in the colour space given, so that the kinds Qt
// cannot write (CMYK) are covered too.
std::string jpegBytes(J_COLOR_SPACE space, int components, bool progressive = false)
{
    return jpegPicture({.width = 8, .height = 8, .space = space, .components = components,
                        .progressive = progressive});
}

// The three outcomes a case can expect: the source's bytes kept as they are, a new JPG written in
// their place, or a refusal reported as FileProblem::Unsupported.
enum class Expect { ByteForByte, Converted, Refused };

struct PictureCase {
    const char* what;
    const char* fileName;
    std::string bytes;
    Expect expect;
};

} // namespace

TEST(ReplacementPicture, StoresOnlyJpgsTheGameShowsAsTheyAreAndConvertsTheRest)
{
    const std::string colour = jpegBytes(JCS_RGB, 3);
    // Dropping the last four bytes removes the end-of-image marker and some picture data but
    // leaves the headers whole, so the picture still decodes and is expected to be converted
    // rather than refused.
    const std::string cutInItsData = colour.substr(0, colour.size() - 4);
    // Only the first 100 bytes are kept, which the case places inside the headers, so nothing
    // decodes and the file is refused.
    const std::string cutInItsHeaders = colour.substr(0, 100);
    const std::vector<PictureCase> cases = {
        {"a baseline colour JPG", "shot.jpg", colour, Expect::ByteForByte},
        {"a progressive colour JPG", "shot.jpg", jpegBytes(JCS_RGB, 3, true), Expect::ByteForByte},
        {"a grey JPG", "shot.JPG", jpegBytes(JCS_GRAYSCALE, 1), Expect::ByteForByte},
        {"a JPG named as a GIF", "shot.gif", colour, Expect::ByteForByte},
        {"a CMYK JPG, which the game cannot show", "shot.jpg", jpegBytes(JCS_CMYK, 4), Expect::Converted},
        {"a PNG named .jpg", "shot.jpg", makePicture("PNG", 10, 6, qRgb(0, 0, 250)), Expect::Converted},
        {"a GIF", "shot.gif", makeGif(10, 6, qRgb(250, 250, 0)), Expect::Converted},
        {"a JPG cut short in its picture data", "shot.jpg", cutInItsData, Expect::Converted},
        {"a JPG cut short in its headers", "shot.jpg", cutInItsHeaders, Expect::Refused},
        {"a text file named .jpg", "shot.jpg", "not a picture at all\n", Expect::Refused},
        {"an empty file named .jpg", "shot.jpg", "", Expect::Refused},
        {"the JPG signature and nothing else", "shot.jpg", "\xFF\xD8\xFF\xE0", Expect::Refused},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        const fs::path source = scratch / c.fileName;
        const fs::path destination = scratch / "levelshot.jpg";
        writeBytes(source, c.bytes);
        // The destination is pre-filled so that a byte-for-byte or converted result shows it was
        // overwritten, and a refusal shows the old file was removed rather than left behind.
        writeBytes(destination, "left from before");

        const FileOutcome prepared = prepareReplacementPicture(source, destination);
        EXPECT_EQ(readBytes(source), c.bytes) << "the chosen file is never changed";
        switch (c.expect) {
        case Expect::ByteForByte:
            ASSERT_TRUE(prepared) << prepared.reason();
            EXPECT_EQ(readBytes(destination), c.bytes);
            break;
        case Expect::Converted: {
            ASSERT_TRUE(prepared) << prepared.reason();
            const std::string written = readBytes(destination);
            // A converted result must differ from the input, pass the game's own JPG check, and
            // still decode to a picture.
            EXPECT_NE(written, c.bytes);
            EXPECT_TRUE(checkGameJpeg(written)) << checkGameJpeg(written).reason();
            EXPECT_FALSE(decodePicture(written).isNull());
            break;
        }
        case Expect::Refused:
            EXPECT_EQ(prepared.problem(), FileProblem::Unsupported);
            // A refusal leaves no destination at all, not even the stale file written before the
            // call.
            EXPECT_FALSE(fs::exists(destination));
            break;
        }
    }
}

TEST(ReplacementPicture, AMissingPictureIsReportedAndLeavesNothing)
{
    ScratchFolder scratch;
    const fs::path destination = scratch / "levelshot.jpg";
    const FileOutcome prepared = prepareReplacementPicture(scratch / "gone.jpg", destination);
    EXPECT_EQ(prepared.problem(), FileProblem::Missing);
    // The reason names the missing file, so a player can see which picture was not found.
    EXPECT_NE(prepared.reason().find("gone.jpg"), std::string::npos) << prepared.reason();
    EXPECT_FALSE(fs::exists(destination));
}

TEST(GameJpeg, TellsWhyTheGameCannotShowAPicture)
{
    EXPECT_TRUE(checkGameJpeg(jpegBytes(JCS_GRAYSCALE, 1)));
    const FileOutcome cmyk = checkGameJpeg(jpegBytes(JCS_CMYK, 4));
    EXPECT_EQ(cmyk.problem(), FileProblem::Unsupported);
    EXPECT_FALSE(cmyk.reason().empty());
    // Bytes that start with a GIF signature get this exact reason text, which ties the test to the
    // wording the code produces.
    EXPECT_EQ(checkGameJpeg("GIF89a").reason(), "not a JPG picture");
}
