/*
 * Tests the TGA-to-BMP converter through three calls: tgaToBmp, which answers with the twin's
 * path; convertTgaToBmp, which returns a TgaConversion with a result text and an error text; and
 * bmpTwinPath. Each test builds a TGA from a seeded random Picture with makeTga, writes it into a
 * ScratchFolder and converts it. The BMP is then checked one of two ways: against a header written
 * out by hand plus the TGA's own pixel bytes, or, after decodeBmp, against the original Picture.
 * The failing cases check three things: that the error names the file and a reason, that no result
 * path is given, and that the folder listing shows nothing new was written.
 */
#include "pictures/TgaToBmp.h"

#include "pictures/TgaFixtures.h"

#include <gtest/gtest.h>

using namespace korvelin;
using namespace korvelin::testing;
namespace fs = std::filesystem;

namespace {

// Copies the path's UTF-8 bytes into a std::string, the text form the converter takes and returns,
// so a non-ASCII folder name passes as UTF-8 rather than through the native narrow encoding.
std::string pathText(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The 54-byte header of a 24-bit bottom-up BMP, written out by hand.
std::string expectedHeader24(std::uint32_t width, std::uint32_t height, std::uint32_t pixelBytes)
{
    // A positive height marks the rows as bottom-up. For a 4 x 2 picture at 24 bits, pixelBytes is
    // 24 and the size field is 78.
    std::string header = "BM";
    putLe(header, pixelBytes + 54, 4);
    putLe(header, 0, 4);
    putLe(header, 54, 4);
    putLe(header, 40, 4);
    putLe(header, width, 4);
    putLe(header, height, 4);
    putLe(header, 1, 2);
    putLe(header, 24, 2);
    // The six zero fields are compression, image size, the two resolutions, colours used and
    // colours important. With them the header comes to 2 + 6×4 + 2×2 + 6×4 = 54 bytes.
    for (int field = 0; field < 6; ++field)
        putLe(header, 0, 4);
    return header;
}

} // namespace

TEST(TgaToBmp, CommonCaseIsTheHeaderFollowedByTheTgaBytes)
{
    ScratchFolder folder;
    const Picture picture = makePicture(4, 2, 3);
    const std::string plain = makeTga(picture, {});
    // 18 header bytes plus 4 × 2 × 3 = 24 pixel bytes, since there is no ID field or colour map.
    ASSERT_EQ(plain.size(), 42u);
    // Rows of 4 × 3 = 12 bytes need no padding, and both formats store a default TGA's rows
    // bottom-up. So the twin is the hand-written header followed by the TGA bytes from offset 18,
    // unchanged.
    const std::string expected = expectedHeader24(4, 2, 24) + plain.substr(18);
    ASSERT_EQ(expected.size(), 78u);

    TgaOptions withFooter;
    withFooter.footer = true;
    // The footer variant must give exactly the same BMP, so none of the 26 footer bytes may reach
    // the twin.
    for (const auto& [name, tga] : {std::pair{"plain", plain},
                                    std::pair{"footer", makeTga(picture, withFooter)}}) {
        SCOPED_TRACE(name);
        const fs::path source = folder.path() / (std::string(name) + ".tga");
        writeBytes(source, tga);
        const std::string twin = pathText(folder.path() / (std::string(name) + ".bmp"));
        // The answer is the twin's path: the TGA's folder and stem with a .bmp extension.
        EXPECT_EQ(tgaToBmp(pathText(source)), twin);
        EXPECT_EQ(readBytes(twin), expected);
        EXPECT_EQ(readBytes(source), tga); // the TGA itself is left alone
    }
}

TEST(TgaToBmp, TwinShowsTheTgaPicture)
{
    struct Case {
        const char* name;
        unsigned width, height, depth;
        TgaOptions options;
        // The BMP bit count expected; it differs from the TGA depth only for 15 bits.
        unsigned bitCount;
    };
    TgaOptions topDown;
    topDown.topDown = true;
    TgaOptions withId;
    // The explicit length keeps the embedded NUL and the byte after it; without it the ID would
    // stop at 10 bytes.
    withId.id = std::string("level shot\0\xFF", 12);
    TgaOptions withColourMap;
    withColourMap.colourMapLength = 5;
    TgaOptions alphaTopDown;
    alphaTopDown.alphaBits = 8;
    alphaTopDown.topDown = true;
    TgaOptions rightToLeft;
    rightToLeft.rightToLeft = true;
    TgaOptions extensionAndFooter;
    extensionAndFooter.extensionBytes = 495;
    extensionAndFooter.footer = true;
    TgaOptions footer;
    footer.footer = true;
    TgaOptions idMapFooterTopDown = withId;
    idMapFooterTopDown.colourMapLength = 3;
    // Entries of 15 bits take (15 + 7) / 8 = 2 bytes each in makeTga, so 6 bytes of 0x77 lie
    // between the ID and the pixels.
    idMapFooterTopDown.colourMapEntryBits = 15;
    idMapFooterTopDown.topDown = true;
    idMapFooterTopDown.footer = true;

    // Odd widths give rows that are not a multiple of four bytes, e.g. 3 pixels × 3 bytes = 9,
    // padded to 12 in the BMP. The 128 and 256 sizes repeat the check on larger files, with and
    // without a footer.
    const Case cases[] = {
        {"top-down", 4, 2, 24, topDown, 24},
        {"odd width", 3, 5, 24, {}, 24},
        {"width one", 1, 3, 24, topDown, 24},
        {"ID field", 4, 2, 24, withId, 24},
        {"colour map", 4, 2, 24, withColourMap, 24},
        {"32 bits with alpha, top-down", 3, 2, 32, alphaTopDown, 32},
        {"16 bits, odd width", 3, 3, 16, {}, 16},
        {"15 bits give a 16-bit BMP", 5, 2, 15, {}, 16},
        {"right to left", 5, 3, 24, rightToLeft, 24},
        {"extension area and footer", 4, 2, 24, extensionAndFooter, 24},
        {"ID, colour map, footer, top-down", 7, 3, 24, idMapFooterTopDown, 24},
        {"128 x 128", 128, 128, 24, {}, 24},
        {"128 x 128 with footer", 128, 128, 24, footer, 24},
        {"256 x 256", 256, 256, 24, {}, 24},
        {"256 x 256 with footer", 256, 256, 24, footer, 24},
        {"256 x 256, 32 bits, top-down", 256, 256, 32, alphaTopDown, 32},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Bytes per pixel round the depth up: 15 and 16 bits give 2, 24 give 3, 32 give 4.
        const Picture picture = makePicture(c.width, c.height, (c.depth + 7) / 8);
        TgaOptions options = c.options;
        options.depth = c.depth;
        // Every case reuses shot.tga, so each conversion must replace the previous case's
        // shot.bmp.
        const fs::path source = folder.path() / "shot.tga";
        writeBytes(source, makeTga(picture, options));

        const TgaConversion conversion = convertTgaToBmp(pathText(source));
        EXPECT_EQ(conversion.error, "");
        ASSERT_EQ(conversion.result, pathText(folder.path() / "shot.bmp"));
        const auto bmp = decodeBmp(readBytes(conversion.result));
        ASSERT_TRUE(bmp.has_value()) << "not a well-formed BMP";
        EXPECT_EQ(bmp->bitCount, c.bitCount);
        // Picture's defaulted == compares width, height, bytes per pixel and every byte. So alpha
        // bytes must survive, and top-down or right-to-left rows must come back in the picture's
        // own order.
        EXPECT_TRUE(bmp->picture == picture);
    }
    // After all sixteen cases only the source and its twin remain, so the conversions leave no
    // other files behind.
    EXPECT_EQ(folder.fileNames(), (std::vector<std::string>{"shot.bmp", "shot.tga"}));
}

// For a type other than 2, the result is the header's image type byte as decimal text, the error
// stays empty and no twin appears.
TEST(TgaToBmp, OtherImageTypesGiveTheirNumberAndWriteNothing)
{
    ScratchFolder folder;
    const Picture picture = makePicture(4, 2, 3);
    struct Case {
        const char* name;
        std::string bytes;
        std::string result;
    };
    TgaOptions runLength;
    runLength.imageType = 10;
    TgaOptions colourMapped;
    colourMapped.imageType = 1;
    colourMapped.colourMapLength = 4;
    colourMapped.depth = 8;
    // The signature plus 40 zeros makes 48 bytes, longer than the 18-byte TGA header.
    std::string png = "\x89PNG\r\n\x1a\n";
    png.append(40, '\0');
    const Case cases[] = {
        {"run-length encoded", makeTga(picture, runLength), "10"},
        {"colour-mapped", makeTga(makePicture(4, 2, 1), colourMapped), "1"},
        {"not a TGA at all", png, "78"}, // its third byte is 'N'
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path source = folder.path() / "shot.tga";
        writeBytes(source, c.bytes);
        const TgaConversion conversion = convertTgaToBmp(pathText(source));
        EXPECT_EQ(conversion.result, c.result);
        EXPECT_EQ(conversion.error, "");
        EXPECT_EQ(folder.fileNames(), std::vector<std::string>{"shot.tga"});
    }
}

// An empty path gives neither a result nor an error text.
TEST(TgaToBmp, EmptyPathGivesEmptyText)
{
    const TgaConversion conversion = convertTgaToBmp("");
    EXPECT_EQ(conversion.result, "");
    EXPECT_EQ(conversion.error, "");
}

TEST(TgaToBmp, UnreadableOrShortFilesWriteNothingAndNameNoFile)
{
    ScratchFolder folder;
    const Picture picture = makePicture(4, 2, 3);
    const std::string whole = makeTga(picture, {});
    std::string huge = whole.substr(0, 18);
    huge[12] = huge[13] = huge[14] = huge[15] = '\xFF'; // 65535 x 65535
    // 65535 × 65535 × 3 = 12,884,508,675 pixel bytes would be needed, more than a 32-bit count
    // holds, against the 100 present.
    huge.append(100, '\x42');
    TgaOptions eightBits;
    eightBits.depth = 8;
    std::string noPixels = whole.substr(0, 18);
    // Zeroing the width bytes 12 and 13 leaves a header-only file that describes no pixels.
    noPixels[12] = noPixels[13] = 0;
    TgaOptions idPastTheEnd;
    // The ID claims 200 bytes, but the case below cuts the file to 150 bytes after the header.
    idPastTheEnd.id = std::string(200, 'i');

    struct Case {
        const char* name;
        std::optional<std::string> bytes; // nothing: a folder of that name
        const char* reason;
    };
    // Each reason is a piece of text the error must contain beside the source path.
    const Case cases[] = {
        {"empty file", std::string(), "too short"},
        {"shorter than the header", whole.substr(0, 17), "too short"},
        {"one pixel byte short", whole.substr(0, whole.size() - 1), "too short"},
        {"65535 x 65535 with 100 bytes", huge, "too short"},
        {"ID field past the end", makeTga(picture, idPastTheEnd).substr(0, 18 + 150), "too short"},
        {"8 bits per pixel", makeTga(makePicture(4, 2, 1), eightBits), "pixel depth 8"},
        {"no pixels", noPixels, "no pixels"},
        {"a folder", std::nullopt, "not an ordinary file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path source = folder.path() / "shot.tga";
        if (c.bytes)
            writeBytes(source, *c.bytes);
        else
            fs::create_directory(source);

        const TgaConversion conversion = convertTgaToBmp(pathText(source));
        EXPECT_EQ(conversion.result, "");
        EXPECT_NE(conversion.error.find(pathText(source)), std::string::npos) << conversion.error;
        EXPECT_NE(conversion.error.find(c.reason), std::string::npos) << conversion.error;
        EXPECT_EQ(folder.fileNames(), std::vector<std::string>{"shot.tga"});
        // Removes the file, or the empty folder, so the next case starts with no shot.tga.
        fs::remove(source);
    }

    // A file that does not exist gives no result and an error naming it.
    const TgaConversion missing = convertTgaToBmp(pathText(folder.path() / "missing.tga"));
    EXPECT_EQ(missing.result, "");
    EXPECT_NE(missing.error.find("missing.tga: no such file"), std::string::npos) << missing.error;
}

TEST(TgaToBmp, TwinKeepsTheNameAndReplacesAnOldTwin)
{
    ScratchFolder folder;
    const Picture picture = makePicture(4, 2, 3);
    const std::string tga = makeTga(picture, {});
    // The stem keeps its upper case, while the twin's extension is written as lower-case bmp.
    const fs::path source = folder.path() / "MYMAP.TGA";
    writeBytes(source, tga);
    writeBytes(folder.path() / "MYMAP.bmp", "an old twin, longer than the new one will be ..........");

    const std::string first = tgaToBmp(pathText(source));
    EXPECT_EQ(first, pathText(folder.path() / "MYMAP.bmp"));
    const std::string bytes = readBytes(first);
    // A whole-byte comparison, so any leftover bytes of the old twin would show.
    EXPECT_EQ(bytes, expectedHeader24(4, 2, 24) + tga.substr(18));
    // Converting again gives the same path and identical bytes.
    EXPECT_EQ(tgaToBmp(pathText(source)), first);
    EXPECT_EQ(readBytes(first), bytes);
    EXPECT_EQ(folder.fileNames(), (std::vector<std::string>{"MYMAP.TGA", "MYMAP.bmp"}));
}

TEST(TgaToBmp, TwinThatCannotBeWrittenLeavesEverythingAsItWas)
{
    ScratchFolder folder;
    const std::string tga = makeTga(makePicture(4, 2, 3), {});

    // A folder where the twin would go.
    writeBytes(folder.path() / "a.tga", tga);
    fs::create_directory(folder.path() / "a.bmp");
    // The folder in the twin's place is not empty, so it cannot be replaced by a file; it must
    // still hold inside afterwards.
    fs::create_directory(folder.path() / "a.bmp" / "inside");
    TgaConversion conversion = convertTgaToBmp(pathText(folder.path() / "a.tga"));
    EXPECT_EQ(conversion.result, "");
    EXPECT_NE(conversion.error.find("a.bmp: cannot write"), std::string::npos) << conversion.error;
    EXPECT_TRUE(fs::exists(folder.path() / "a.bmp" / "inside"));

    // A TGA that already bears the twin's name is never replaced by its twin.
    writeBytes(folder.path() / "b.bmp", tga);
    // The source already ends in .bmp, so its twin path is the source itself; the converter
    // refuses rather than overwrite it.
    conversion = convertTgaToBmp(pathText(folder.path() / "b.bmp"));
    EXPECT_EQ(conversion.result, "");
    EXPECT_NE(conversion.error.find("would replace the file itself"), std::string::npos)
        << conversion.error;
    EXPECT_EQ(readBytes(folder.path() / "b.bmp"), tga);

    EXPECT_EQ(folder.fileNames(), (std::vector<std::string>{"a.bmp", "a.tga", "b.bmp"}));
}

TEST(TgaToBmp, TwinPathReplacesTheLastThreeCharacters)
{
    // Exactly three characters are replaced whatever their case, and a multi-byte UTF-8 character
    // counts once. Fewer than three characters, or a last three that include a separator, give
    // empty text.
    const std::pair<std::string, std::string> cases[] = {
        {"levelshots/mymap.tga", "levelshots/mymap.bmp"},
        {"/work/levelshots/MYMAP.TGA", "/work/levelshots/MYMAP.bmp"},
        {"shot.Tga", "shot.bmp"},
        {"tga", "bmp"},
        {"maps/x.tg\xC4\x85", "maps/x.bmp"}, // three characters, four bytes
        {"levelshots/ab", ""},                // the twin would leave the folder
        {"ab", ""},
        {"", ""},
    };
    for (const auto& [tga, twin] : cases)
        EXPECT_EQ(bmpTwinPath(tga), twin) << tga;
}
