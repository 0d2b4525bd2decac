#include "archive/zip/ZipInPlaceCommit.h"

#include "archive/zip/ZipReasons.h"
#include "archive/zip/LeasedFile.h"
#include "archive/zip/ZipRecords.h"
#include "files/Result.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <numeric>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvelin {

namespace {

using namespace zip_format;

// Zip readers (the game's among them) look for the end record among the last
// 65535 bytes of the file; the old one must stay there while the new tail is
// appended. The margin covers readers that count the record's own bytes.
constexpr std::uint64_t kReaderWindow = 65535 - 1024;
// The end record with its comment is written within one sector.
constexpr std::uint64_t kSector = 512;
// A file to add larger than this makes a tail that cannot fit the window.
constexpr std::uint64_t kLargestFileToAdd = 4 * 1024 * 1024;
// Space left unused by removed entries before the kept ones end: beyond this
// (and beyond 1/32 of the archive) a rewrite, which leaves none, is chosen.
constexpr std::uint64_t kTolerableUnused = 1024 * 1024;

// Where a commit stops short of done, in the shape it reports: declined,
// with why not (the caller writes a new archive instead), or failed.
InPlaceCommit declined(std::string why)
{
    InPlaceCommit result;
    result.state = InPlaceCommit::State::Declined;
    result.outcome = FileOutcome::failure(FileProblem::Unsupported, std::move(why));
    return result;
}

InPlaceCommit failed(FileOutcome outcome)
{
    InPlaceCommit result;
    result.state = InPlaceCommit::State::Failed;
    result.outcome = std::move(outcome);
    return result;
}

InPlaceCommit changedOnDisk()
{
    return failed(FileOutcome::failure(FileProblem::ChangedOnDisk, engine_reason::kChangedOnDisk));
}

// What a step of the commit came to: its value, or where the commit stops
// (declined or failed) when it cannot go on. Step<> only checks.
template <typename T = std::monostate>
using Step = Result<T, InPlaceCommit>;

// All `length` bytes at `offset`; false on an error or the end of the file.
bool readFully(int fd, char* data, std::size_t length, std::uint64_t offset)
{
    std::size_t got = 0;
    int error = 0;
    return readUpTo(fd, data, length, offset, got, error) && got == length;
}

bool flush(int fd, int& error)
{
    if (fdatasync(fd) == 0)
        return true;
    error = errno;
    return false;
}

struct EndRecord {
    std::uint64_t position = 0;
    std::uint32_t entries = 0;
    std::uint64_t directoryOffset = 0;
    std::uint64_t directorySize = 0;
    std::string comment;
};

// The old end record; declined unless it is the one end record in sight, at
// the very end, of a plain archive that starts the file.
Step<EndRecord> readEndRecord(int fd, std::uint64_t fileSize)
{
    const std::uint64_t span = std::min<std::uint64_t>(fileSize, kEndSize + 0xFFFF);
    std::string tail(span, '\0');
    if (span < kEndSize || !readFully(fd, tail.data(), tail.size(), fileSize - span))
        return declined("the archive's end cannot be read");
    // Only one end record may be in sight: where there are more, readers
    // may differ on which one is the archive's, and the commit must build on
    // the directory Korvelin read.
    const std::string_view endSignature("PK\x05\x06", 4);
    const std::size_t first = tail.find(endSignature);
    if (first == std::string::npos || tail.find(endSignature, first + 1) != std::string::npos)
        return declined(first == std::string::npos ? "no end record" : "more than one end record near the end");
    // The record whose comment ends exactly at the end of the file.
    for (std::size_t at = span - kEndSize + 1; at-- > 0;) {
        if (get32(tail, at) != kEndSignature || at + kEndSize + get16(tail, at + 20) != span)
            continue;
        EndRecord end;
        end.position = fileSize - span + at;
        if (get16(tail, at + 4) != 0 || get16(tail, at + 6) != 0
            || get16(tail, at + 8) != get16(tail, at + 10))
            return declined("a multi-part archive");
        end.entries = get16(tail, at + 10);
        end.directorySize = get32(tail, at + 12);
        end.directoryOffset = get32(tail, at + 16);
        end.comment.assign(tail, at + kEndSize, get16(tail, at + 20));
        if (end.entries == kNoValue16 || end.directorySize == kNoValue32
            || end.directoryOffset == kNoValue32
            || (at >= 20 && get32(tail, at - 20) == 0x07064b50))
            return declined("a Zip64 archive");
        if (end.directoryOffset + end.directorySize != end.position)
            return declined("bytes between the directory and the end record, or before the archive");
        if (kEndSize + end.comment.size() > kSector)
            return declined("an archive comment too long to write in one sector");
        return end;
    }
    return declined("no end record at the end of the file");
}

// The old directory's records; declined for one the commit cannot keep as
// it is.
Step<std::vector<DirectoryRecord>> parseDirectory(std::string_view directory, const EndRecord& end)
{
    std::vector<DirectoryRecord> entries;
    std::size_t at = 0;
    for (std::uint32_t i = 0; i < end.entries; ++i) {
        if (at + kCentralHeaderSize > directory.size() || get32(directory, at) != kCentralSignature)
            return declined("a damaged directory");
        const std::size_t nameLength = get16(directory, at + 28);
        const std::size_t extraLength = get16(directory, at + 30);
        const std::size_t commentLength = get16(directory, at + 32);
        const std::size_t length = kCentralHeaderSize + nameLength + extraLength + commentLength;
        if (at + length > directory.size())
            return declined("a damaged directory");
        DirectoryRecord entry;
        entry.record.assign(directory.substr(at, length));
        entry.name.assign(directory.substr(at + kCentralHeaderSize, nameLength));
        entry.flags = get16(directory, at + 8);
        entry.compressedSize = get32(directory, at + 20);
        entry.localOffset = get32(directory, at + 42);
        entry.madeBy = get16(directory, at + 4);
        entry.internalAttributes = get16(directory, at + 36);
        entry.externalAttributes = get32(directory, at + 38);
        entry.comment = entry.record.substr(kCentralHeaderSize + nameLength + extraLength);
        if (entry.compressedSize == kNoValue32 || get32(directory, at + 24) == kNoValue32
            || entry.localOffset == kNoValue32 || get16(directory, at + 34) != 0)
            return declined("a Zip64 or multi-part entry");
        if (entry.name.find('\0') != std::string::npos
            || entry.localOffset + kLocalHeaderSize > end.directoryOffset)
            return declined("a damaged directory");
        entries.push_back(std::move(entry));
        at += length;
    }
    if (at != directory.size())
        return declined("a damaged directory");
    return entries;
}

struct KeptEntry {
    std::uint64_t end = 0;  // where its local header, data and data descriptor end
    bool agrees = false;    // localHeaderAgrees
};

std::optional<KeptEntry> readKeptEntry(int fd, const DirectoryRecord& entry)
{
    std::string header(kLocalHeaderSize + entry.name.size(), '\0');
    std::size_t got = 0;
    int error = 0;
    if (!readUpTo(fd, header.data(), header.size(), entry.localOffset, got, error) || got < kLocalHeaderSize)
        return std::nullopt;
    header.resize(got);
    const std::string_view h = header;
    if (get32(h, 0) != kLocalSignature)
        return std::nullopt;
    KeptEntry kept;
    kept.agrees = h.size() == kLocalHeaderSize + entry.name.size() && localHeaderAgrees(h, entry);
    kept.end = entry.localOffset + kLocalHeaderSize + get16(h, 26) + get16(h, 28) + entry.compressedSize;
    if ((entry.flags & 0x8) != 0) {
        char signature[4];
        if (!readFully(fd, signature, sizeof signature, kept.end))
            return std::nullopt;
        kept.end += get32(std::string_view(signature, 4), 0) == kDescriptorSignature ? 16 : 12;
    }
    return kept;
}

struct Tail {
    std::string bytes;
    std::size_t body = 0; // bytes before the end record
};

// The new entries (`written`, one per write of the plan), the directory
// (`directory`: old records from `entries`, kept byte for byte, and the new
// ones) and the end record, for a tail starting at `base`; the directory is
// moved on (zeros before it) so that the end record stays within one sector.
// Declined where the archive would need Zip64 or grow past `largestArchive`.
Step<Tail> buildTail(std::uint64_t base, const std::vector<DirectoryRecord>& entries, const std::vector<EncodedEntry>& written,
                     const std::vector<ZipChangePlan::Slot>& directoryOrder, const std::string& comment,
                     std::uint64_t largestArchive)
{
    Tail tail;
    std::string& b = tail.bytes;
    std::vector<std::uint64_t> offsets;
    for (const EncodedEntry& entry : written) {
        offsets.push_back(base + b.size());
        b += entry.local;
    }
    std::string directory;
    for (const ZipChangePlan::Slot& slot : directoryOrder) {
        if (slot.kept)
            directory.append(entries[*slot.kept].record);
        else
            appendDirectoryRecord(directory, written[slot.write], offsets[slot.write]);
    }
    const std::uint64_t endAt = base + b.size() + directory.size();
    if (endAt % kSector + kEndSize + comment.size() > kSector)
        b.append(kSector - endAt % kSector, '\0');
    const std::uint64_t directoryOffset = base + b.size();
    b += directory;
    tail.body = b.size();
    const std::uint64_t archiveEnd = base + b.size() + kEndSize + comment.size();
    if (archiveEnd >= kNoValue32 || archiveEnd > largestArchive || directoryOrder.size() >= kNoValue16)
        return declined("the new archive would need Zip64");
    put32(b, kEndSignature);
    put16(b, 0);
    put16(b, 0);
    put16(b, static_cast<std::uint32_t>(directoryOrder.size()));
    put16(b, static_cast<std::uint32_t>(directoryOrder.size()));
    put32(b, static_cast<std::uint32_t>(directory.size()));
    put32(b, static_cast<std::uint32_t>(directoryOffset));
    put16(b, static_cast<std::uint32_t>(comment.size()));
    b += comment;
    return tail;
}

bool readFileToAdd(const std::filesystem::path& file, std::string& data, std::time_t& modified)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
        && static_cast<std::uint64_t>(st.st_size) <= kLargestFileToAdd;
    if (ok) {
        data.resize(static_cast<std::size_t>(st.st_size));
        ok = readFully(fd, data.data(), data.size(), 0);
        modified = st.st_mtim.tv_sec;
    }
    close(fd);
    return ok;
}

// ---------------------------------------------------------------- the steps

void tell(const CommitObserver& observe, CommitPoint point, int fd)
{
    if (observe)
        observe(point, fd);
}

constexpr const char* kOpenedMeanwhile = "another program opened the archive while it was saved";

// The archive opened, locked and leased, still the file that was loaded and
// still at the archive's name.
Step<> openAsLoaded(LeasedFile& file, const std::filesystem::path& realArchive, const FileFingerprint& loaded,
                    const CommitObserver& observe)
{
    if (const FileOutcome opened = file.open(realArchive); !opened)
        return declined(opened.reason());
    if (fingerprintOfOpenFile(file.fd()) != loaded)
        return changedOnDisk();
    tell(observe, CommitPoint::InPlaceOpened, file.fd());
    // The file opened must be the one at the archive's name, before the
    // first write and again before the commit reports.
    if (!file.nameHolds(realArchive))
        return changedOnDisk();
    return {};
}

struct OldArchive {
    EndRecord end;
    std::vector<DirectoryRecord> entries; // in the directory's order
};

// The old end record and directory, read and checked.
Step<OldArchive> readOldArchive(int fd, std::uint64_t oldSize)
{
    const Step<EndRecord> end = readEndRecord(fd, oldSize);
    if (!end)
        return end.whyNot();
    if (end->directorySize > kReaderWindow)
        return declined("a directory too large for the 64 KiB window");
    std::string directory(end->directorySize, '\0');
    if (!readFully(fd, directory.data(), directory.size(), end->directoryOffset))
        return declined("the directory cannot be read");
    Step<std::vector<DirectoryRecord>> entries = parseDirectory(directory, *end);
    if (!entries)
        return entries.whyNot();
    return OldArchive{*end, std::move(*entries)};
}

// What the changes do to the old entries (see planChanges); failed when they
// would leave the archive without any.
Step<ZipChangePlan> planFor(const std::vector<DirectoryRecord>& entries, const std::vector<ZipChange>& changes)
{
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const DirectoryRecord& entry : entries)
        names.push_back(entry.name);
    ZipChangePlan plan = planChanges(names, changes);
    if (plan.remaining == 0)
        return failed(FileOutcome::failure(FileProblem::Failed, "the archive would be left without any entry"));
    return plan;
}

// The new tail begins at the first of the dropped entries that stand after
// every kept one, else at the old directory.
std::uint64_t tailStartOf(const OldArchive& old, const ZipChangePlan& plan)
{
    const std::vector<DirectoryRecord>& entries = old.entries;
    std::vector<std::size_t> byOffset(entries.size());
    std::iota(byOffset.begin(), byOffset.end(), 0);
    std::sort(byOffset.begin(), byOffset.end(),
              [&](std::size_t a, std::size_t b) { return entries[a].localOffset < entries[b].localOffset; });
    std::uint64_t tailStart = old.end.directoryOffset;
    for (auto it = byOffset.rbegin(); it != byOffset.rend() && plan.dropped[*it]; ++it)
        tailStart = entries[*it].localOffset;
    return tailStart;
}

struct KeptEntries {
    std::uint64_t tailStart = 0;
    // Where each kept entry's local header, data and data descriptor lie.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
};

// The entries the plan keeps, checked to stay as they are before the new
// tail; declined where they cannot, or where more space would be left
// unused than a rewrite leaves.
Step<KeptEntries> checkKeptEntries(int fd, const OldArchive& old, const ZipChangePlan& plan)
{
    KeptEntries kept;
    kept.tailStart = tailStartOf(old, plan);
    std::uint64_t keptBytes = 0;
    for (std::size_t i = 0; i < old.entries.size(); ++i) {
        if (plan.dropped[i])
            continue;
        const DirectoryRecord& entry = old.entries[i];
        const std::optional<KeptEntry> read = readKeptEntry(fd, entry);
        if (!read || read->end > kept.tailStart)
            return declined("entries that overlap or cannot be read");
        // The new archive must be one libzip takes for consistent (see
        // choosePoison).
        if (!read->agrees)
            return declined("an entry whose local header differs from its directory record");
        keptBytes += read->end - entry.localOffset;
        kept.ranges.emplace_back(entry.localOffset, read->end);
    }
    if (keptBytes < kept.tailStart) {
        const std::uint64_t unused = kept.tailStart - keptBytes;
        if (unused > kTolerableUnused && unused > kept.tailStart / 32)
            return declined("too much space left unused by removed entries");
    }
    return kept;
}

// The entries to write, in the order of the plan's writes; declined for data
// too large for the 64 KiB window or a file that cannot be read.
Step<std::vector<EncodedEntry>> encodeWrites(const ZipChangePlan& plan, const std::vector<DirectoryRecord>& entries)
{
    std::vector<EncodedEntry> written;
    const std::time_t now = std::time(nullptr);
    for (const ZipChangePlan::Write& write : plan.writes) {
        const ZipChange& change = *write.change;
        if (change.kind == ZipChange::Kind::AddBytes) {
            if (change.bytes.size() > kLargestFileToAdd)
                return declined("an entry too large for the 64 KiB window");
            written.push_back(encode(change.name, change.bytes, now));
        } else {
            std::string data;
            std::time_t modified = now;
            if (!readFileToAdd(change.file, data, modified))
                return declined("a file to add that is large or cannot be read here");
            written.push_back(encode(change.name, data, modified));
        }
        if (write.replaces) {
            // What the replaced entry says of itself besides its data stays.
            const DirectoryRecord& old = entries[*write.replaces];
            written.back().madeBy = old.madeBy;
            written.back().internalAttributes = old.internalAttributes;
            written.back().externalAttributes = old.externalAttributes;
            written.back().comment.assign(old.comment);
        }
    }
    return written;
}

// The final tail where the old one began, and the copy appended first, past
// both the old end and the final tail's end.
struct Tails {
    Tail finalTail;
    std::uint64_t tailStart = 0;
    Tail appended;
    std::uint64_t appendAt = 0;

    // The end of the file while both copies are in it.
    std::uint64_t reach() const { return appendAt + appended.bytes.size(); }
};

// Declined where the appended copy would put the new end record out of the
// readers' window from the old one, or where readers could take new bytes
// for an end record.
Step<Tails> buildTails(const OldArchive& old, const ZipChangePlan& plan, const std::vector<EncodedEntry>& written,
                       std::uint64_t tailStart, std::uint64_t oldSize, std::uint64_t largestArchive)
{
    Step<Tail> finalTail =
        buildTail(tailStart, old.entries, written, plan.directory, old.end.comment, largestArchive);
    if (!finalTail)
        return finalTail.whyNot();
    const std::uint64_t appendAt = std::max(oldSize, tailStart + finalTail->bytes.size());
    Step<Tail> appended = buildTail(appendAt, old.entries, written, plan.directory, old.end.comment, largestArchive);
    if (!appended)
        return appended.whyNot();
    if (appendAt + appended->bytes.size() - old.end.position > kReaderWindow)
        return declined("a new tail too large for the 64 KiB window");
    if (holdsEndSignature(std::string_view(appended->bytes).substr(0, appended->body))
        || holdsEndSignature(std::string_view(finalTail->bytes).substr(0, finalTail->body)))
        return declined("new bytes that readers could take for an end record");
    return Tails{std::move(*finalTail), tailStart, std::move(*appended), appendAt};
}

// Room for both copies first, so a full disk stops the commit before
// anything is written.
Step<> reserveRoom(LeasedFile& file, std::uint64_t oldSize, std::uint64_t reach)
{
    if (fallocate(file.fd(), FALLOC_FL_KEEP_SIZE, static_cast<off_t>(oldSize), static_cast<off_t>(reach - oldSize))
        == 0)
        return {};
    const int error = errno;
    file.restore(); // gives back what was reserved
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return failed(failureFromErrno(error, "cannot write the archive"));
    if (error != EOPNOTSUPP && error != ENOSYS)
        return declined("space cannot be reserved");
    return {};
}

// A byte of a dropped entry's local header, and what it holds.
struct Poison {
    std::uint64_t at = 0;
    char original = 0;
};

// Once the new end record lands, two end records are in sight until the old
// one is wiped. The game, Info-ZIP and Python take the last one; libzip
// weighs both, and takes the old one when both are consistent and the old
// one's entries span more of the file (a commit that only removes entries,
// or drops the first one). So before that, one dropped entry's local header
// is made to disagree with its directory record (its time, which no reader
// uses; libzip's consistency check compares it), and libzip then takes the
// new archive too. A commit that drops nothing adds entries past the old
// end, and libzip takes the new archive for spanning more.
Step<std::optional<Poison>> choosePoison(int fd, const OldArchive& old, const ZipChangePlan& plan,
                                         const KeptEntries& kept)
{
    const std::vector<DirectoryRecord>& entries = old.entries;
    std::optional<std::uint64_t> poisonAt;
    for (std::size_t i = 0; i < entries.size() && !poisonAt; ++i) {
        const std::uint64_t at = entries[i].localOffset + 10;
        const bool inKept = std::any_of(kept.ranges.begin(), kept.ranges.end(),
                                        [&](const auto& range) { return at >= range.first && at < range.second; });
        char signature[4];
        if (plan.dropped[i] && !inKept && readFully(fd, signature, sizeof signature, entries[i].localOffset)
            && get32(std::string_view(signature, 4), 0) == kLocalSignature)
            poisonAt = at;
    }
    if (!poisonAt)
        return std::optional<Poison>();
    Poison poison{*poisonAt, 0};
    if (!readFully(fd, &poison.original, 1, poison.at))
        return declined("the archive cannot be read");
    return std::optional<Poison>(poison);
}

// A write or flush before the new end record failed: the file as it was.
InPlaceCommit putBackAfter(LeasedFile& file, int error)
{
    file.restore();
    return failed(failureFromErrno(error, "cannot write the archive"));
}

// 1. The appended copy without its end record, and the poisoned byte,
// flushed: until its end record lands, the file holds the old archive.
Step<> appendTail(LeasedFile& file, const Tails& tails, const std::optional<Poison>& poison)
{
    const int fd = file.fd();
    int error = 0;
    const std::string_view appended = tails.appended.bytes;
    if (!writeAllAt(fd, appended.substr(0, tails.appended.body), tails.appendAt, error))
        return putBackAfter(file, error);
    if (poison) {
        if (!file.leaseHeld()) {
            file.restore();
            return declined(kOpenedMeanwhile);
        }
        file.remember(poison->at, std::string(1, poison->original));
        const char poisoned = static_cast<char>(poison->original ^ 1); // two seconds off
        if (!writeAllAt(fd, std::string_view(&poisoned, 1), poison->at, error))
            return putBackAfter(file, error);
    }
    if (!flush(fd, error))
        return putBackAfter(file, error);
    return {};
}

// The last moment the commit can still step back: the file must still have
// the archive's name, and no other program may have opened it (it would read
// the old archive while the new one is written over it); it is then finished
// as a rewrite, which leaves that program's file alone. Then the appended
// end record, flushed: from here on the file holds the new archive.
Step<> landEndRecord(LeasedFile& file, const std::filesystem::path& realArchive, const Tails& tails)
{
    if (!file.nameHolds(realArchive)) {
        file.restore();
        return changedOnDisk();
    }
    if (!file.leaseHeld()) {
        file.restore();
        return declined(kOpenedMeanwhile);
    }
    const int fd = file.fd();
    int error = 0;
    const std::string_view appended = tails.appended.bytes;
    if (!writeAllAt(fd, appended.substr(tails.appended.body), tails.appendAt + tails.appended.body, error)
        || !flush(fd, error))
        return putBackAfter(file, error);
    return {};
}

// 2. and 3. The file holds the new archive whatever happens; a failure only
// leaves it less compact. Each step overwrites or cuts bytes that a program
// which opened the file before might read, so each is taken only while the
// lease is whole; after a break the appended archive stays as it is, whole,
// and the next save compacts it. The old end record, now unused, is wiped
// first: it would be in the way of readers while the second copy is written.
void compact(LeasedFile& file, const OldArchive& old, const Tails& tails, const CommitObserver& observe)
{
    if (!file.leaseHeld())
        return;
    const int fd = file.fd();
    int error = 0;
    static constexpr char kWiped[4] = {};
    (void)writeAllAt(fd, std::string_view(kWiped, sizeof kWiped), old.end.position, error);
    tell(observe, CommitPoint::AppendedArchive, fd);
    if (!file.leaseHeld() || !writeAllAt(fd, tails.finalTail.bytes, tails.tailStart, error) || !flush(fd, error))
        return;
    tell(observe, CommitPoint::FinalTailWritten, fd);
    if (file.leaseHeld() && ftruncate(fd, static_cast<off_t>(tails.tailStart + tails.finalTail.bytes.size())) == 0)
        (void)fdatasync(fd);
}

// Done, unless the edit went into a file that no longer has the archive's
// name (the file there now is untouched): not saved.
InPlaceCommit verifyWritten(const LeasedFile& file, const std::filesystem::path& realArchive)
{
    if (!file.nameHolds(realArchive))
        return changedOnDisk();
    InPlaceCommit result;
    result.state = InPlaceCommit::State::Done;
    result.written = fingerprintOfOpenFile(file.fd()).value_or(FileFingerprint{});
    return result;
}

} // namespace

InPlaceCommit commitInPlace(const std::filesystem::path& realArchive, const FileFingerprint& loaded,
                            const std::vector<ZipChange>& changes,
                            const CommitObserver& observe, std::uint64_t largestArchive)
{
    LeasedFile file;
    if (const Step<> opened = openAsLoaded(file, realArchive, loaded, observe); !opened)
        return opened.whyNot();
    const int fd = file.fd();
    const auto oldSize = static_cast<std::uint64_t>(file.stat().st_size);

    // Everything is worked out and checked before the first write.
    const Step<OldArchive> old = readOldArchive(fd, oldSize);
    if (!old)
        return old.whyNot();
    const Step<ZipChangePlan> plan = planFor(old->entries, changes);
    if (!plan)
        return plan.whyNot();
    const Step<KeptEntries> kept = checkKeptEntries(fd, *old, *plan);
    if (!kept)
        return kept.whyNot();
    const Step<std::vector<EncodedEntry>> written = encodeWrites(*plan, old->entries);
    if (!written)
        return written.whyNot();
    const Step<Tails> tails = buildTails(*old, *plan, *written, kept->tailStart, oldSize, largestArchive);
    if (!tails)
        return tails.whyNot();
    if (const Step<> room = reserveRoom(file, oldSize, tails->reach()); !room)
        return room.whyNot();
    const Step<std::optional<Poison>> poison = choosePoison(fd, *old, *plan, *kept);
    if (!poison)
        return poison.whyNot();

    if (const Step<> appended = appendTail(file, *tails, *poison); !appended)
        return appended.whyNot();
    tell(observe, CommitPoint::TailAppended, fd);
    if (const Step<> landed = landEndRecord(file, realArchive, *tails); !landed)
        return landed.whyNot();
    tell(observe, CommitPoint::EndRecordWritten, fd);
    compact(file, *old, *tails, observe);
    tell(observe, CommitPoint::InPlaceWritten, fd);
    return verifyWritten(file, realArchive);
}

} // namespace korvelin
