#include "archive/BspMapName.h"

#include "files/Text.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace korvelin {

namespace {

constexpr std::size_t kLumpCount = 17;
constexpr std::size_t kHeaderSize = 8 + kLumpCount * 8; // magic, version, lump table
constexpr std::size_t kChunkSize = 64 * 1024;           // the one buffer the stream passes through

std::uint32_t readDword(const char* bytes)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

// Reads until `size` bytes or the end of the stream; returns how many came.
std::size_t readUpTo(const ByteReader& read, char* buffer, std::size_t size)
{
    std::size_t got = 0;
    while (got < size) {
        const std::size_t count = read(buffer + got, size - got);
        if (count == 0 || count > size - got)
            break;
        got += count;
    }
    return got;
}

bool skip(const ByteReader& read, std::vector<char>& chunk, std::uint64_t count)
{
    while (count > 0) {
        const auto step = static_cast<std::size_t>(std::min<std::uint64_t>(count, chunk.size()));
        if (readUpTo(read, chunk.data(), step) != step)
            return false;
        count -= step;
    }
    return true;
}

// The text of the first entity, from the start of the lump up to and with
// its closing brace; nothing when the lump, the stream or the size limit ends
// first. A brace inside a quoted value does not close the entity.
std::optional<std::string> readFirstEntity(const ByteReader& read, std::vector<char>& chunk,
                                           std::uint64_t lumpLength)
{
    std::string entity;
    bool inQuotes = false;
    std::uint64_t left = lumpLength;
    while (left > 0) {
        // Each piece is scanned as it comes, so the stream is not read on
        // past the entity's end to fill the buffer.
        const auto step = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
        const std::size_t got = read(chunk.data(), step);
        if (got == 0 || got > step)
            return std::nullopt;
        left -= got;
        for (std::size_t i = 0; i < got; ++i) {
            const char c = chunk[i];
            if (c == '\0') // the entity text ends at the first NUL
                return std::nullopt;
            if (entity.size() == kBspFirstEntityLimit)
                return std::nullopt;
            entity.push_back(c);
            if (c == '"')
                inQuotes = !inQuotes;
            else if (c == '}' && !inQuotes)
                return entity;
        }
    }
    return std::nullopt;
}

bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

// Reads one entity "{ "key" "value" ... }" and returns the first "message"
// value: empty when there is none, nothing when the text is malformed.
class EntityParser {
public:
    explicit EntityParser(std::string_view text)
        : text_(text)
    {
    }

    std::optional<std::string> message()
    {
        skipBlanks();
        if (atEnd() || text_[pos_] != '{')
            return std::nullopt;
        ++pos_;
        std::optional<std::string_view> found;
        for (;;) {
            skipBlanks();
            if (atEnd())
                return std::nullopt;
            if (text_[pos_] == '}')
                break;
            const auto key = token();
            skipBlanks();
            if (!key || atEnd() || text_[pos_] == '}')
                return std::nullopt; // a key without a value
            const auto value = token();
            if (!value)
                return std::nullopt;
            if (!found && equalsNoCase(*key, "message"))
                found = value;
        }
        return found ? std::string(*found) : std::string();
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }

    void skipBlanks()
    {
        while (!atEnd() && isBlank(text_[pos_]))
            ++pos_;
    }

    // A quoted string (the quotes not part of it; no escapes) or a bare word.
    std::optional<std::string_view> token()
    {
        if (text_[pos_] == '"') {
            const std::size_t close = text_.find('"', pos_ + 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            const std::string_view quoted = text_.substr(pos_ + 1, close - pos_ - 1);
            pos_ = close + 1;
            return quoted;
        }
        const std::size_t start = pos_;
        while (!atEnd() && !isBlank(text_[pos_]) && text_[pos_] != '"' && text_[pos_] != '{'
               && text_[pos_] != '}')
            ++pos_;
        if (pos_ == start)
            return std::nullopt; // a stray brace
        return text_.substr(start, pos_ - start);
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

} // namespace

std::string bspMapName(const ByteReader& read, std::uint64_t totalSize)
{
    if (!read || totalSize < kHeaderSize)
        return {};
    std::array<char, kHeaderSize> header{};
    if (readUpTo(read, header.data(), header.size()) != header.size())
        return {};
    if (std::string_view(header.data(), 4) != "IBSP")
        return {};
    const std::uint32_t version = readDword(&header[4]);
    if (version != 46 && version != 47)
        return {};

    // Lump 0 holds the entities. Offsets and lengths are signed in the file.
    const std::uint64_t offset = readDword(&header[8]);
    const std::uint64_t length = readDword(&header[12]);
    constexpr std::uint64_t kSignedMax = 0x7FFFFFFF;
    if (offset > kSignedMax || length > kSignedMax)
        return {};
    if (offset < kHeaderSize || length == 0 || offset > totalSize || length > totalSize - offset)
        return {};

    std::vector<char> chunk(kChunkSize);
    if (!skip(read, chunk, offset - kHeaderSize))
        return {};
    const auto entity = readFirstEntity(read, chunk, length);
    if (!entity)
        return {};
    const auto message = EntityParser(*entity).message();
    return message ? utf8FromLatin1(*message) : std::string();
}

std::string bspMapName(std::string_view data)
{
    std::size_t position = 0;
    const ByteReader read = [&](char* buffer, std::size_t capacity) {
        const std::size_t count = std::min(capacity, data.size() - position);
        std::copy_n(data.data() + position, count, buffer);
        position += count;
        return count;
    };
    return bspMapName(read, data.size());
}

} // namespace korvelin
