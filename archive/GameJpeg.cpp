#include "archive/GameJpeg.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio> // before jpeglib.h, which uses FILE
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

namespace korvelin {

namespace {

// The game refuses pictures of more pixels than this (R_LoadJPG).
constexpr std::uint32_t kMostPixels = 0x1FFFFFFF;
constexpr std::size_t kReadWhole = static_cast<std::size_t>(-1);

struct ErrorTrap {
    jpeg_error_mgr manager; // first: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool endedEarly;
};

[[noreturn]] void stopDecoding(j_common_ptr decoder)
{
    auto* trap = reinterpret_cast<ErrorTrap*>(decoder->err);
    (*decoder->err->format_message)(decoder, trap->message);
    std::longjmp(trap->jump, 1);
}

// Warnings are counted, never printed; the one that says the data ended
// before its end marker is noted.
void noteMessage(j_common_ptr decoder, int level)
{
    if (level >= 0)
        return; // trace messages
    auto* trap = reinterpret_cast<ErrorTrap*>(decoder->err);
    ++trap->manager.num_warnings;
    if (trap->manager.msg_code == JWRN_JPEG_EOF)
        trap->endedEarly = true;
}

enum class Stage {
    Refused,     // libjpeg stopped before the picture was whole: the game drops it
    NotThree,    // not three components of output: the game drops it
    BadSize,     // no pixels, or too many
    Started,     // the decoder started; a one-scan picture's data is not read yet
    Decoded,     // every scan line read
};

struct Decoding {
    Stage stage;
    bool endedEarly;
    long warnings;
    bool errorAfterLines;   // libjpeg stopped after the last scan line (the game keeps the picture)
    std::size_t scanData;   // Started: where the one scan's data begins; kReadWhole when already read
    char message[JMSG_LENGTH_MAX];
};

// R_LoadJPG's size check, in its unsigned arithmetic.
bool gameTakesSize(std::uint32_t width, std::uint32_t height)
{
    const std::uint32_t pixels = width * height;
    return width != 0 && height != 0 && ((pixels * 4u) / width) / 4u == height && pixels <= kMostPixels;
}

// The game's steps: headers, RGB asked for, the start (which reads every
// scan of a many-scan picture), the size check, then, when `whole`, every
// scan line and the end. Only trivially destructible objects live here: the
// decoder's errors return through longjmp.
void decodeAsTheGameDoes(const unsigned char* data, unsigned long size, bool whole, Decoding& out)
{
    jpeg_decompress_struct decoder {};
    ErrorTrap trap {};
    decoder.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = stopDecoding;
    trap.manager.emit_message = noteMessage;
    volatile bool linesRead = false;
    if (setjmp(trap.jump) != 0) {
        out.stage = linesRead ? Stage::Decoded : Stage::Refused;
        out.errorAfterLines = linesRead;
        out.endedEarly = trap.endedEarly;
        out.warnings = trap.manager.num_warnings;
        std::memcpy(out.message, trap.message, sizeof out.message);
        jpeg_destroy_decompress(&decoder);
        return;
    }
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, data, size);
    jpeg_read_header(&decoder, TRUE);
    decoder.out_color_space = JCS_RGB; // as the game asks
    const bool oneScan = !jpeg_has_multiple_scans(&decoder);
    jpeg_start_decompress(&decoder);
    out.endedEarly = trap.endedEarly;
    out.warnings = trap.manager.num_warnings;
    if (decoder.output_components != 3 || !gameTakesSize(decoder.output_width, decoder.output_height)) {
        out.stage = decoder.output_components != 3 ? Stage::NotThree : Stage::BadSize;
        jpeg_destroy_decompress(&decoder);
        return;
    }
    if (!whole) {
        out.stage = Stage::Started;
        out.scanData = oneScan ? size - decoder.src->bytes_in_buffer : kReadWhole;
        jpeg_destroy_decompress(&decoder);
        return;
    }
    // One row, from the decoder's own pool, freed with it.
    JSAMPARRAY row = (*decoder.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&decoder), JPOOL_IMAGE,
                                                  decoder.output_width * 3, 1);
    while (decoder.output_scanline < decoder.output_height)
        jpeg_read_scanlines(&decoder, row, 1);
    linesRead = true;
    jpeg_finish_decompress(&decoder);
    out.stage = Stage::Decoded;
    out.endedEarly = trap.endedEarly;
    out.warnings = trap.manager.num_warnings;
    jpeg_destroy_decompress(&decoder);
}

bool hasSignature(std::string_view bytes)
{
    // Start of image followed by a marker.
    return bytes.size() >= 4 && static_cast<unsigned char>(bytes[0]) == 0xFF
        && static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

constexpr int kNoMarker = -1;

// The first marker after entropy-coded data: 0xFF then a byte other than 0
// (a stuffed 0xFF), another 0xFF (fill) or a restart marker, which all
// belong to the data. kNoMarker when the bytes end first.
int firstMarkerAfterData(const unsigned char* data, std::size_t size)
{
    std::size_t at = 0;
    while (at < size) {
        const void* found = std::memchr(data + at, 0xFF, size - at);
        if (found == nullptr)
            return kNoMarker;
        at = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - data) + 1;
        while (at < size && data[at] == 0xFF)
            ++at;
        if (at == size)
            return kNoMarker;
        const unsigned char code = data[at++];
        if (code != 0x00 && (code < 0xD0 || code > 0xD7))
            return code;
    }
    return kNoMarker;
}

constexpr int kEndOfImage = 0xD9;

const char* const kEndsEarly = "its data ends early (\"Premature end of JPEG file\")";

JpegJudgement notShown(const Decoding& decoding)
{
    switch (decoding.stage) {
    case Stage::NotThree:
        return {JpegVerdict::NotShown, "a JPG whose colours the game cannot show"};
    case Stage::BadSize:
        return {JpegVerdict::NotShown, "a JPG of no pixels or too many for the game"};
    default:
        return {JpegVerdict::NotShown, std::string("a JPG the game cannot read: ") + decoding.message};
    }
}

JpegJudgement shownUnless(bool endedEarly)
{
    if (endedEarly)
        return {JpegVerdict::ShownWithFlaw, kEndsEarly};
    return {};
}

} // namespace

JpegJudgement judgeGameJpeg(std::string_view bytes)
{
    if (!hasSignature(bytes))
        return {JpegVerdict::NotShown, "not a JPG picture"};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto size = static_cast<unsigned long>(bytes.size());
    Decoding start {};
    decodeAsTheGameDoes(data, size, false, start);
    if (start.stage != Stage::Started)
        return notShown(start);
    if (start.scanData == kReadWhole)
        return shownUnless(start.endedEarly);
    // A one-scan picture: nothing after the start stops the game showing it
    // (libjpeg only warns about damaged data); what the game does after the
    // data depends on what follows it, which is nearly always the end marker.
    const int marker = firstMarkerAfterData(data + start.scanData, bytes.size() - start.scanData);
    if (marker == kNoMarker)
        return shownUnless(true);
    if (marker == kEndOfImage)
        return shownUnless(start.endedEarly);
    Decoding whole {};
    decodeAsTheGameDoes(data, size, true, whole);
    if (whole.stage != Stage::Decoded)
        return notShown(whole);
    return shownUnless(whole.endedEarly);
}

FileOutcome checkGameJpeg(std::string_view bytes)
{
    if (!hasSignature(bytes))
        return FileOutcome::failure(FileProblem::Unsupported, "not a JPG picture");
    Decoding decoding {};
    decodeAsTheGameDoes(reinterpret_cast<const unsigned char*>(bytes.data()),
                        static_cast<unsigned long>(bytes.size()), true, decoding);
    if (decoding.stage != Stage::Decoded || decoding.errorAfterLines) {
        if (decoding.errorAfterLines)
            decoding.stage = Stage::Refused;
        return FileOutcome::failure(FileProblem::Unsupported, notShown(decoding).reason);
    }
    if (decoding.warnings > 0)
        return FileOutcome::failure(FileProblem::Unsupported, "a JPG whose data is damaged or cut short");
    return FileOutcome::success();
}

FileOutcome checkGameJpegFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return FileOutcome::failure(FileProblem::Missing, "cannot read " + path.filename().string());
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        return FileOutcome::failure(FileProblem::Failed, "cannot read " + path.filename().string());
    return checkGameJpeg(bytes);
}

} // namespace korvelin
