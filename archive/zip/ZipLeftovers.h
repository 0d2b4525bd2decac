#pragma once
// What commits that died left in a folder: a rewrite killed before its swap
// leaves its partly written new archive, one killed right after it the
// whole old archive, each as ".<archive name>.korvelin-save-XXXXXX" (see
// ZipRewriteSource; a whole archive written anew, see ZipWholeArchive,
// leaves the same). Every command that reads a folder removes them, as
// the work folders of dead runs are removed: only what no living commit
// holds, told by locks the system lets go when a process ends however it
// ends, never by a process id:
// - the temporary file's own lock (flock), held while a rewrite writes it;
// - the commit lock (see ZipCommitLock) of the archive now at its name,
//   held by a commit from before its check until its archive is in place;
// - the commit lock of the leftover itself: the old archive swapped out
//   keeps the inode its commit locked until it is removed.
// Only the user's own files are removed, and those of the archive's owner.

#include "files/FileOutcome.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace korvelin {

struct CommitLeftover {
    std::string name;        // the leftover's file name
    std::string archiveName; // the archive it is a copy of (its name cut to 200 bytes)
    FileOutcome why;         // why it could not be removed
    std::uint64_t size = 0;  // its size in bytes: a copy of a whole pack may be large
};

// The archive name in a temporary name of a rewrite; nullopt for any
// other name.
std::optional<std::string> archiveOfLeftoverName(const std::string& fileName);
// A fresh temporary name of that pattern for a commit of `archiveName`.
std::string newLeftoverName(const std::string& archiveName);

// Removes the leftover `name` in `folder` (a handle of the folder) when no
// commit holds it (the caller has made sure no commit of its archive is
// alive, or holds that commit's lock itself). Success when it is removed,
// or alive and kept; the reason when it is dead but cannot be removed.
FileOutcome removeDeadLeftover(int folder, const std::string& name, uid_t archiveOwner);

// Removes every leftover of dead commits in `folder`; those found but not
// removable, with why. Nothing when the folder cannot be listed.
std::vector<CommitLeftover> removeDeadCommitLeftovers(const std::filesystem::path& folder);
// The same for a listing of `folder` just made: `names` are the names it
// gave (any of them; those no leftover has are passed over).
std::vector<CommitLeftover> removeDeadCommitLeftovers(const std::filesystem::path& folder,
                                                      std::vector<std::string> names);

} // namespace korvelin
