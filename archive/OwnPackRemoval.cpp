/*
 * Carries out the removal of a folder's own packs in a fixed order, telling an optional observer
 * after each step. removeOwnPacks takes the folder lock and each pack's commit lock, checks every
 * pack is still the file read, and unlinks all but the first. It then renames the first to a
 * marker name, forgets the trace, and unlinks the marker. finishOwnPackRemoval, given a folder,
 * ends a removal stopped after the rename when it finds that marker.
 */
#include "archive/OwnPackRemoval.h"

#include "archive/EngineMessages.h"
#include "archive/OwnPackRecord.h"
#include "archive/OwnPackTrace.h"
#include "archive/zip/ZipArchive.h"
#include "files/DiskFile.h"

#include <cerrno>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace korvelin {

namespace {

// The marker lies in the same folder, so the rename stays on one file system; its name starts with
// '.'.
std::filesystem::path removalPath(const std::filesystem::path& folder)
{
    return folder / ("." + std::string(kOwnPackFileName) + ".korvelin-removed");
}

void notify(const OwnPackObserver& observe, OwnPackStep step)
{
    if (observe)
        observe(step);
}

} // namespace

FileOutcome removeOwnPacks(const FolderReading& reading, const OwnPackObserver& observe)
{
    // A reading with no own pack has nothing to remove and succeeds.
    if (reading.ownPacks.empty())
        return FileOutcome::success();
    // The folder lock and the marker name both come from the first own pack's folder.
    const std::filesystem::path folder = reading.ownPacks.front().place.path.parent_path();
    CommitLock folderLock;
    if (FileOutcome locked = lockOwnPackFolder(folder, folderLock); !locked)
        return locked;
    // Any failed lock, or any pack that changed since it was read, returns before a file on disk
    // is touched.
    std::vector<CommitLock> packLocks(reading.ownPacks.size());
    for (std::size_t o = 0; o < reading.ownPacks.size(); ++o) {
        const DoctorPack& own = reading.ownPacks[o];
        if (FileOutcome locked = packLocks[o].acquire(own.fingerprint.device, own.fingerprint.inode,
                                                      ZipUpdate::kLockWait);
            !locked)
            return locked;
        if (!checkStillAsLoaded(own.place.path, own.fingerprint))
            return FileOutcome::failure(FileProblem::ChangedOnDisk, engine_reason::kOwnPackChanged);
    }
    notify(observe, OwnPackStep::Checked);
    for (std::size_t o = 1; o < reading.ownPacks.size(); ++o) {
        // ENOENT counts as done, since a pack already gone needs no removing.
        if (::unlink(reading.ownPacks[o].place.path.c_str()) != 0 && errno != ENOENT)
            return failureFromErrno(errno, "cannot remove it");
    }
    const std::filesystem::path removed = removalPath(folder);
    // The first own pack is renamed only after the others are gone. A kill before this point
    // leaves it in place, still read by the game.
    if (::rename(reading.ownPacks.front().place.path.c_str(), removed.c_str()) != 0)
        return failureFromErrno(errno, "cannot remove it");
    notify(observe, OwnPackStep::Renamed);
    // The trace is forgotten before the marker is unlinked. A kill between the two leaves the
    // marker for finishOwnPackRemoval.
    forgetOwnPack(folder);
    notify(observe, OwnPackStep::Forgotten);
    (void)::unlink(removed.c_str()); // one left is removed by the next reading
    return FileOutcome::success();
}

void finishOwnPackRemoval(const std::filesystem::path& folder)
{
    const std::filesystem::path removed = removalPath(folder);
    struct stat st {};
    // Only a regular file at the marker name, found without following a link, counts as a removal
    // under way.
    if (lstat(removed.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    forgetOwnPack(folder);
    (void)::unlink(removed.c_str());
}

} // namespace korvelin
