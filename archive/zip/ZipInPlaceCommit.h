#pragma once
// Commits a ZipUpdate by changing the archive file itself: the entries the
// update leaves alone stay where they are, and only the new entries and the
// directory after them are written, a few kilobytes for a save of scripts
// even into a pack of hundreds of megabytes. Nothing is copied and no old
// pack is freed.
//
// At every moment the file holds one whole archive, the old one or the new
// one, that every zip reader (the game's, libzip, Info-ZIP, Python) takes for
// the same one, whenever the process stops (killed, a power cut):
// 1. The new entries, directory and end record (the "tail") are appended past
//    the old end, the end record last, after a flush. Until it lands every
//    zip reader still finds the old end record, which stays within the last
//    64 KiB of the file, where they all look for it; once it has landed they
//    find the new one, at the very end. libzip weighs every end record it
//    finds, and would keep the old archive where its entries span more of
//    the file (a commit that only removes entries); so, in the same flush as
//    the tail, one entry the commit drops gets a local header whose time
//    differs from its directory record's (no reader uses that time), which
//    makes libzip take the old archive for inconsistent as soon as the new
//    end record is there. The old end record is then wiped.
// 2. After a flush the same tail is written again where the old tail began,
//    over bytes the new archive no longer uses, and flushed.
// 3. The file is cut after this second copy: one step from the appended
//    archive to the final one, as compact as a rewritten one.
// An end record never straddles a 512-byte sector, so a power cut cannot
// tear it.
//
// What it must not do, it checks right before doing it:
// - The file it writes must be the one at the archive's name (a download or
//   sync tool may have given the name to another file): checked before the
//   first write, before the new end record (else the file is put back as it
//   was) and before it reports success; each fails as changed on disk, and
//   the file now at the name is untouched.
// - The write lease must still be whole: the kernel breaks it when another
//   program opens the file, and lets that program in after
//   /proc/sys/fs/lease-break-time seconds. Before the new end record, a
//   broken lease puts the file back as it was and declines (the caller
//   finishes as a rewrite); after it, nothing that program may read is
//   overwritten or cut any more: the appended archive stays as it is,
//   whole, and the next save compacts it. Each check comes right before its
//   write, which takes far less than the lease break time.
//
// It declines, and the caller writes a new archive instead, whenever this
// cannot be promised or would not pay off: another program has the file open
// (a running game reads entries at the offsets it found when it opened the
// pack, and would find other bytes there), the file system cannot tell that
// (no leases) or the user does not own the file, a Zip64, multi-part or
// damaged archive, bytes before or after the archive, a kept entry whose
// local header differs from its directory record (libzip would weigh the
// two archives wrongly), a tail too large for the 64 KiB window, or more
// unused space left behind than a rewrite would leave.

#include "files/DiskFile.h"
#include "files/FileOutcome.h"
#include "archive/zip/ZipChangePlan.h"
#include "archive/zip/ZipCommitPoint.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace korvelin {

struct InPlaceCommit {
    enum class State { Done, Declined, Failed };
    State state = State::Declined;
    // Failed: why (the file at the archive's name is byte for byte as it
    // was). Declined: why not, for whoever wants to know (the archive is
    // byte for byte as it was).
    FileOutcome outcome;
    // Done: the archive as written.
    FileFingerprint written;
};

// `realArchive`: an ordinary file reached without a symbolic link, which the
// caller has checked may be written; `loaded`: its fingerprint when loaded
// (a file changed since then fails as changed on disk). Entries named by
// `changes` are planned as planChanges says. `observe` is told of the
// in-place CommitPoints (tests); `largestArchive`: the largest file it may
// leave (by default the largest without Zip64), beyond which it declines.
InPlaceCommit commitInPlace(const std::filesystem::path& realArchive, const FileFingerprint& loaded,
                            const std::vector<ZipChange>& changes,
                            const CommitObserver& observe = {},
                            std::uint64_t largestArchive = 0xFFFFFFFFu);

} // namespace korvelin
