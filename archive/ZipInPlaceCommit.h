#pragma once
// Commits a ZipUpdate by changing the archive file itself: the entries the
// update leaves alone stay where they are, and only the new entries and the
// directory after them are written, a few kilobytes for a save of scripts
// even into a pack of hundreds of megabytes. Nothing is copied and no old
// pack is freed.
//
// At every moment the file holds a whole archive, the old one or the new one,
// whenever the process stops (killed, a power cut):
// 1. The new entries, directory and end record (the "tail") are appended past
//    the old end, the end record last, after a flush. Until it lands every
//    zip reader still finds the old end record, which stays within the last
//    64 KiB of the file, where they all look for it; once it has landed they
//    find the new one, at the very end.
// 2. After a flush the same tail is written again where the old tail began,
//    over bytes the new archive no longer uses, and flushed.
// 3. The file is cut after this second copy: one step from the appended
//    archive to the final one, as compact as a rewritten one.
// An end record never straddles a 512-byte sector, so a power cut cannot
// tear it.
//
// It declines, and the caller writes a new archive instead, whenever this
// cannot be promised or would not pay off: another program has the file open
// (a running game reads entries at the offsets it found when it opened the
// pack, and would find other bytes there), the file system cannot tell that
// (no leases) or the user does not own the file, a Zip64, multi-part or
// damaged archive, bytes before or after the archive, a tail too large for
// the 64 KiB window, or more unused space left behind than a rewrite would
// leave.

#include "archive/DiskFile.h"
#include "archive/FileOutcome.h"
#include "archive/ZipChangePlan.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace korvelin {

struct InPlaceCommit {
    enum class State { Done, Declined, Failed };
    State state = State::Declined;
    // Failed: why (the archive is byte for byte as it was). Declined: why not,
    // for whoever wants to know.
    FileOutcome outcome;
    // Done: the archive as written.
    FileFingerprint written;
};

// Points at which a test may look at the file while a commit runs (through
// the descriptor given: opening the file anew would wait for the lease).
enum class InPlaceStep {
    TailAppended,      // the new tail past the old end, without its end record
    AppendedArchive,   // ... with it: the new archive, at the end of the file,
                       // and the old end record wiped
    FinalTailWritten,  // the second copy written where the old tail began
};

// `realArchive`: an ordinary file reached without a symbolic link, which the
// caller has checked may be written; `loaded`: its fingerprint when loaded
// (a file changed since then fails as changed on disk). Entries named by
// `changes` are planned as planChanges says.
InPlaceCommit commitInPlace(const std::filesystem::path& realArchive, const FileFingerprint& loaded,
                            const std::vector<ZipChange>& changes,
                            const std::function<void(InPlaceStep, int file)>& observe = {});

} // namespace korvelin
