#include "archive/DoctorPackReading.h"

#include "archive/DoctorPackRecord.h"
#include "archive/PackRecordFile.h"
#include "archive/zip/OpenWriters.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace korvelin {

namespace {

// More threads than this gain nothing on the packs of a game folder: they
// wait on the same disk and the same few cores.
constexpr unsigned kMostThreads = 4;
// Fewer packs than this are read on the calling thread alone.
constexpr std::size_t kPacksPerThread = 16;

unsigned threadsFor(std::size_t packs)
{
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t useful = packs / kPacksPerThread;
    return static_cast<unsigned>(std::clamp<std::size_t>(useful, 1, std::min(cores, kMostThreads)));
}

// What the cache holds for one pack: the file's stamp (for the record a
// reading makes, when there is none) and the record made from this very
// file. Safe from many threads at once.
struct HeldRecord {
    std::optional<PackStamp> stamp;
    std::optional<std::string_view> record;
};

HeldRecord heldRecord(const PackRecordFile& cache, const SearchPack& place, bool askWriters)
{
    HeldRecord held;
    if (!place.isPack())
        return held;
    // One open for the stamp and the question of writers. Not blocking: a
    // named pipe must not hang it.
    const int fd = ::open(place.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return held;
    held.stamp = packStampOf(fd);
    if (held.stamp)
        held.record = cache.find(place.fileName, *held.stamp);
    // A pack another program is writing is read each time: whether it is
    // being written is no part of what it held.
    if (held.record && askWriters && !place.context() && openForWriting(fd))
        held.record.reset();
    ::close(fd);
    return held;
}

// The pack from its record; false when the record is damaged. A pack taken
// gets `place` itself, moved: no copy of its paths.
bool takeRecord(PackRecordFile& cache, std::string_view record, const PackStamp& stamp, SearchPack& place,
                DoctorPack& pack, PackBots& bots)
{
    if (!doctorPackFromRecord(record, stamp, pack, bots)) {
        pack = DoctorPack();
        bots = PackBots();
        return false;
    }
    cache.keepFound(place.fileName);
    pack.place = std::move(place);
    return true;
}

// Takes from the cache every pack whose record holds. Every thread finds
// records, a run of packs at a time (the system calls); only the calling
// thread makes the packs from them, in order, and tells the progress. The
// other threads allocate almost nothing, so the packs' many small blocks
// all come from the calling thread's heap, which grows in large steps where
// a thread's own heap grows a page at a time. `toRead`: the packs left, in
// order. False when it was stopped.
bool takeHeldRecords(std::vector<SearchPack>& places, PackRecordFile& cache, bool askWriters,
                     std::vector<std::optional<PackStamp>>& stamps, PackReadingResult& result,
                     std::vector<std::size_t>& toRead, const DoctorProgress& progress, std::stop_token stop)
{
    constexpr std::size_t kRun = 32;
    const std::size_t total = places.size();
    const std::size_t runs = (total + kRun - 1) / kRun;
    const unsigned finders = threadsFor(total) - 1;
    std::vector<std::optional<std::string_view>> records(total);
    std::vector<std::atomic<bool>> found(runs);
    std::atomic<std::size_t> nextRun{0};
    std::atomic<bool> stopping{false};
    const auto findRun = [&](std::size_t run) {
        for (std::size_t p = run * kRun; p < std::min(total, (run + 1) * kRun); ++p) {
            HeldRecord held = heldRecord(cache, places[p], askWriters);
            stamps[p] = held.stamp;
            records[p] = held.record;
        }
        found[run].store(true, std::memory_order_release);
        found[run].notify_one();
    };
    const auto findRuns = [&] {
        for (std::size_t run = nextRun++; run < runs && !stopping; run = nextRun++)
            findRun(run);
    };

    std::vector<std::jthread> finding;
    for (unsigned t = 0; t < finders; ++t)
        finding.emplace_back(findRuns);
    std::size_t taken = 0;
    for (std::size_t run = 0; run < runs; ++run) {
        if (stop.stop_requested()) {
            stopping = true;
            break;
        }
        if (progress)
            progress(taken, total);
        // Runs not yet found are found here too, until this one is.
        while (!found[run].load(std::memory_order_acquire)) {
            const std::size_t unclaimed = nextRun++;
            if (unclaimed < runs)
                findRun(unclaimed);
            else
                found[run].wait(false, std::memory_order_acquire);
        }
        for (std::size_t p = run * kRun; p < std::min(total, (run + 1) * kRun); ++p) {
            if (records[p] && takeRecord(cache, *records[p], *stamps[p], places[p], result.packs[p], result.bots[p]))
                ++taken;
            else
                toRead.push_back(p);
        }
    }
    finding.clear(); // joins
    result.fromCache = taken;
    result.stopped = stopping;
    return !result.stopped;
}

// Reads the packs at `indices` of `places` by a few threads, keeping a
// record of each in `cache` (when there is one); the calling thread tells
// the progress, counting on from the packs already done, and hears the
// stop. False when it was stopped.
bool readPacksAnew(const std::vector<SearchPack>& places, const std::vector<std::size_t>& indices,
                   const std::vector<std::optional<PackStamp>>& stamps, const ReadOnePack& readOne,
                   PackRecordFile* cache, PackReadingResult& result, const DoctorProgress& progress,
                   std::stop_token stop)
{
    const std::size_t total = places.size();
    const std::size_t before = total - indices.size();
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stopping{false};
    std::mutex doneLock;
    std::condition_variable doneChanged;
    std::size_t done = 0;

    const auto readAt = [&](std::size_t p) {
        result.packs[p] = readOne(places[p], result.bots[p]);
        // The record counts for the file as it was before it was read: one
        // changed meanwhile has another stamp by the next run.
        if (cache && stamps[p] && result.packs[p].readable())
            cache->keep(places[p].fileName, *stamps[p], doctorPackRecord(result.packs[p], result.bots[p]));
    };
    const auto work = [&] {
        for (;;) {
            const std::size_t i = next++;
            if (i >= indices.size() || stopping || stop.stop_requested())
                break;
            readAt(indices[i]);
            {
                const std::lock_guard<std::mutex> hold(doneLock);
                ++done;
            }
            doneChanged.notify_one();
        }
        doneChanged.notify_one();
    };

    const unsigned threads = threadsFor(indices.size());
    std::vector<std::jthread> workers;
    for (unsigned t = 0; threads > 1 && t < threads; ++t)
        workers.emplace_back(work);
    if (threads == 1) {
        for (std::size_t i = 0; i < indices.size() && !stop.stop_requested(); ++i) {
            if (progress)
                progress(before + i, total);
            readAt(indices[i]);
            done = i + 1;
        }
    } else {
        std::unique_lock<std::mutex> hold(doneLock);
        std::size_t told = static_cast<std::size_t>(-1);
        while (done < indices.size()) {
            if (stop.stop_requested()) {
                stopping = true;
                break;
            }
            if (progress && told != done) {
                told = done;
                const std::size_t now = done;
                hold.unlock();
                progress(before + now, total);
                hold.lock();
            }
            doneChanged.wait_for(hold, std::chrono::milliseconds(50));
        }
    }
    workers.clear(); // joins
    result.stopped = done < indices.size();
    return !result.stopped;
}

} // namespace

PackReadingResult readDoctorPacks(std::vector<SearchPack> places, const ReadOnePack& readOne,
                                  const PackReadingSetup& setup, const DoctorProgress& progress,
                                  std::stop_token stop)
{
    const std::size_t total = places.size();
    PackReadingResult result;
    result.packs.resize(total);
    result.bots.resize(total);

    std::optional<PackRecordFile> records;
    if (setup.useCache) {
        records.emplace("doctor", setup.cacheKey, setup.cacheFolder.value_or(userCacheFolder()));
        records->load(total, kMostDoctorRecordBytes);
    }
    PackRecordFile* const cache = records ? &*records : nullptr;

    // First the packs whose records hold; only a pack file's stamp tells
    // every change: a folder's does not see a file changed below it.
    std::vector<std::optional<PackStamp>> stamps(total);
    std::vector<std::size_t> toRead;
    if (!cache) {
        for (std::size_t p = 0; p < total; ++p)
            toRead.push_back(p);
    } else if (!takeHeldRecords(places, *cache, setup.askWriters, stamps, result, toRead, progress, stop)) {
        return result;
    }
    if (!readPacksAnew(places, toRead, stamps, readOne, cache, result, progress, stop))
        return result;
    if (progress)
        progress(total, total);
    if (cache)
        cache->save();
    return result;
}

} // namespace korvelin
