#include "archive/WorkFolder.h"

#include "archive/DiskFile.h"
#include "archive/EntryName.h"
#include "archive/StagedFile.h"
#include "model/Text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvelin {

namespace {

std::filesystem::path fromQt(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString toQt(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// The subfolders, in the order they are made and emptied.
constexpr const char* kSubfolders[] = {"levelshots", "scripts", "maps"};

FileOutcome emptyFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error)
        return failureFromErrno(error.value(), "cannot list the work folder");
    FileOutcome first;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            return failureFromErrno(error.value(), "cannot list the work folder");
        std::error_code kind;
        // The entry itself, never what a link points at.
        if (!it->is_regular_file(kind) || it->is_symlink(kind))
            continue;
        std::error_code removed;
        if (!std::filesystem::remove(it->path(), removed) && removed && first.ok())
            first = failureFromErrno(removed.value(),
                                     "cannot delete " + it->path().filename().string());
    }
    return first;
}

} // namespace

WorkFolder::WorkFolder()
{
    make(fromQt(QDir::tempPath()));
}

WorkFolder::WorkFolder(const std::filesystem::path& parent)
{
    make(parent);
}

WorkFolder::~WorkFolder() = default; // QTemporaryDir removes the folder and all in it

void WorkFolder::make(const std::filesystem::path& parent)
{
    m_folder = std::make_unique<QTemporaryDir>(toQt(parent / "korvelin-XXXXXX"));
    if (!m_folder->isValid()) {
        m_created = FileOutcome::failure(
            FileProblem::Failed,
            "cannot create the work folder: " + m_folder->errorString().toStdString());
        return;
    }
    m_root = fromQt(m_folder->path());
    for (const char* name : kSubfolders) {
        std::error_code error;
        std::filesystem::create_directory(m_root / name, error);
        if (error && m_created.ok())
            m_created = failureFromErrno(error.value(),
                                         std::string("cannot create the work folder's ") + name);
    }
}

std::optional<std::filesystem::path>
WorkFolder::subfolderFor(std::string_view archiveFolder) const
{
    const std::string key = entryPathKey(archiveFolder);
    for (const char* name : kSubfolders) {
        if (equalsNoCase(key, std::string(name) + "/"))
            return m_root / name;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> WorkFolder::fileFor(std::string_view archiveFolder,
                                                         std::string_view fileName) const
{
    if (!isSafeEntryToUnpack(archiveFolder, fileName))
        return std::nullopt;
    const std::optional<std::filesystem::path> folder = subfolderFor(archiveFolder);
    if (!folder)
        return std::nullopt;
    return *folder / pathFromBytes(fileName);
}

FileOutcome WorkFolder::KasujLevelShots() const
{
    return emptyFolder(levelShots());
}

FileOutcome WorkFolder::KasujScripts() const
{
    return emptyFolder(scripts());
}

FileOutcome WorkFolder::KasujMaps() const
{
    return emptyFolder(maps());
}

bool FileExists(const std::filesystem::path& path)
{
    const std::string name = path.filename().string();
    if (name.empty() || name.front() == '.')
        return false;
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && !error;
}

FileOutcome CopyFile(const std::filesystem::path& src, const std::filesystem::path& dst)
{
    const int input = open(src.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (input < 0)
        return failureFromErrno(errno, "cannot open the file to copy");
    struct stat st {};
    if (fstat(input, &st) != 0) {
        const int error = errno;
        close(input);
        return failureFromErrno(error, "cannot read the file to copy");
    }
    if (!S_ISREG(st.st_mode)) {
        close(input);
        return FileOutcome::failure(FileProblem::Failed,
                                    S_ISDIR(st.st_mode) ? "the file to copy is a folder"
                                                        : "the file to copy is not an ordinary file");
    }
    const int flags = fcntl(input, F_GETFL);
    if (flags >= 0)
        (void)fcntl(input, F_SETFL, flags & ~O_NONBLOCK);

    StagedFile output(dst);
    if (!output.opened()) {
        close(input);
        return output.opened();
    }
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t got = ::read(input, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            close(input);
            return failureFromErrno(error, "cannot read the file to copy");
        }
        if (got == 0)
            break;
        if (FileOutcome written = output.write(buffer.data(), static_cast<std::size_t>(got));
            !written) {
            close(input);
            return written;
        }
    }
    close(input);
    return output.commit();
}

} // namespace korvelin
