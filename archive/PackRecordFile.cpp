/*
 * Caches a record for each pack in one file under the user cache, named by a kind and a hash of
 * the key. The file holds a magic line, the key, a count, then each pack's name, stamp and record
 * bytes, and ends with a four-byte little-endian CRC-32 of everything before it. load checks all
 * of this and keeps the bytes, pointing records into them. find gives a record only while the
 * pack's stamp is unchanged. keep adds records, from several threads under a lock, and keepFound
 * marks loaded records as used. save then rewrites the file with just those two sets, through a
 * temporary file and a rename.
 */
#include "archive/PackRecordFile.h"

#include "files/KeptFile.h"
#include "files/UserFolders.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace korvelin {

namespace {

constexpr std::string_view kMagic = "korvelin pack records 2\n";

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
    // zlib's crc32 takes a uInt length, so larger views go through it in chunks of 2^30 bytes.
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
    // For example, 2 s and 5 ns gives 2000000005.
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

void writeStamp(RecordWriter& out, const PackStamp& stamp)
{
    out.number(stamp.device);
    out.number(stamp.inode);
    out.number(stamp.size);
    // Signed times are stored as their unsigned bits, and readStamp casts them back.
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

// What the file adds to each record: the pack's file name (NAME_MAX bytes,
// each at most 4 once in UTF-8) and the record's length, and the stamp's
// five numbers, a number taking 10 bytes at most.
constexpr std::uint64_t kMostRecordFraming = 10 + 4 * NAME_MAX + 10 + 5 * 10;

// The largest file `packs` records of `recordBytes` make with the key.
std::uint64_t mostFileBytes(std::string_view key, std::size_t packs, std::uint64_t recordBytes)
{
    // This is the size limit given to readKeptFile. It stays at the maximum instead of wrapping
    // when packs times perRecord would pass it.
    constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t head = kMagic.size() + 10 + key.size() + 10 + 4; // the key, the count, the check sum
    // min keeps recordBytes plus the framing from overflowing.
    const std::uint64_t perRecord = std::min(recordBytes, kMost - kMostRecordFraming) + kMostRecordFraming;
    if (packs > (kMost - head) / perRecord)
        return kMost;
    return head + packs * perRecord;
}

PackStamp stampOf(const struct stat& st)
{
    return PackStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                     static_cast<std::uint64_t>(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

} // namespace

std::optional<PackStamp> packStampOf(const std::filesystem::path& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return stampOf(st);
}

std::optional<PackStamp> packStampOf(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return stampOf(st);
}

std::filesystem::path userCacheFolder()
{
    // The XDG base directories ignore a relative value.
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    // An unset or relative XDG_CACHE_HOME falls back to ~/.cache.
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
    // The file name is 16 hex digits of the key's hash. A file written for another key under the
    // same name is turned away by load's key check.
    std::snprintf(name, sizeof name, "-%016llx.cache", static_cast<unsigned long long>(fnv1a(m_key)));
    m_path = m_folder / (std::string(kind) + name);
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    // keep records no pack whose modified or changed time is at or after this moment, kSettled
    // before construction.
    m_settledBeforeNs = nanoseconds(now) - std::chrono::nanoseconds(kSettled).count();
}

void PackRecordFile::load(std::size_t packs, std::uint64_t recordBytes)
{
    // These are cleared first, so any early return leaves nothing loaded.
    m_loaded.clear();
    m_buffer.reset();
    // A cache of thousands of packs is read on every look at the folder: its
    // bytes are kept as read, and the records point into them.
    KeptBytes file = readKeptFile(m_path, mostFileBytes(m_key, packs, recordBytes));
    const std::string_view bytes = file.view();
    if (bytes.size() < kMagic.size() + 4 || !bytes.starts_with(kMagic))
        return;
    // The stored sum covers every byte before it, magic included, just as save takes it.
    const std::string_view body = bytes.substr(0, bytes.size() - 4);
    std::uint32_t stored = 0;
    for (int i = 0; i < 4; ++i)
        stored |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[bytes.size() - 4 + i])) << (8 * i);
    if (stored != checksum(body))
        return;
    RecordReader in(body.substr(kMagic.size()));
    std::unordered_map<std::string_view, Record> loaded;
    // A file for another key loads nothing.
    if (in.textView() != m_key)
        return;
    // Each entry takes at least 7 bytes: a name length, five stamp numbers and a record length,
    // each at least one byte. So a count above what is left divided by 7 fails before reserve.
    const std::size_t count = in.count(7); // a name, a stamp, a record
    loaded.reserve(count);
    for (std::size_t i = 0; i < count && in.ok(); ++i) {
        const std::string_view name = in.textView();
        const PackStamp stamp = readStamp(in);
        // Of two entries with the same name, try_emplace keeps the first. The name and record are
        // views into the file's bytes.
        loaded.try_emplace(name, stamp, in.textView());
    }
    // The file is taken only when fully read with no bytes left over. The buffer is kept with it,
    // since the loaded views point into it.
    if (in.ok() && in.atEnd()) {
        m_buffer = std::move(file.data);
        m_loaded = std::move(loaded);
    }
}

std::optional<std::string_view> PackRecordFile::find(const std::string& name, const PackStamp& stamp) const
{
    const auto found = m_loaded.find(name);
    // Every stamp field must match: device, inode, size and both times.
    if (found == m_loaded.end() || !(found->second.stamp == stamp))
        return std::nullopt;
    return found->second.bytes;
}

void PackRecordFile::keep(const std::string& name, const PackStamp& stamp, std::string record)
{
    // A pack touched too recently is not kept. A later keep of the same name replaces the earlier
    // record.
    if (stamp.changedNs >= m_settledBeforeNs || stamp.modifiedNs >= m_settledBeforeNs)
        return;
    const std::lock_guard<std::mutex> hold(m_lock);
    m_new[name] = NewRecord{stamp, std::move(record)};
}

void PackRecordFile::keepFound(const std::string& name)
{
    const auto found = m_loaded.find(name);
    // The store is relaxed and atomic, so several threads may mark records while the map itself
    // stays unchanged.
    if (found != m_loaded.end())
        found->second.foundAgain.store(true, std::memory_order_relaxed);
}

void PackRecordFile::save()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    std::vector<const std::pair<const std::string_view, Record>*> foundAgain;
    for (const auto& loaded : m_loaded) {
        if (loaded.second.foundAgain.load(std::memory_order_relaxed))
            foundAgain.push_back(&loaded);
    }
    // The file already holds exactly these records, so there is nothing to write.
    if (m_new.empty() && foundAgain.size() == m_loaded.size())
        return; // every record was used again and none added
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    std::string temporary = (m_folder / ".records-XXXXXX").string();
    // The temporary file lies in the same folder, so the rename replaces the cache in one step. On
    // a failed write or close the temporary file is unlinked and the old cache stays.
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return;
    // Written record by record through a small buffer, the check sum taken
    // as it goes: the records are not copied whole once more.
    bool whole = true;
    uLong crc = crc32(0L, Z_NULL, 0);
    std::string pending(kMagic);
    const auto flush = [&](bool last) {
        // Bytes gather in pending up to 1 MiB before a write. After one failed write, nothing more
        // is written or summed.
        if (!whole || (!last && pending.size() < (1u << 20)))
            return;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(pending.data()), static_cast<uInt>(pending.size()));
        if (last) {
            const auto sum = static_cast<std::uint32_t>(crc);
            for (int i = 0; i < 4; ++i)
                pending.push_back(static_cast<char>((sum >> (8 * i)) & 0xFF));
        }
        std::size_t written = 0;
        while (written < pending.size()) {
            const ssize_t done = ::write(fd, pending.data() + written, pending.size() - written);
            if (done <= 0) {
                whole = false;
                return;
            }
            written += static_cast<std::size_t>(done);
        }
        pending.clear();
    };
    const auto write = [&](std::string_view name, const PackStamp& stamp, std::string_view record) {
        RecordWriter out;
        out.text(name);
        writeStamp(out, stamp);
        out.number(record.size());
        pending += out.take();
        pending += record;
        flush(false);
    };
    {
        RecordWriter head;
        head.text(m_key);
        head.number(m_new.size() + foundAgain.size());
        pending += head.take();
    }
    // New records go first. Since load keeps the first of a name, a new record wins over an old
    // one of that name.
    for (const auto& [name, record] : m_new)
        write(name, record.stamp, record.bytes);
    for (const auto* found : foundAgain)
        write(found->first, found->second.stamp, found->second.bytes);
    flush(true);
    whole = ::close(fd) == 0 && whole;
    if (!whole || std::rename(temporary.c_str(), m_path.c_str()) != 0)
        ::unlink(temporary.c_str());
}

// Seven bits a byte, the lowest first, the top bit set on every byte but
// the last: most numbers of a record (counts, sizes, kinds) take one byte,
// and the file read on every look at a folder is half the size.
void RecordWriter::number(std::uint64_t value)
{
    // For example, 300 is written as 0xAC 0x02.
    while (value >= 0x80) {
        m_bytes.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    m_bytes.push_back(static_cast<char>(value));
}

void RecordWriter::text(std::string_view value)
{
    number(value.size());
    m_bytes.append(value);
}

std::uint64_t RecordReader::number()
{
    std::uint64_t value = 0;
    // shift < 64 allows ten bytes at most.
    for (unsigned shift = 0; m_ok && m_at < m_bytes.size() && shift < 64; shift += 7) {
        const auto byte = static_cast<unsigned char>(m_bytes[m_at++]);
        // The tenth byte holds the 64th bit alone.
        if (shift == 63 && byte > 1)
            break;
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            return value;
    }
    // Running out of bytes, an earlier failure, too many bytes, or a tenth byte holding more than
    // one bit all end here. m_ok stays false, so every later read gives 0 or empty.
    m_ok = false;
    return 0;
}

std::string RecordReader::text()
{
    return std::string(textView());
}

std::string_view RecordReader::textView()
{
    const std::uint64_t size = number();
    // The size is compared with the bytes left, not added to m_at, so it cannot overflow.
    if (!m_ok || size > m_bytes.size() - m_at) {
        m_ok = false;
        return {};
    }
    const std::string_view value = m_bytes.substr(m_at, size);
    m_at += size;
    return value;
}

std::size_t RecordReader::count(std::size_t leastBytes)
{
    const std::uint64_t value = number();
    // Dividing the bytes left, instead of multiplying value by leastBytes, avoids overflow.
    if (!m_ok || leastBytes == 0 || value > (m_bytes.size() - m_at) / leastBytes) {
        m_ok = false;
        return 0;
    }
    return static_cast<std::size_t>(value);
}

} // namespace korvelin
