#pragma once
// Fixtures for the archive tests: a scratch folder per test, archives built
// with libzip directly (so the adapter is not tested with itself), and a
// small reader of the raw zip layout to compare entries byte for byte.

#include "support/ScratchFolder.h"

#include "archive/zip/ZipArchive.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvelin::test {

namespace fs = std::filesystem;

using ScratchFolder = testsupport::ScratchFolder;

inline std::string readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Bytes that deflate cannot shrink, the same for the same seed.
inline std::string noiseBytes(std::size_t size, std::uint32_t seed = 1)
{
    std::string bytes(size, '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (char& c : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = static_cast<char>(state & 0xFF);
    }
    return bytes;
}

struct FixtureEntry {
    std::string name;             // raw bytes
    std::string data;
    bool stored = false;          // stored instead of deflated
    bool encrypted = false;       // AES-256 with the password "secret"
};

// Builds an archive with libzip, entries in the order given, names as raw
// bytes. Names that libzip refuses fail the test.
inline void buildZip(const fs::path& file, const std::vector<FixtureEntry>& entries)
{
    std::error_code ignored;
    fs::remove(file, ignored);
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    ASSERT_NE(archive, nullptr) << "zip_open error " << error;
    for (const FixtureEntry& entry : entries) {
        zip_source_t* source = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
        ASSERT_NE(source, nullptr);
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_CP437);
        ASSERT_GE(index, 0) << zip_strerror(archive) << " for " << entry.name;
        const auto at = static_cast<zip_uint64_t>(index);
        if (entry.stored) {
            ASSERT_EQ(zip_set_file_compression(archive, at, ZIP_CM_STORE, 0), 0);
        }
        if (entry.encrypted) {
            ASSERT_EQ(zip_file_set_encryption(archive, at, ZIP_EM_AES_256, "secret"), 0);
        }
    }
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

// One entry as the raw file holds it.
struct RawEntry {
    std::string name;
    std::string localRecord;   // local header, name, extra field and compressed data
    std::string centralRecord; // the central directory header without its offset field
};

inline std::uint32_t le16(const std::string& b, std::size_t at)
{
    return static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8);
}
inline std::uint32_t le32(const std::string& b, std::size_t at)
{
    return le16(b, at) | (le16(b, at + 2) << 16);
}

// The entries of a plain (not Zip64) archive, by name, read from its bytes.
inline std::map<std::string, RawEntry> rawEntries(const fs::path& file)
{
    const std::string b = readBytes(file);
    std::map<std::string, RawEntry> entries;
    std::size_t end = std::string::npos;
    for (std::size_t at = b.size() >= 22 ? b.size() - 22 : 0;; --at) {
        if (le32(b, at) == 0x06054b50) {
            end = at;
            break;
        }
        if (at == 0)
            break;
    }
    if (end == std::string::npos) {
        ADD_FAILURE() << "no end of central directory in " << file;
        return entries;
    }
    const std::size_t count = le16(b, end + 10);
    std::size_t at = le32(b, end + 16);
    for (std::size_t i = 0; i < count; ++i) {
        if (le32(b, at) != 0x02014b50) {
            ADD_FAILURE() << "bad central header in " << file;
            return entries;
        }
        const std::size_t nameLength = le16(b, at + 28);
        const std::size_t extraLength = le16(b, at + 30);
        const std::size_t commentLength = le16(b, at + 32);
        const std::size_t compressed = le32(b, at + 20);
        const std::size_t local = le32(b, at + 42);
        RawEntry entry;
        entry.name = b.substr(at + 46, nameLength);
        const std::string central = b.substr(at, 46 + nameLength + extraLength + commentLength);
        entry.centralRecord = central.substr(0, 42) + central.substr(46);
        const std::size_t localLength =
            30 + le16(b, local + 26) + le16(b, local + 28) + compressed;
        entry.localRecord = b.substr(local, localLength);
        entries[entry.name] = entry;
        at += central.size();
    }
    return entries;
}

// Every entry of `before` except `changed` is still in `after` with its raw
// records byte for byte (data, compression, dates, checksum).
inline void expectUntouched(const std::map<std::string, RawEntry>& before, const fs::path& after,
                     const std::vector<std::string>& changed)
{
    const auto now = rawEntries(after);
    for (const auto& [name, entry] : before) {
        if (std::find(changed.begin(), changed.end(), name) != changed.end())
            continue;
        const auto found = now.find(name);
        ASSERT_NE(found, now.end()) << name << " is gone";
        EXPECT_EQ(found->second.localRecord, entry.localRecord) << name;
        EXPECT_EQ(found->second.centralRecord, entry.centralRecord) << name;
    }
}

// Names of the files in `folder` other than `keep`, e.g. temporary files
// left beside an archive.
inline std::vector<std::string> otherFiles(const fs::path& folder, const std::vector<std::string>& keep)
{
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) {
        const std::string name = item.path().filename().string();
        if (std::find(keep.begin(), keep.end(), name) == keep.end())
            names.push_back(name);
    }
    return names;
}

// Entry names of an archive through libzip, raw, in order.
inline std::vector<std::string> zipNames(const fs::path& file)
{
    std::vector<std::string> names;
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) {
        ADD_FAILURE() << "cannot open " << file << ": error " << error;
        return names;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
        names.emplace_back(zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW));
    zip_discard(archive);
    return names;
}

// An entry's uncompressed data through libzip.
inline std::string zipData(const fs::path& file, const std::string& name)
{
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr) {
        ADD_FAILURE() << "cannot open " << file << ": error " << error;
        return {};
    }
    std::string data;
    zip_int64_t index = -1;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0) && index < 0; ++i) {
        if (name == zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW))
            index = i;
    }
    if (index < 0) {
        ADD_FAILURE() << "no entry " << name;
    } else if (zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0)) {
        char buffer[4096];
        zip_int64_t got = 0;
        while ((got = zip_fread(entry, buffer, sizeof buffer)) > 0)
            data.append(buffer, static_cast<std::size_t>(got));
        EXPECT_EQ(got, 0) << "damaged entry " << name;
        zip_fclose(entry);
    }
    zip_discard(archive);
    return data;
}

// Sets or clears an inode flag (immutable, append-only); false when the
// file system or the user's rights do not allow it.
inline bool setInodeFlag(const fs::path& path, int flag, bool on)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | flag) : (flags & ~flag);
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
}

class InodeFlagGuard {
public:
    InodeFlagGuard(fs::path path, int flag) : m_path(std::move(path)), m_flag(flag)
    {
        m_set = setInodeFlag(m_path, m_flag, true);
    }
    ~InodeFlagGuard()
    {
        if (m_set)
            setInodeFlag(m_path, m_flag, false);
    }
    bool set() const { return m_set; }

private:
    fs::path m_path;
    int m_flag;
    bool m_set = false;
};

// Holds the file open for reading, as a running game holds its packs: a
// commit then writes a new archive instead of changing this one in place.
class OpenElsewhere {
public:
    explicit OpenElsewhere(const fs::path& file) : m_fd(open(file.c_str(), O_RDONLY | O_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0);
    }
    ~OpenElsewhere() { close(m_fd); }
    OpenElsewhere(const OpenElsewhere&) = delete;
    OpenElsewhere& operator=(const OpenElsewhere&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Replaces every occurrence of `from` in the file by `to` (same length):
// lets a test give two entries one name, which no zip library writes.
inline void patchBytes(const fs::path& file, const std::string& from, const std::string& to)
{
    std::string bytes = readBytes(file);
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1))
        bytes.replace(at, from.size(), to);
    writeBytes(file, bytes);
}

// The fingerprint a load of the archive records, for a ZipUpdate.
inline FileFingerprint loadedFingerprint(const fs::path& file)
{
    ZipArchive archive;
    EXPECT_TRUE(archive.open(file));
    return archive.fingerprint();
}

// Little-endian fields for archives written by hand.
inline void put16(std::string& b, std::uint32_t value)
{
    b.push_back(static_cast<char>(value & 0xFF));
    b.push_back(static_cast<char>((value >> 8) & 0xFF));
}
inline void put32(std::string& b, std::uint32_t value)
{
    put16(b, value & 0xFFFF);
    put16(b, value >> 16);
}
inline void put64(std::string& b, std::uint64_t value)
{
    put32(b, static_cast<std::uint32_t>(value & 0xFFFFFFFFu));
    put32(b, static_cast<std::uint32_t>(value >> 32));
}

inline std::uint32_t crc32Of(const std::string& data)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : data) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A Zip64 archive of stored entries, written by hand: every size and offset
// lives in the Zip64 extra fields and the Zip64 end records.
inline void buildZip64(const fs::path& file, const std::vector<FixtureEntry>& entries)
{
    std::string out, central;
    for (const FixtureEntry& entry : entries) {
        const std::uint64_t offset = out.size();
        const std::uint32_t crc = crc32Of(entry.data);
        put32(out, 0x04034b50);
        put16(out, 45); put16(out, 0); put16(out, 0); put16(out, 0); put16(out, 0x21);
        put32(out, crc); put32(out, 0xFFFFFFFFu); put32(out, 0xFFFFFFFFu);
        put16(out, static_cast<std::uint32_t>(entry.name.size())); put16(out, 20);
        out += entry.name;
        put16(out, 0x0001); put16(out, 16); put64(out, entry.data.size()); put64(out, entry.data.size());
        out += entry.data;

        put32(central, 0x02014b50);
        put16(central, 45); put16(central, 45); put16(central, 0); put16(central, 0);
        put16(central, 0); put16(central, 0x21);
        put32(central, crc); put32(central, 0xFFFFFFFFu); put32(central, 0xFFFFFFFFu);
        put16(central, static_cast<std::uint32_t>(entry.name.size())); put16(central, 28); put16(central, 0);
        put16(central, 0); put16(central, 0); put32(central, 0); put32(central, 0xFFFFFFFFu);
        central += entry.name;
        put16(central, 0x0001); put16(central, 24);
        put64(central, entry.data.size()); put64(central, entry.data.size()); put64(central, offset);
    }
    const std::uint64_t centralOffset = out.size();
    out += central;
    const std::uint64_t endOffset = out.size();
    put32(out, 0x06064b50); put64(out, 44); put16(out, 45); put16(out, 45); put32(out, 0); put32(out, 0);
    put64(out, entries.size()); put64(out, entries.size()); put64(out, central.size()); put64(out, centralOffset);
    put32(out, 0x07064b50); put32(out, 0); put64(out, endOffset); put32(out, 1);
    put32(out, 0x06054b50); put16(out, 0); put16(out, 0); put16(out, 0xFFFF); put16(out, 0xFFFF);
    put32(out, 0xFFFFFFFFu); put32(out, 0xFFFFFFFFu); put16(out, 0);
    writeBytes(file, out);
}

} // namespace korvelin::test
