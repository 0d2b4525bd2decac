#pragma once
// The lock every change of a folder's own pack holds: a build, a save or a
// hide into it, its removal. It is the commit lock (ZipCommitLock.h) of the
// folder itself, so that it can be held before the pack exists, and a check
// made under it (are the packs the plan was made from still those? is the
// pack to remove still the one read?) still holds when the change is made.
// A change that writes or removes the pack also takes the pack's own commit
// lock, always after this one.

#include "archive/zip/ZipCommitLock.h"
#include "files/FileOutcome.h"

#include <filesystem>
#include <functional>

namespace korvelin {

// The moments of an own pack's change a test may stop at (as a kill would).
enum class OwnPackStep {
    Checked,   // the locks held and the check made; nothing changed yet
    Written,   // a build or save: the new pack written beside the old, before it takes the name
    Renamed,   // removal: the pack renamed out of the game's sight
    Forgotten, // removal: the trace forgotten, the renamed file not yet gone
};
using OwnPackObserver = std::function<void(OwnPackStep)>;

// Takes the lock of `folder`'s own pack, waiting as a commit waits for
// another (ZipUpdate::kLockWait).
FileOutcome lockOwnPackFolder(const std::filesystem::path& folder, CommitLock& lock);

} // namespace korvelin
