#pragma once
// The moments of a ZipUpdate commit at which a test may look at the files or
// act on them (replace the archive, open it from elsewhere, start another
// commit): the zip component's seam for fault injection. Nothing but tests
// observes a commit.

#include <functional>

namespace korvelin {

enum class CommitPoint {
    // The commit lock is held by another commit of the same archive: this
    // one waits for it (file: -1).
    WaitingForLock,
    // In place (file: the archive, opened for writing and leased; opening it
    // anew would wait for the lease).
    InPlaceOpened,    // nothing written yet
    TailAppended,     // the new tail past the old end, without its end record
    EndRecordWritten, // ... with it: the new archive; the old end record not yet wiped
    AppendedArchive,  // the old end record wiped
    FinalTailWritten, // the second copy written where the old tail began, before the cut
    InPlaceWritten,   // every write done, before the commit reports
    // Rewrite (file: the new archive, written and flushed): the name has
    // been checked to hold the archive read, and the swap comes next.
    BeforeSwap,
};

using CommitObserver = std::function<void(CommitPoint, int file)>;

} // namespace korvelin
