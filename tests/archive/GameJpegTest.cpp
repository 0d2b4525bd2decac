// The game's verdict on JPG level shots, reached without decoding them whole,
// over pictures of every kind the game's loader meets.

#include "JpegFixtures.h"

#include "archive/GameJpeg.h"
#include "support/ArchivePrinters.h"

#include <gtest/gtest.h>

using namespace korvelin;
using namespace korvelin::test;

namespace {

// Keeps the first `size` bytes. For example, colour.size() - 2 drops just the two bytes of the end
// marker, and colour.size() - 1 keeps its 0xFF alone.
std::string cutAt(const std::string& bytes, std::size_t size)
{
    return bytes.substr(0, size);
}

// Bytes up to and including the scan header: the picture data is gone.
std::string withoutData(const std::string& bytes)
{
    const std::size_t scan = jpegMarkerAt(bytes, 0xDA);
    // The two bytes after the scan marker give the header's length, high byte first; that length
    // counts those two bytes but not the marker. So a length of 12 at offset 600 keeps bytes 0 to
    // 613.
    const std::size_t length = static_cast<unsigned char>(bytes[scan + 2]) * 256u
        + static_cast<unsigned char>(bytes[scan + 3]);
    return bytes.substr(0, scan + 2 + length);
}

// The picture with `insert` put in front of its end marker.
std::string beforeEnd(const std::string& bytes, const std::string& insert)
{
    // Assumes the picture's last two bytes are its end marker, as libjpeg writes them, and puts
    // `insert` between the data and that marker.
    return bytes.substr(0, bytes.size() - 2) + insert + bytes.substr(bytes.size() - 2);
}

std::string damagedHuffmanTable(std::string bytes)
{
    const std::size_t table = jpegMarkerAt(bytes, 0xC4);
    // After the marker come two length bytes and one byte holding the table's class and number, so
    // the 16 per-length code counts start at table + 5.
    for (std::size_t i = 0; i < 16; ++i)
        bytes[table + 5 + i] = static_cast<char>(0xFF); // counts summing past 256 codes
    return bytes;
}

// Picture data garbled in its middle, the end marker kept: libjpeg only warns.
std::string garbledData(std::string bytes)
{
    const std::size_t scan = jpegMarkerAt(bytes, 0xDA);
    // Starts 40 bytes past the scan marker, clear of the scan header. It stops after 200 bytes, or
    // 2 bytes short of the end, so the end marker stays whole.
    for (std::size_t i = scan + 40; i < scan + 200 && i + 2 < bytes.size(); i += 3) {
        // Skips 0xFF bytes and the byte after one. Together with 0x11 and 0x12 never being 0xFF,
        // this means no marker is made or broken; only entropy-coded bits change.
        if (static_cast<unsigned char>(bytes[i]) != 0xFF && static_cast<unsigned char>(bytes[i - 1]) != 0xFF)
            bytes[i] = static_cast<char>(bytes[i] == 0x11 ? 0x12 : 0x11);
    }
    return bytes;
}

// `what` labels the case in the failure trace; `verdict` is what the judge must return.
struct JpegCase {
    const char* what;
    std::string bytes;
    JpegVerdict verdict;
};

} // namespace

TEST(GameJpeg, JudgesLevelShotsAsTheGamesLoaderTakesThem)
{
    const std::string colour = jpegPicture({.width = 512, .height = 384});
    const std::string progressive = jpegPicture({.width = 96, .height = 64, .progressive = true});
    const std::string restarts = jpegPicture({.width = 96, .height = 64, .restartRows = 1});
    // A comment segment whose length 0x0007 covers its own two length bytes plus the five bytes of
    // "note\n".
    const std::string comment = "\xFF\xFE" + std::string("\x00\x07", 2) + "note\n";
    // Fourteen bytes from the first scan marker: the 2-byte marker plus a 12-byte header for three
    // components (2 + 1 + 3×2 + 3). It is a bare scan header with no data after it.
    const std::string secondScan = colour.substr(jpegMarkerAt(colour, 0xDA), 14);
    // Cases are grouped by verdict: shown, then shown with a flaw, then not shown.
    const std::vector<JpegCase> cases = {
        {"a baseline colour picture", colour, JpegVerdict::Shown},
        {"a grey picture", jpegPicture({.space = JCS_GRAYSCALE, .components = 1}), JpegVerdict::Shown},
        {"a progressive picture", progressive, JpegVerdict::Shown},
        {"a picture with restart markers", restarts, JpegVerdict::Shown},
        {"a comment between the data and the end marker", beforeEnd(colour, comment), JpegVerdict::Shown},
        {"a second scan after the last line: the game keeps the picture", beforeEnd(colour, secondScan),
         JpegVerdict::Shown},
        {"data garbled but ending in its end marker", garbledData(colour), JpegVerdict::Shown},
        {"cut in its data", cutAt(colour, colour.size() * 3 / 5), JpegVerdict::ShownWithFlaw},
        {"cut right after its scan header", withoutData(colour), JpegVerdict::ShownWithFlaw},
        {"no end marker", cutAt(colour, colour.size() - 2), JpegVerdict::ShownWithFlaw},
        {"cut after the 0xFF of its end marker", cutAt(colour, colour.size() - 1), JpegVerdict::ShownWithFlaw},
        {"a progressive picture cut in a later scan", cutAt(progressive, progressive.size() * 4 / 5),
         JpegVerdict::ShownWithFlaw},
        {"restart markers, cut short", cutAt(restarts, restarts.size() / 2), JpegVerdict::ShownWithFlaw},
        {"a comment after the data and then nothing", cutAt(beforeEnd(colour, comment), colour.size() - 2 + comment.size()),
         JpegVerdict::ShownWithFlaw},
        {"a CMYK picture", jpegPicture({.space = JCS_CMYK, .components = 4}), JpegVerdict::NotShown},
        {"a damaged Huffman table", damagedHuffmanTable(colour), JpegVerdict::NotShown},
        {"cut in its headers", cutAt(colour, 100), JpegVerdict::NotShown},
        {"text named .jpg", "not a picture at all\n", JpegVerdict::NotShown},
        {"nothing", "", JpegVerdict::NotShown},
    };
    for (const JpegCase& c : cases) {
        SCOPED_TRACE(c.what);
        const JpegJudgement judged = judgeGameJpeg(c.bytes);
        EXPECT_EQ(judged.verdict, c.verdict) << judged.reason;
        // A reason is given exactly when the picture is not cleanly shown.
        EXPECT_EQ(judged.reason.empty(), c.verdict == JpegVerdict::Shown) << judged.reason;
        if (c.verdict == JpegVerdict::ShownWithFlaw) {
            // Every flawed case here is a picture that ends too soon, so libjpeg's early-end
            // warning must be the reason.
            EXPECT_NE(judged.reason.find("Premature end of JPEG file"), std::string::npos) << judged.reason;
        }
    }
}

// Pictures Korvelin stores itself must decode without even a warning.
TEST(GameJpeg, TheStoreCheckRefusesEveryFlaw)
{
    const std::string colour = jpegPicture();
    EXPECT_TRUE(checkGameJpeg(colour)) << checkGameJpeg(colour).reason();
    // A picture the judge would still show with a flaw is refused here.
    EXPECT_FALSE(checkGameJpeg(cutAt(colour, colour.size() - 2)));
    // Garbled data is judged Shown above, yet this check refuses it, because libjpeg warns on it.
    EXPECT_FALSE(checkGameJpeg(garbledData(jpegPicture({.width = 512, .height = 384}))));
}
