#pragma once
// The archive's file, opened for writing, locked against other saves and
// leased: the lease is granted only while no other program has the file
// open, and while it is held an open elsewhere waits until it is given back.
// The in-place commit writes through it and can put the file back as it was.

#include "files/FileOutcome.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace korvelin {

class LeasedFile {
public:
    LeasedFile() = default;
    ~LeasedFile();
    LeasedFile(const LeasedFile&) = delete;
    LeasedFile& operator=(const LeasedFile&) = delete;

    // Fails (as Unsupported, saying why) when the file cannot be had this
    // way: not writable, not an ordinary file, locked by another save, or
    // open in another program.
    FileOutcome open(const std::filesystem::path& file);

    int fd() const { return m_fd; }
    const struct stat& stat() const { return m_stat; }

    // Whether the write lease is still whole: once another program opens
    // the file the kernel starts breaking it (and lets that program in after
    // /proc/sys/fs/lease-break-time seconds), and from then on no byte that
    // program may read must change. A lease that cannot be asked about
    // counts as broken.
    bool leaseHeld() const;

    // Whether the archive's name still holds this file: a download or sync
    // tool may have given the name to another one meanwhile.
    bool nameHolds(const std::filesystem::path& name) const;

    // Bytes of the old archive about to be changed, for restore().
    void remember(std::uint64_t offset, std::string original);

    // Back to the file as opened, byte for byte and with its modification
    // time, so that it still counts as the archive that was loaded.
    void restore();

private:
    int m_fd = -1;
    struct stat m_stat {};
    bool m_leased = false;
    std::vector<std::pair<std::uint64_t, std::string>> m_changed;
};

} // namespace korvelin
