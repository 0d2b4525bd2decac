#pragma once
// What Korvelin read from each pack of a folder, kept between runs in the
// user's cache folder, so that a second look at a folder where nothing
// changed reads no pack again. A record counts only for the very file it was
// made from: device, inode, size, modification time and change time (which
// no user can set back: any write, rename or time change moves it) must all
// be the same. A pack changed in the second before its record would be made
// gets none, since a change within the file system's clock tick could leave
// every one of those the same. Everything else a record depends on (the
// program's version, the options) is the file's key: a file of another key
// is read as empty. A damaged, missing or unreadable file is read as empty
// too, and one that cannot be written is left as it was: the cache never
// fails a run.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvelin {

struct PackStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    friend bool operator==(const PackStamp&, const PackStamp&) = default;
};

// The stamp of the file at `path` (links followed); none when it cannot be read.
std::optional<PackStamp> packStampOf(const std::filesystem::path& path);
// The same for a file open as `fd`.
std::optional<PackStamp> packStampOf(int fd);

// "$XDG_CACHE_HOME/korvelin" when XDG_CACHE_HOME is set to an absolute
// path, else "<home folder>/.cache/korvelin". The folder is not made.
std::filesystem::path userCacheFolder();

// The program's version, for the keys of cache files.
std::string_view programVersion();

class PackRecordFile {
public:
    // How long after its last change a pack may get a record.
    static constexpr std::chrono::seconds kSettled{1};

    // The file `<kind>-<hash of key>.cache` in `folder`.
    PackRecordFile(std::string_view kind, std::string key, std::filesystem::path folder = userCacheFolder());

    // Reads the file when it is no larger than `packs` records of at most
    // `recordBytes` each make it, with their names and stamps (the packs of
    // the folder read: no file of theirs needs more). Anything wrong with it,
    // a larger file, or a name that is no regular file itself (a link, a
    // named pipe, a device) leaves no record; it is never waited on.
    void load(std::size_t packs, std::uint64_t recordBytes);
    // The record kept for the pack named `name` when it was made from the
    // file `stamp` describes; null otherwise. Safe from many threads at once
    // (with keep()).
    std::optional<std::string_view> find(const std::string& name, const PackStamp& stamp) const;
    // Keeps `record` for the pack; a record found is kept again by keepFound.
    void keep(const std::string& name, const PackStamp& stamp, std::string record);
    void keepFound(const std::string& name);
    // Writes the records kept in this run, when they differ from those
    // loaded, through a new file renamed over the name: whatever had it (a
    // link, a named pipe) is replaced, never written through. Failures are
    // ignored.
    void save();

    const std::filesystem::path& path() const { return m_path; }

private:
    struct Record {
        Record(const PackStamp& stamp, std::string_view bytes) : stamp(stamp), bytes(bytes) {}
        PackStamp stamp;
        std::string_view bytes; // in m_buffer
        // Kept again by keepFound; set from many threads, read by save().
        std::atomic<bool> foundAgain{false};
    };
    struct NewRecord {
        PackStamp stamp;
        std::string bytes;
    };

    std::filesystem::path m_folder;
    std::filesystem::path m_path;
    std::string m_key;
    std::unique_ptr<char[]> m_buffer; // the file as loaded
    std::unordered_map<std::string_view, Record> m_loaded;
    mutable std::mutex m_lock;
    std::unordered_map<std::string, NewRecord> m_new;
    std::int64_t m_settledBeforeNs = 0; // packs changed since get no record
};

// Little-endian bytes of numbers and strings, for records.
class RecordWriter {
public:
    void number(std::uint64_t value);
    void text(std::string_view value);
    void flag(bool value) { number(value ? 1 : 0); }
    std::string take() { return std::move(m_bytes); }

private:
    std::string m_bytes;
};

// Reads what a RecordWriter wrote; once anything is out of place, ok()
// stays false and every read gives zero or empty.
class RecordReader {
public:
    explicit RecordReader(std::string_view bytes) : m_bytes(bytes) {}
    std::uint64_t number();
    std::string text();
    std::string_view textView(); // into the bytes read
    bool flag() { return number() != 0; }
    // A count of items of at least `leastBytes` each: no more than the bytes
    // left could hold. (A number or an empty text takes one byte.)
    std::size_t count(std::size_t leastBytes = 1);
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_at == m_bytes.size(); }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
    bool m_ok = true;
};

} // namespace korvelin
