#include "archive/GameJpeg.h"

#include <csetjmp>
#include <cstdio> // before jpeglib.h, which uses FILE
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace korvelin {

namespace {

// The game refuses pictures of more pixels than this (R_LoadJPG).
constexpr unsigned long kMostPixels = 0x1FFFFFFF;

struct ErrorTrap {
    jpeg_error_mgr manager; // first: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void stopDecoding(j_common_ptr decoder)
{
    auto* trap = reinterpret_cast<ErrorTrap*>(decoder->err);
    (*decoder->err->format_message)(decoder, trap->message);
    std::longjmp(trap->jump, 1);
}

// Warnings are counted (num_warnings), never printed.
void keepQuiet(j_common_ptr) {}

enum class Verdict { Shown, Refused, NotThreeComponents, TooLarge, Damaged };

// Only trivially destructible objects live here: the decoder's errors return
// through longjmp.
Verdict decodeAsTheGameDoes(const unsigned char* data, unsigned long size, char* message)
{
    jpeg_decompress_struct decoder {};
    ErrorTrap trap {};
    decoder.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = stopDecoding;
    trap.manager.output_message = keepQuiet;
    if (setjmp(trap.jump) != 0) {
        jpeg_destroy_decompress(&decoder);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", trap.message);
        return Verdict::Refused;
    }
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, data, size);
    jpeg_read_header(&decoder, TRUE);
    decoder.out_color_space = JCS_RGB; // as the game asks
    jpeg_start_decompress(&decoder);
    const unsigned long pixels = static_cast<unsigned long>(decoder.output_width) * decoder.output_height;
    if (decoder.output_components != 3 || pixels == 0 || pixels > kMostPixels) {
        const Verdict verdict = decoder.output_components != 3 ? Verdict::NotThreeComponents : Verdict::TooLarge;
        jpeg_destroy_decompress(&decoder);
        return verdict;
    }
    // One row, from the decoder's own pool, freed with it.
    JSAMPARRAY row = (*decoder.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&decoder), JPOOL_IMAGE,
                                                  decoder.output_width * 3, 1);
    while (decoder.output_scanline < decoder.output_height)
        jpeg_read_scanlines(&decoder, row, 1);
    jpeg_finish_decompress(&decoder);
    const bool warned = trap.manager.num_warnings > 0;
    jpeg_destroy_decompress(&decoder);
    return warned ? Verdict::Damaged : Verdict::Shown;
}

} // namespace

FileOutcome checkGameJpeg(std::string_view bytes)
{
    // Start of image followed by a marker.
    if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xFF
        || static_cast<unsigned char>(bytes[1]) != 0xD8 || static_cast<unsigned char>(bytes[2]) != 0xFF)
        return FileOutcome::failure(FileProblem::Unsupported, "not a JPG picture");
    char message[JMSG_LENGTH_MAX] = {};
    switch (decodeAsTheGameDoes(reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<unsigned long>(bytes.size()), message)) {
    case Verdict::Shown:
        return FileOutcome::success();
    case Verdict::NotThreeComponents:
        return FileOutcome::failure(FileProblem::Unsupported, "a JPG whose colours the game cannot show");
    case Verdict::TooLarge:
        return FileOutcome::failure(FileProblem::Unsupported, "a JPG of no pixels or too many for the game");
    case Verdict::Damaged:
        return FileOutcome::failure(FileProblem::Unsupported, "a JPG whose data is damaged or cut short");
    case Verdict::Refused:
        break;
    }
    return FileOutcome::failure(FileProblem::Unsupported, std::string("a JPG the game cannot read: ") + message);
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
