// What saves that died left in a folder goes when the folder is read; what
// a living save still uses stays, and what cannot go is named.

#include "archive/ArchiveFolder.h"
#include "archive/zip/ZipCommitLock.h"
#include "archive/zip/ZipLeftovers.h"

#include "ZipFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/file.h>

using namespace korvelin;
using namespace korvelin::test;

namespace {

// A leftover's name as the last test reads it: a leading dot, the archive name `castle.pk3`, then
// `.korvelin-save-` and a six-character suffix.
constexpr const char* kLeftover = ".castle.pk3.korvelin-save-Ab3dE9";

struct StatOf {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// Uses lstat, so a symbolic link yields its own device and inode rather than its target's; the
// pair is the key that CommitLock::acquire takes.
StatOf statOf(const fs::path& file)
{
    struct stat st {};
    EXPECT_EQ(lstat(file.c_str(), &st), 0) << file;
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// What keeps a leftover alive while a case looks at it.
struct Holder {
    // Members are destroyed in reverse order, so `fd` is closed before `lock` is destroyed.
    CommitLock lock;
    int fd = -1;
    ~Holder()
    {
        if (fd >= 0)
            close(fd);
    }
};

} // namespace

TEST(ZipLeftovers, ReadingAFolderRemovesWhatDeadSavesLeftAndNothingALivingSaveUses)
{
    struct Case {
        const char* name;
        // Each case's `removed` says whether the sweep may delete the leftover given what `hold`
        // keeps alive.
        std::function<void(const ScratchFolder&, Holder&)> hold; // empty: nothing holds it
        bool removed;
    };
    const std::vector<Case> cases = {
        {"a rewrite killed after its swap (a copy of the old pack)", {}, true},
        {"a rewrite still writing its new pack",
         [](const ScratchFolder& scratch, Holder& holder) {
             // An exclusive non-blocking flock on the leftover itself is how this case stands in
             // for a rewrite still writing it; the sweep must leave a flocked leftover alone.
             holder.fd = open((scratch / kLeftover).c_str(), O_RDONLY | O_CLOEXEC);
             ASSERT_EQ(flock(holder.fd, LOCK_EX | LOCK_NB), 0);
         },
         false},
        {"a commit of the pack between its check and its swap",
         [](const ScratchFolder& scratch, Holder& holder) {
             // The lock is keyed by the pack's device and inode, so a commit still working on the
             // pack keeps its leftover.
             const StatOf pack = statOf(scratch / "castle.pk3");
             ASSERT_TRUE(holder.lock.acquire(pack.device, pack.inode, std::chrono::seconds(1)));
         },
         false},
        {"a commit that has just swapped the old pack out",
         [](const ScratchFolder& scratch, Holder& holder) {
             // The lock is keyed by the leftover's own inode: after a swap, the old pack's inode
             // lives on under the leftover name.
             const StatOf old = statOf(scratch / kLeftover);
             ASSERT_TRUE(holder.lock.acquire(old.device, old.inode, std::chrono::seconds(1)));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        buildZip(scratch / "castle.pk3", {{"maps/castle.bsp", noiseBytes(3000, 2)}});
        // The leftover is a full copy of the pack, like what a rewrite killed after its swap
        // leaves.
        fs::copy_file(scratch / "castle.pk3", scratch / kLeftover);
        // Names that only look like a leftover are no business of the sweep.
        writeBytes(scratch / ".castle.pk3.korvelin-save-Ab3d", "short");
        writeBytes(scratch / "castle.pk3.korvelin-save-Ab3dE9", "no dot");
        Holder holder;
        if (c.hold)
            c.hold(scratch, holder);

        // Reading the folder is what runs the sweep; in every case only the pack is listed.
        EXPECT_EQ(archiveListNames(scratch.path()), std::vector<std::string>{"castle.pk3"});
        EXPECT_EQ(fs::exists(scratch / kLeftover), !c.removed);
        EXPECT_TRUE(fs::exists(scratch / ".castle.pk3.korvelin-save-Ab3d"));
        EXPECT_TRUE(fs::exists(scratch / "castle.pk3.korvelin-save-Ab3dE9"));
        EXPECT_TRUE(fs::exists(scratch / "castle.pk3"));
    }
}

TEST(ZipLeftovers, ALeftoverThatCannotGoIsNamedWithWhy)
{
    ScratchFolder scratch;
    buildZip(scratch / "castle.pk3", {{"maps/castle.bsp", noiseBytes(3000, 2)}});
    fs::copy_file(scratch / "castle.pk3", scratch / kLeftover);
    // Another user's file (the superuser can make one); else a folder
    // this user may not change.
    std::string why;
    // Giving the file to another user works only with superuser rights; otherwise a read-only
    // folder makes the unlink fail instead.
    if (chown((scratch / kLeftover).c_str(), 54321, 54321) == 0) {
        why = "it belongs to another user";
    } else {
        chmod(scratch.path().c_str(), 0555);
        why = "permission denied";
    }
    const std::vector<CommitLeftover> kept = removeDeadCommitLeftovers(scratch.path());
    // The folder is made writable again before any ASSERT can return early, so the scratch folder
    // can still be removed.
    chmod(scratch.path().c_str(), 0700);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].name, kLeftover);
    EXPECT_EQ(kept[0].archiveName, "castle.pk3");
    EXPECT_NE(kept[0].why.reason().find(why), std::string::npos) << kept[0].why.reason();
    EXPECT_TRUE(fs::exists(scratch / kLeftover));
}

TEST(ZipLeftovers, TheArchiveNameIsReadBackFromATemporaryName)
{
    // `std::nullopt` marks names that must not be taken for a leftover, such as a four-character
    // suffix, a missing leading dot or an empty archive name.
    const std::vector<std::pair<std::string, std::optional<std::string>>> names = {
        {".castle.pk3.korvelin-save-Ab3dE9", "castle.pk3"},
        {".a b.PK3.korvelin-save-000000", "a b.PK3"},
        {".castle.pk3.korvelin-save-Ab3d-9", std::nullopt},
        {"castle.pk3.korvelin-save-Ab3dE9", std::nullopt},
        {"..korvelin-save-Ab3dE9", std::nullopt},
        {".castle.pk3", std::nullopt},
    };
    for (const auto& [name, archive] : names)
        EXPECT_EQ(archiveOfLeftoverName(name), archive) << name;
}
