#include "pictures/TgaToBmp.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <system_error>
#include <vector>

namespace korvelin {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kTgaHeaderSize = 18;
constexpr std::size_t kBmpHeaderSize = 54;
constexpr unsigned kTypeTrueColour = 2;
constexpr unsigned kDescriptorRightToLeft = 0x10;
constexpr unsigned kDescriptorTopDown = 0x20;

// Engine text is UTF-8; the file system takes it as such on every platform.
fs::path pathFromUtf8(const std::string& text)
{
    return fs::path(std::u8string(text.begin(), text.end()));
}

bool isSeparator(char c)
{
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

std::string errnoText(int error)
{
    return std::generic_category().message(error);
}

// Plain stdio: it reports why an open or a write failed through errno, which
// the message names.
class File {
public:
    File(const fs::path& path, bool forWriting)
    {
        errno = 0;
#ifdef _WIN32
        handle_ = _wfopen(path.c_str(), forWriting ? L"wbx" : L"rb");
#else
        handle_ = std::fopen(path.c_str(), forWriting ? "wbx" : "rb");
#endif
        error_ = errno;
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File()
    {
        if (handle_)
            std::fclose(handle_);
    }

    bool isOpen() const { return handle_ != nullptr; }
    int openError() const { return error_; }
    std::FILE* get() const { return handle_; }

    bool seek(std::uint64_t offset)
    {
#ifdef _WIN32
        return _fseeki64(handle_, static_cast<__int64>(offset), SEEK_SET) == 0;
#else
        return fseeko(handle_, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
    }

    // The length of the file, or -1 when it cannot be told.
    std::int64_t length()
    {
#ifdef _WIN32
        if (_fseeki64(handle_, 0, SEEK_END) != 0)
            return -1;
        const std::int64_t end = _ftelli64(handle_);
#else
        if (fseeko(handle_, 0, SEEK_END) != 0)
            return -1;
        const std::int64_t end = ftello(handle_);
#endif
        return seek(0) ? end : -1;
    }

    // Closes the file; false with errno set when buffered bytes could not be
    // written.
    bool close()
    {
        std::FILE* handle = handle_;
        handle_ = nullptr;
        return std::fclose(handle) == 0;
    }

private:
    std::FILE* handle_ = nullptr;
    int error_ = 0;
};

bool readFully(File& file, unsigned char* buffer, std::size_t size)
{
    return std::fread(buffer, 1, size, file.get()) == size;
}

unsigned readWord(const unsigned char* bytes)
{
    return static_cast<unsigned>(bytes[0]) | (static_cast<unsigned>(bytes[1]) << 8);
}

void putWord(unsigned char* at, std::uint16_t value)
{
    at[0] = static_cast<unsigned char>(value & 0xFF);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void putDword(unsigned char* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

// What the 18-byte TGA header tells about the pixels of a type 2 file.
struct TgaLayout {
    unsigned width = 0;
    unsigned height = 0;
    unsigned depth = 0;          // bits per pixel as the TGA states it
    unsigned bytesPerPixel = 0;
    bool topDown = false;
    bool rightToLeft = false;
    std::uint64_t pixelOffset = 0; // after the ID field and the colour map
};

TgaLayout layoutOf(const std::array<unsigned char, kTgaHeaderSize>& header)
{
    TgaLayout layout;
    const unsigned idLength = header[0];
    const unsigned colourMapType = header[1];
    const unsigned colourMapLength = readWord(&header[5]);
    const unsigned colourMapEntryBits = header[7];
    layout.width = readWord(&header[12]);
    layout.height = readWord(&header[14]);
    layout.depth = header[16];
    layout.bytesPerPixel = (layout.depth + 7) / 8;
    layout.rightToLeft = (header[17] & kDescriptorRightToLeft) != 0;
    layout.topDown = (header[17] & kDescriptorTopDown) != 0;
    // A true-colour picture may still carry a colour map; its pixels follow it.
    const std::uint64_t colourMapBytes = colourMapType != 0
        ? std::uint64_t{colourMapLength} * ((colourMapEntryBits + 7) / 8)
        : 0;
    layout.pixelOffset = kTgaHeaderSize + idLength + colourMapBytes;
    return layout;
}

std::array<unsigned char, kBmpHeaderSize> bmpHeader(std::uint32_t width, std::uint32_t height,
                                                    std::uint16_t bitCount, std::uint32_t pixelBytes)
{
    std::array<unsigned char, kBmpHeaderSize> header{};
    header[0] = 'B';
    header[1] = 'M';
    putDword(&header[2], pixelBytes + static_cast<std::uint32_t>(kBmpHeaderSize));
    putDword(&header[10], static_cast<std::uint32_t>(kBmpHeaderSize));
    putDword(&header[14], 40);
    putDword(&header[18], width);
    putDword(&header[22], height); // positive: rows from the bottom up
    putWord(&header[26], 1);
    putWord(&header[28], bitCount);
    // Compression, image size, resolutions and colour counts stay 0.
    return header;
}

// A name beside the twin that no other file has, so that the twin appears
// whole or not at all.
fs::path temporaryBeside(const fs::path& twin)
{
    static std::mt19937_64 generator{std::random_device{}()};
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp",
                  static_cast<unsigned long long>(generator()));
    fs::path temporary = twin;
    temporary += suffix;
    return temporary;
}

TgaConversion failed(const std::string& path, const std::string& reason)
{
    return {std::string(), path + ": " + reason};
}

// Writes the twin's rows from the open TGA into `out`, bottom row first.
// Returns an empty text on success, else the reason.
std::string copyRows(File& tga, std::FILE* out, const TgaLayout& layout,
                     const std::string& tgaPath, const std::string& twinPath)
{
    const std::size_t rowBytes = std::size_t{layout.width} * layout.bytesPerPixel;
    const std::size_t paddedRowBytes = (rowBytes + 3) / 4 * 4;
    std::vector<unsigned char> row(paddedRowBytes, 0);
    for (unsigned i = 0; i < layout.height; ++i) {
        // TGA rows are bottom-up unless the descriptor says otherwise; BMP
        // rows here always are.
        if (layout.topDown || i == 0) {
            const unsigned sourceRow = layout.topDown ? layout.height - 1 - i : i;
            if (!tga.seek(layout.pixelOffset + std::uint64_t{sourceRow} * rowBytes))
                return tgaPath + ": cannot read the pixels";
        }
        if (!readFully(tga, row.data(), rowBytes))
            return tgaPath + ": cannot read the pixels (file changed or unreadable)";
        if (layout.rightToLeft) {
            for (std::size_t left = 0, right = layout.width - 1; left < right; ++left, --right)
                std::swap_ranges(&row[left * layout.bytesPerPixel],
                                 &row[(left + 1) * layout.bytesPerPixel],
                                 &row[right * layout.bytesPerPixel]);
        }
        if (std::fwrite(row.data(), 1, paddedRowBytes, out) != paddedRowBytes)
            return twinPath + ": cannot write: " + errnoText(errno);
    }
    return {};
}

} // namespace

std::string bmpTwinPath(const std::string& tgaPath)
{
    // Step back over three UTF-8 characters (a continuation byte is 10xxxxxx).
    std::size_t cut = tgaPath.size();
    for (int characters = 0; characters < 3; ++characters) {
        if (cut == 0)
            return {};
        --cut;
        while (cut > 0 && (static_cast<unsigned char>(tgaPath[cut]) & 0xC0) == 0x80)
            --cut;
        if (isSeparator(tgaPath[cut]))
            return {};
    }
    return tgaPath.substr(0, cut) + "bmp";
}

TgaConversion convertTgaToBmp(const std::string& path)
{
    if (path.empty())
        return {};

    const fs::path tgaPath = pathFromUtf8(path);
    std::error_code statusError;
    const fs::file_status status = fs::status(tgaPath, statusError);
    if (status.type() == fs::file_type::not_found)
        return failed(path, "no such file");
    if (statusError)
        return failed(path, statusError.message());
    if (!fs::is_regular_file(status))
        return failed(path, "not an ordinary file");

    File tga(tgaPath, false);
    if (!tga.isOpen())
        return failed(path, errnoText(tga.openError()));
    const std::int64_t length = tga.length();
    if (length < 0)
        return failed(path, "cannot tell its length");

    std::array<unsigned char, kTgaHeaderSize> header{};
    if (static_cast<std::uint64_t>(length) < kTgaHeaderSize)
        return failed(path, "too short for a TGA header (" + std::to_string(length) + " bytes)");
    if (!readFully(tga, header.data(), header.size()))
        return failed(path, "cannot read the TGA header");

    const unsigned imageType = header[2];
    if (imageType != kTypeTrueColour)
        return {std::to_string(imageType), std::string()};

    const TgaLayout layout = layoutOf(header);
    if (layout.depth != 15 && layout.depth != 16 && layout.depth != 24 && layout.depth != 32)
        return failed(path, "unsupported pixel depth " + std::to_string(layout.depth));
    if (layout.width == 0 || layout.height == 0)
        return failed(path, "the picture has no pixels (" + std::to_string(layout.width) + " x "
                                + std::to_string(layout.height) + ")");

    // Every declared pixel must be in the file before anything is allocated
    // or written: a header may claim far more than the file holds.
    const std::uint64_t rowBytes = std::uint64_t{layout.width} * layout.bytesPerPixel;
    const std::uint64_t pixelBytes = rowBytes * layout.height;
    if (static_cast<std::uint64_t>(length) < layout.pixelOffset + pixelBytes)
        return failed(path, "too short for the " + std::to_string(layout.width) + " x "
                                + std::to_string(layout.height) + " pixels its header declares ("
                                + std::to_string(length) + " bytes)");
    const std::uint64_t bmpPixelBytes = (rowBytes + 3) / 4 * 4 * layout.height;
    if (bmpPixelBytes + kBmpHeaderSize > UINT32_MAX)
        return failed(path, "the picture is too large for a BMP file");

    const std::string twin = bmpTwinPath(path);
    if (twin.empty())
        return failed(path, "the name is too short to form the BMP twin's name");
    const fs::path twinPath = pathFromUtf8(twin);
    // A TGA already named *.bmp (or reached under that name) would otherwise
    // be replaced by its own twin.
    std::error_code sameError;
    if (fs::exists(twinPath, sameError) && fs::equivalent(tgaPath, twinPath, sameError))
        return failed(path, "the BMP twin " + twin + " would replace the file itself");

    fs::path temporary;
    std::FILE* rawOut = nullptr;
    std::unique_ptr<File> out;
    for (int attempt = 0; attempt < 8 && !rawOut; ++attempt) {
        temporary = temporaryBeside(twinPath);
        out = std::make_unique<File>(temporary, true);
        rawOut = out->get();
        if (!rawOut && out->openError() != EEXIST)
            break;
    }
    if (!rawOut)
        return failed(twin, "cannot create: " + errnoText(out->openError()));

    const std::uint16_t bitCount = layout.depth == 15 ? 16 : static_cast<std::uint16_t>(layout.depth);
    const auto head = bmpHeader(layout.width, layout.height, bitCount,
                                static_cast<std::uint32_t>(bmpPixelBytes));
    std::string problem;
    if (std::fwrite(head.data(), 1, head.size(), rawOut) != head.size())
        problem = twin + ": cannot write: " + errnoText(errno);
    if (problem.empty())
        problem = copyRows(tga, rawOut, layout, path, twin);
    if (!out->close() && problem.empty())
        problem = twin + ": cannot write: " + errnoText(errno);
    if (problem.empty()) {
        std::error_code renameError;
        fs::rename(temporary, twinPath, renameError);
        if (renameError)
            problem = twin + ": cannot write: " + renameError.message();
    }
    if (!problem.empty()) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return {std::string(), problem};
    }
    return {twin, std::string()};
}

std::string tgaToBmp(const std::string& path)
{
    return convertTgaToBmp(path).result;
}

} // namespace korvelin
