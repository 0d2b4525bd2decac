#pragma once
// Whether another program holds a file open for writing: a download that
// has made the file and written its end first (as torrent clients do)
// still holds it so, and a commit that put a new archive in its place
// would leave that program writing into a file no name shows any more. A
// program that only reads the file (the game holds its packs open) is no
// writer.
//
// How it is told, on Linux:
// - A read lease (fcntl F_SETLEASE F_RDLCK) is refused with EAGAIN exactly
//   while the file is open for writing anywhere (the kernel's count of
//   writers, every user's processes and writable shared mappings included);
//   readers never stand in its way. Taken and given back at once. (A write
//   lease would not do: any other open, a reader's too, refuses it.)
// - Where no lease can be had (another user's file, a file system without
//   leases), the open files of the processes this user may look at
//   (/proc/<pid>/fd, with the access mode of /proc/<pid>/fdinfo): sound
//   for the user's own programs, blind to other users'. /proc/locks is no
//   help: it lists locks and leases, not opens.
// The answer holds for the moment it is asked; a commit asks again right
// before its swap and holds a read lease through it (see ZipRewriteSource).

#include <filesystem>

namespace korvelin {

// `readOnly`: the file, opened read-only by the caller, who itself holds no
// open of it for writing (that would count).
bool openForWriting(int readOnly);
// The same for the file at `file` (symbolic links followed); false when it
// cannot be opened.
bool openForWriting(const std::filesystem::path& file);

// Takes a read lease on `readOnly` (as openForWriting does) and keeps it:
// until it is given back, a program that opens the file for writing waits
// (up to /proc/sys/fs/lease-break-time seconds) and the lease shows as
// broken. False, with no lease, when the file is open for writing or no
// lease can be had; `writing` then says whether it is open for writing.
bool takeReadLease(int readOnly, bool& writing);
// Whether the read lease is still whole: no program has tried to open the
// file for writing since it was taken.
bool readLeaseHeld(int readOnly);
void giveBackLease(int readOnly);

} // namespace korvelin
