#include "files/KeptFile.h"

#include "files/DiskFile.h"
#include "files/DurableFileSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvelin {

KeptBytes readKeptFile(const std::filesystem::path& path, std::uint64_t mostBytes)
{
    KeptBytes kept;
    // No link followed, and no wait on a named pipe with no writer or on a
    // file another program holds a lease on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return kept;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0
        && static_cast<std::uint64_t>(st.st_size) <= mostBytes) {
        const auto size = static_cast<std::size_t>(st.st_size);
        // Left uninitialised: the file's bytes overwrite it.
        kept.data = std::make_unique_for_overwrite<char[]>(size);
        int error = 0;
        // A file cut short meanwhile gives what it still holds; one grown
        // gives no more than its size when it was opened.
        if (!readUpTo(fd, kept.data.get(), size, 0, kept.size, error)) {
            kept.data.reset();
            kept.size = 0;
        }
    }
    ::close(fd);
    return kept;
}

FileOutcome replaceKeptFile(const std::filesystem::path& path, std::string_view bytes)
{
    return replaceNameDurably(path, bytes);
}

} // namespace korvelin
