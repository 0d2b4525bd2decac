#include "archive/PackSwitch.h"

#include "archive/OwnPackLock.h"
#include "archive/OwnPackRecord.h"
#include "archive/PackScripts.h"
#include "archive/zip/ZipArchive.h"
#include "archive/zip/ZipCommitLock.h"
#include "files/DiskFile.h"
#include "files/Text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvelin {

namespace {

namespace fs = std::filesystem;

PackSwitch refused(PackSwitchRefusal refusal, fs::path from, fs::path to,
                   FileOutcome outcome = FileOutcome::success())
{
    return {refusal, std::move(from), std::move(to), std::move(outcome)};
}

bool isPackName(const fs::path& path)
{
    return asciiLowerCopy(path.filename().string()).ends_with(".pk3");
}

// The path made absolute, so that its folder and that folder's name are known.
fs::path absolutePath(const fs::path& path)
{
    std::error_code error;
    fs::path absolute = fs::absolute(path, error).lexically_normal();
    return error ? path : absolute;
}

// Refused for the packs that must stay: the game's own (by the name given
// and the file's real one, as saves judge them) and Korvelin's own.
PackSwitchRefusal mustStay(const fs::path& pack)
{
    std::error_code error;
    const fs::path real = fs::canonical(pack, error);
    const auto any = [&](bool (*test)(std::string_view)) {
        return test(pack.filename().string()) || (!error && test(real.filename().string()));
    };
    if (any(isGameOwnPack))
        return PackSwitchRefusal::GameOwnPack;
    if (any(isOwnPackFileName))
        return PackSwitchRefusal::OwnPack;
    return PackSwitchRefusal::None;
}

// A rename that never replaces a file: renameat2 where the file system
// knows it, else a second name and the first removed (same inode, same
// bytes). EEXIST when the destination is taken.
int renameNoReplace(const fs::path& from, const fs::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno;
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        (void)::unlink(to.c_str()); // both names lead to the same file: the pack stays where it was
        return error;
    }
    return 0;
}

void syncFolder(const fs::path& folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    (void)::fsync(descriptor);
    ::close(descriptor);
}

// Moves the pack `from` (checked: a pack that may move) to `to`, making the
// destination's folder; the folders' devices compared first.
PackSwitch move(const fs::path& from, const fs::path& to, const fs::path& gameFolder)
{
    std::error_code error;
    fs::create_directories(to.parent_path(), error);
    if (error)
        return refused(PackSwitchRefusal::Failed, from, to,
                       failureFromErrno(error.value(), "cannot make the folder " + to.parent_path().string()));
    struct stat source {}, destination {}, pack {};
    if (::stat(from.parent_path().c_str(), &source) != 0 || ::stat(to.parent_path().c_str(), &destination) != 0)
        return refused(PackSwitchRefusal::Failed, from, to, failureFromErrno(errno, "cannot read the folder"));
    if (source.st_dev != destination.st_dev)
        return refused(PackSwitchRefusal::OtherFileSystem, from, to);
    CommitLock folderLock;
    if (FileOutcome locked = lockOwnPackFolder(gameFolder, folderLock); !locked)
        return refused(PackSwitchRefusal::Failed, from, to, locked);
    if (::lstat(from.c_str(), &pack) != 0)
        return refused(PackSwitchRefusal::Missing, from, to);
    CommitLock packLock;
    if (FileOutcome locked = packLock.acquire(static_cast<std::uint64_t>(pack.st_dev),
                                              static_cast<std::uint64_t>(pack.st_ino), ZipUpdate::kLockWait);
        !locked)
        return refused(PackSwitchRefusal::Failed, from, to, locked);
    if (const int failed = renameNoReplace(from, to); failed != 0) {
        if (failed == EEXIST)
            return refused(PackSwitchRefusal::NameTaken, from, to);
        if (failed == EXDEV)
            return refused(PackSwitchRefusal::OtherFileSystem, from, to);
        if (failed == ENOENT)
            return refused(PackSwitchRefusal::Missing, from, to);
        return refused(PackSwitchRefusal::Failed, from, to, failureFromErrno(failed, "cannot move it"));
    }
    syncFolder(to.parent_path());
    syncFolder(from.parent_path());
    return {PackSwitchRefusal::None, from, to, FileOutcome::success()};
}

// Whether `path` is an ordinary ".pk3" file (no link, no folder); Missing
// when there is nothing of that name.
PackSwitchRefusal packFileState(const fs::path& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? PackSwitchRefusal::Missing : PackSwitchRefusal::NotAPack;
    return S_ISREG(st.st_mode) && isPackName(path) ? PackSwitchRefusal::None : PackSwitchRefusal::NotAPack;
}

// The game folder a path in a folder of packs switched off belongs to.
std::optional<fs::path> gameFolderOfSwitchedOff(const fs::path& pack)
{
    const fs::path folder = pack.parent_path();
    if (folder.parent_path().filename() != kSwitchedOffFolderName)
        return std::nullopt;
    return folder.parent_path().parent_path() / folder.filename();
}

} // namespace

fs::path switchedOffFolder(const fs::path& gameFolder)
{
    const fs::path folder = absolutePath(gameFolder);
    const fs::path own = folder.has_filename() ? folder : folder.parent_path();
    return own.parent_path() / kSwitchedOffFolderName / own.filename();
}

PackSwitch switchPackOff(const fs::path& given)
{
    const fs::path pack = absolutePath(given);
    const fs::path gameFolder = pack.parent_path();
    const fs::path to = switchedOffFolder(gameFolder) / pack.filename();
    if (const PackSwitchRefusal state = packFileState(pack); state != PackSwitchRefusal::None)
        return refused(state, pack, to);
    if (const PackSwitchRefusal stays = mustStay(pack); stays != PackSwitchRefusal::None)
        return refused(stays, pack, to);
    return move(pack, to, gameFolder);
}

PackSwitch switchPackOn(const fs::path& given)
{
    fs::path pack = absolutePath(given);
    std::optional<fs::path> gameFolder = gameFolderOfSwitchedOff(pack);
    if (!gameFolder) {
        gameFolder = pack.parent_path();
        pack = switchedOffFolder(*gameFolder) / pack.filename();
    }
    const fs::path to = *gameFolder / pack.filename();
    if (const PackSwitchRefusal state = packFileState(pack); state != PackSwitchRefusal::None)
        return refused(state, pack, to);
    // Never in a folder of packs switched off, but judged as off is.
    if (const PackSwitchRefusal stays = mustStay(pack); stays != PackSwitchRefusal::None)
        return refused(stays, pack, to);
    return move(pack, to, *gameFolder);
}

std::vector<fs::path> packsSwitchedOff(const fs::path& gameFolder)
{
    std::vector<fs::path> packs;
    std::error_code error;
    for (fs::directory_iterator it(switchedOffFolder(gameFolder), error), end; !error && it != end;
         it.increment(error)) {
        if (packFileState(it->path()) == PackSwitchRefusal::None)
            packs.push_back(it->path());
    }
    std::sort(packs.begin(), packs.end());
    return packs;
}

} // namespace korvelin
