#include "archive/DoctorPackReading.h"

#include "archive/DoctorPackRecord.h"
#include "archive/PackRecordFile.h"
#include "archive/zip/OpenWriters.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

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

} // namespace

PackReadingResult readDoctorPacks(const std::vector<SearchPack>& places, const ReadOnePack& readOne,
                                  const PackReadingSetup& setup, const DoctorProgress& progress,
                                  std::stop_token stop)
{
    const std::size_t total = places.size();
    PackReadingResult result;
    result.packs.resize(total);
    result.bots.resize(total);

    std::optional<PackRecordFile> cache;
    if (setup.useCache) {
        cache.emplace("doctor", setup.cacheKey, setup.cacheFolder.value_or(userCacheFolder()));
        cache->load();
    }

    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> fromCache{0};
    std::atomic<bool> stopping{false};
    std::mutex doneLock;
    std::condition_variable doneChanged;
    std::size_t done = 0;

    const auto readAt = [&](std::size_t p) {
        const SearchPack& place = places[p];
        // Only a pack file's stamp tells every change: a folder's does not
        // see a file changed below it.
        const std::optional<PackStamp> stamp = cache && place.isPack() ? packStampOf(place.path) : std::nullopt;
        // A pack another program is writing is read each time: whether it
        // is being written is no part of what it held.
        if (stamp && !(!place.context() && openForWriting(place.path))) {
            if (const std::optional<std::string_view> record = cache->find(place.fileName, *stamp)) {
                DoctorPack pack;
                PackBots bots;
                if (doctorPackFromRecord(*record, place, *stamp, pack, bots)) {
                    result.packs[p] = std::move(pack);
                    result.bots[p] = std::move(bots);
                    cache->keepFound(place.fileName);
                    ++fromCache;
                    return;
                }
            }
        }
        result.packs[p] = readOne(place, result.bots[p]);
        // The record counts for the file as it was before it was read: one
        // changed meanwhile has another stamp by the next run.
        if (stamp && result.packs[p].readable())
            cache->keep(place.fileName, *stamp, doctorPackRecord(result.packs[p], result.bots[p]));
    };
    const auto work = [&] {
        for (;;) {
            const std::size_t p = next++;
            if (p >= total || stopping || stop.stop_requested())
                break;
            readAt(p);
            {
                const std::lock_guard<std::mutex> hold(doneLock);
                ++done;
            }
            doneChanged.notify_one();
        }
        doneChanged.notify_one();
    };

    const unsigned threads = threadsFor(total);
    std::vector<std::jthread> workers;
    for (unsigned t = 0; threads > 1 && t < threads; ++t)
        workers.emplace_back(work);
    if (threads == 1) {
        for (std::size_t p = 0; p < total && !stop.stop_requested(); ++p) {
            if (progress)
                progress(p, total);
            readAt(p);
            done = p + 1;
        }
    } else {
        // The calling thread tells the progress and hears the stop.
        std::unique_lock<std::mutex> hold(doneLock);
        std::size_t told = static_cast<std::size_t>(-1);
        while (done < total) {
            if (stop.stop_requested()) {
                stopping = true;
                break;
            }
            if (progress && told != done) {
                told = done;
                const std::size_t now = done;
                hold.unlock();
                progress(now, total);
                hold.lock();
            }
            doneChanged.wait_for(hold, std::chrono::milliseconds(50));
        }
    }
    workers.clear(); // joins
    result.fromCache = fromCache;
    result.stopped = done < total;
    if (result.stopped)
        return result;
    if (progress)
        progress(total, total);
    if (cache)
        cache->save();
    return result;
}

} // namespace korvelin
