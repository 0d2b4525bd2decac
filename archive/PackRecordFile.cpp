#include "archive/PackRecordFile.h"

#include "archive/UserFolders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace korvelin {

namespace {

constexpr std::string_view kMagic = "korvelin pack records 1\n";

std::uint64_t fnv1a(std::string_view bytes)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::uint32_t checksum(std::string_view bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto chunk = static_cast<uInt>(std::min<std::size_t>(bytes.size() - at, 1u << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + at), chunk);
        at += chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

std::int64_t nanoseconds(const struct timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

void writeStamp(RecordWriter& out, const PackStamp& stamp)
{
    out.number(stamp.device);
    out.number(stamp.inode);
    out.number(stamp.size);
    out.number(static_cast<std::uint64_t>(stamp.modifiedNs));
    out.number(static_cast<std::uint64_t>(stamp.changedNs));
}

PackStamp readStamp(RecordReader& in)
{
    PackStamp stamp;
    stamp.device = in.number();
    stamp.inode = in.number();
    stamp.size = in.number();
    stamp.modifiedNs = static_cast<std::int64_t>(in.number());
    stamp.changedNs = static_cast<std::int64_t>(in.number());
    return stamp;
}

} // namespace

std::optional<PackStamp> packStampOf(const std::filesystem::path& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return PackStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                     static_cast<std::uint64_t>(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

std::filesystem::path userCacheFolder()
{
    // The base directory specification ignores a relative value.
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    if (cacheHome != nullptr && cacheHome[0] == '/')
        return std::filesystem::path(cacheHome) / "korvelin";
    return homeFolder() / ".cache" / "korvelin";
}

std::string_view programVersion()
{
    return KORVELIN_VERSION;
}

PackRecordFile::PackRecordFile(std::string_view kind, std::string key, std::filesystem::path folder)
    : m_folder(std::move(folder)), m_key(std::move(key))
{
    char name[32];
    std::snprintf(name, sizeof name, "-%016llx.cache", static_cast<unsigned long long>(fnv1a(m_key)));
    m_path = m_folder / (std::string(kind) + name);
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    m_settledBeforeNs = nanoseconds(now) - std::chrono::nanoseconds(kSettled).count();
}

void PackRecordFile::load()
{
    m_loaded.clear();
    std::ifstream file(m_path, std::ios::binary);
    if (!file)
        return;
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad() || bytes.size() < kMagic.size() + 4 || !bytes.starts_with(kMagic))
        return;
    const std::string_view body(bytes.data(), bytes.size() - 4);
    std::uint32_t stored = 0;
    for (int i = 0; i < 4; ++i)
        stored |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[bytes.size() - 4 + i])) << (8 * i);
    if (stored != checksum(body))
        return;
    RecordReader in(body.substr(kMagic.size()));
    if (in.text() != m_key)
        return;
    std::unordered_map<std::string, Record> loaded;
    const std::size_t count = in.count(48);
    for (std::size_t i = 0; i < count && in.ok(); ++i) {
        std::string name = in.text();
        Record record;
        record.stamp = readStamp(in);
        record.bytes = in.text();
        loaded.emplace(std::move(name), std::move(record));
    }
    if (in.ok() && in.atEnd())
        m_loaded = std::move(loaded);
}

const std::string* PackRecordFile::find(const std::string& name, const PackStamp& stamp) const
{
    const auto found = m_loaded.find(name);
    if (found == m_loaded.end() || !(found->second.stamp == stamp))
        return nullptr;
    return &found->second.bytes;
}

void PackRecordFile::keep(const std::string& name, const PackStamp& stamp, std::string record)
{
    if (stamp.changedNs >= m_settledBeforeNs || stamp.modifiedNs >= m_settledBeforeNs)
        return;
    const std::lock_guard<std::mutex> hold(m_lock);
    m_new[name] = Record{stamp, std::move(record)};
}

void PackRecordFile::keepFound(const std::string& name)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_foundAgain.push_back(name);
}

void PackRecordFile::save()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    if (m_new.empty() && m_foundAgain.size() == m_loaded.size())
        return; // every record was used again and none added
    RecordWriter out;
    out.text(m_key);
    out.number(m_new.size() + m_foundAgain.size());
    const auto write = [&](const std::string& name, const Record& record) {
        out.text(name);
        writeStamp(out, record.stamp);
        out.text(record.bytes);
    };
    for (const auto& [name, record] : m_new)
        write(name, record);
    for (const std::string& name : m_foundAgain)
        write(name, m_loaded.at(name));
    std::string bytes(kMagic);
    bytes += out.take();
    const std::uint32_t crc = checksum(bytes);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((crc >> (8 * i)) & 0xFF));

    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    std::string temporary = (m_folder / ".records-XXXXXX").string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t done = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (done <= 0)
            break;
        written += static_cast<std::size_t>(done);
    }
    const bool whole = written == bytes.size() && ::close(fd) == 0;
    if (!whole || std::rename(temporary.c_str(), m_path.c_str()) != 0)
        ::unlink(temporary.c_str());
}

void RecordWriter::number(std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        m_bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void RecordWriter::text(std::string_view value)
{
    number(value.size());
    m_bytes.append(value);
}

std::uint64_t RecordReader::number()
{
    if (!m_ok || m_bytes.size() - m_at < 8) {
        m_ok = false;
        return 0;
    }
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(m_bytes[m_at + i])) << (8 * i);
    m_at += 8;
    return value;
}

std::string RecordReader::text()
{
    const std::uint64_t size = number();
    if (!m_ok || size > m_bytes.size() - m_at) {
        m_ok = false;
        return {};
    }
    std::string value(m_bytes.substr(m_at, size));
    m_at += size;
    return value;
}

std::size_t RecordReader::count(std::size_t leastBytes)
{
    const std::uint64_t value = number();
    if (!m_ok || leastBytes == 0 || value > (m_bytes.size() - m_at) / leastBytes) {
        m_ok = false;
        return 0;
    }
    return static_cast<std::size_t>(value);
}

} // namespace korvelin
