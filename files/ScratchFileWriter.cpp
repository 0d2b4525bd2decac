/*
 * Stages a file beside its destination: the constructor makes a hidden temporary with mkostemp,
 * write() appends to it, and commit() closes it and renames it over the destination. discard()
 * closes and unlinks whatever is left. A failed write, a failed commit and the destructor all call
 * it, so after any of these the object stays closed.
 */
#include "files/ScratchFileWriter.h"

#include "files/DiskFile.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvelin {

ScratchFileWriter::ScratchFileWriter(std::filesystem::path destination)
    : m_destination(std::move(destination))
{
    std::filesystem::path folder = m_destination.parent_path();
    if (folder.empty())
        folder = ".";
    // Hidden, so that no listing of the folder shows it while it is written.
    std::string pattern = (folder / ".korvelin-XXXXXX").string();
    // mkostemp replaces the XXXXXX in `pattern` itself, which is why `pattern` is kept as the
    // temporary's name.
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        m_opened = failureFromErrno(errno, "cannot create a file in the folder");
        return;
    }
    // mkostemp gives 0600; an unpacked or copied file is an ordinary readable one.
    (void)fchmod(fd, 0644);
    m_descriptor = fd;
    m_temporary = pattern;
}

ScratchFileWriter::~ScratchFileWriter()
{
    discard();
}

void ScratchFileWriter::discard()
{
    if (m_descriptor >= 0) {
        close(m_descriptor);
        m_descriptor = -1;
    }
    if (!m_temporary.empty()) {
        (void)unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

FileOutcome ScratchFileWriter::write(const char* data, std::size_t size)
{
    if (m_descriptor < 0)
        return m_opened.ok() ? FileOutcome::failure(FileProblem::Failed, "the file is closed")
                             : m_opened;
    while (size > 0) {
        const ssize_t written = ::write(m_descriptor, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            discard();
            return failureFromErrno(error, "cannot write the file");
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return FileOutcome::success();
}

FileOutcome ScratchFileWriter::commit()
{
    if (m_descriptor < 0)
        return m_opened.ok() ? FileOutcome::failure(FileProblem::Failed, "the file is closed")
                             : m_opened;
    const int fd = m_descriptor;
    // Cleared before the close so that discard() after a failed close does not close the
    // descriptor a second time.
    m_descriptor = -1;
    if (close(fd) != 0) {
        const int error = errno;
        discard();
        return failureFromErrno(error, "cannot write the file");
    }
    if (rename(m_temporary.c_str(), m_destination.c_str()) != 0) {
        const int error = errno;
        discard();
        return failureFromErrno(error, "cannot put the file in place");
    }
    // Cleared because the name no longer exists after the rename, so the destructor's discard()
    // has nothing left to remove.
    m_temporary.clear();
    return FileOutcome::success();
}

} // namespace korvelin
