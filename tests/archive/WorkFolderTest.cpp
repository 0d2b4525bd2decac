/*
 * Checks WorkFolder, a per-run folder under a parent (the system temporary folder by default) with
 * subfolders for level shots, scripts and maps, together with the file helpers beside it. The
 * tests cover creation with owner-only permissions, removal when the object is destroyed, emptying
 * one subfolder at a time, and mapping archive entries to subfolder files. They also cover
 * fileExists and copyFile. The last test forks children that make a work folder and are then
 * killed, and checks that a later WorkFolder removes only the folders of dead runs.
 */
#include "archive/WorkFolder.h"

#include "archive/zip/ZipFixtures.h"

#include "support/ChildOutput.h"
#include "support/ScopedVariable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace korvelin;
using namespace korvelin::test;

TEST(WorkFolder, IsAFreshPrivateFolderWithThreeSubfoldersRemovedAtTheEnd)
{
    ScratchFolder scratch;
    fs::path root;
    {
        WorkFolder work(scratch.path());
        ASSERT_TRUE(work.isValid()) << work.created().reason();
        root = work.root();
        EXPECT_EQ(root.parent_path(), scratch.path());
        EXPECT_TRUE(fs::is_directory(work.levelShots()));
        EXPECT_TRUE(fs::is_directory(work.scripts()));
        EXPECT_TRUE(fs::is_directory(work.maps()));
        // Only the owner may read, write or enter the root; all group and other bits are clear.
        EXPECT_EQ(fs::status(root).permissions() & fs::perms::all, fs::perms::owner_all);

        // A second running copy gets a folder of its own.
        WorkFolder other(scratch.path());
        EXPECT_NE(other.root(), root);

        writeBytes(work.scripts() / "a.arena", "x");
        fs::create_directory(work.maps() / "inner");
    }
    EXPECT_FALSE(fs::exists(root));
    EXPECT_TRUE(fs::is_empty(scratch.path()));

    WorkFolder underSystemTemp;
    ASSERT_TRUE(underSystemTemp.isValid());
    // The default constructor places the root directly under the system temporary folder, compared
    // in its lexically normal form.
    EXPECT_EQ(underSystemTemp.root().parent_path(), fs::temp_directory_path().lexically_normal());
}

TEST(WorkFolder, EachEmptyingDeletesTheFilesOfOneSubfolderOnly)
{
    ScratchFolder scratch;
    WorkFolder work(scratch.path());
    ASSERT_TRUE(work.isValid());
    // An empty subfolder is no error.
    EXPECT_TRUE(work.removeLevelShots());
    EXPECT_TRUE(work.removeScripts());
    EXPECT_TRUE(work.removeMaps());

    for (const fs::path& folder : {work.levelShots(), work.scripts(), work.maps()}) {
        writeBytes(folder / "one.txt", "1");
        writeBytes(folder / ".hidden", "2");
        writeBytes(folder / "no extension", "3");
        fs::create_directory(folder / "kept folder");
        writeBytes(folder / "kept folder" / "inside.txt", "4");
    }
    // A link to a file elsewhere: the link is no ordinary file, and what it
    // points at is never deleted.
    writeBytes(scratch / "player.bsp", "player's own");
    fs::create_symlink(scratch / "player.bsp", work.maps() / "link.bsp");

    auto names = [](const fs::path& folder) {
        std::vector<std::string> found;
        for (const auto& item : fs::directory_iterator(folder))
            found.push_back(item.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    // What each subfolder holds before emptying; the dot-file and the file without an extension
    // count as ordinary files and are expected to go.
    const std::vector<std::string> full = {".hidden", "kept folder", "no extension", "one.txt"};

    // Emptying scripts leaves only its nested folder, and the level shots stay untouched until
    // their own call.
    EXPECT_TRUE(work.removeScripts());
    EXPECT_EQ(names(work.scripts()), std::vector<std::string>{"kept folder"});
    EXPECT_EQ(names(work.levelShots()), full);
    EXPECT_TRUE(work.removeLevelShots());
    EXPECT_EQ(names(work.levelShots()), std::vector<std::string>{"kept folder"});
    EXPECT_TRUE(work.removeMaps());
    EXPECT_EQ(names(work.maps()), (std::vector<std::string>{"kept folder", "link.bsp"}));
    EXPECT_EQ(readBytes(scratch / "player.bsp"), "player's own");
    // Nested folders are not entered: the file inside the scripts one is still there.
    EXPECT_TRUE(fs::exists(work.scripts() / "kept folder" / "inside.txt"));
}

TEST(WorkFolder, AFileThatCannotBeDeletedIsReportedAndTheOthersGo)
{
    ScratchFolder scratch;
    WorkFolder work(scratch.path());
    ASSERT_TRUE(work.isValid());
    writeBytes(work.scripts() / "a.arena", "a");
    writeBytes(work.scripts() / "held.arena", "held");
    writeBytes(work.scripts() / "z.arena", "z");
    // Immutable: not even the superuser may delete it.
    InodeFlagGuard held(work.scripts() / "held.arena", FS_IMMUTABLE_FL);
    // Without the flag the test would prove nothing, so it is skipped where the flag cannot be
    // set.
    if (!held.set())
        GTEST_SKIP() << "this file system or user cannot mark files immutable";
    // The call fails and its reason names the held file, yet a.arena and z.arena are both deleted,
    // so a file that stays does not stop the others.
    const FileOutcome outcome = work.removeScripts();
    EXPECT_FALSE(outcome);
    EXPECT_NE(outcome.reason().find("held.arena"), std::string::npos) << outcome.reason();
    EXPECT_FALSE(fs::exists(work.scripts() / "a.arena"));
    EXPECT_FALSE(fs::exists(work.scripts() / "z.arena"));
    EXPECT_TRUE(fs::exists(work.scripts() / "held.arena"));
}

TEST(WorkFolder, EntriesMapToTheirSubfolderWhateverTheCaseAndUnsafeOnesToNothing)
{
    ScratchFolder scratch;
    WorkFolder work(scratch.path());
    // The first argument is the entry's folder part and the second its file name. The folder part
    // matches whatever its case, and a trailing backslash works too.
    EXPECT_EQ(work.fileFor("maps/", "q3dm1.bsp"), work.maps() / "q3dm1.bsp");
    EXPECT_EQ(work.fileFor("LevelShots\\", "DM7.jpg"), work.levelShots() / "DM7.jpg");
    // A name with a byte above 0x7F is passed through as its bytes.
    EXPECT_EQ(work.fileFor("SCRIPTS/", std::string("caf\xE9.arena")),
              work.scripts() / std::string("caf\xE9.arena"));
    EXPECT_EQ(work.subfolderFor("Maps/"), work.maps());
    EXPECT_EQ(work.subfolderFor("textures/"), std::nullopt);
    // A name of "..", a folder more than one level deep, and a folder other than the three all
    // give no file.
    EXPECT_EQ(work.fileFor("maps/", ".."), std::nullopt);
    EXPECT_EQ(work.fileFor("maps/sub/", "a.bsp"), std::nullopt);
    EXPECT_EQ(work.fileFor("textures/", "a.tga"), std::nullopt);
}

TEST(FileExists, OnlyAnExistingOrdinaryVisibleFile)
{
    ScratchFolder scratch;
    writeBytes(scratch / "Korvelin.ini", "1\r\n");
    writeBytes(scratch / ".hidden.ini", "1\r\n");
    writeBytes(scratch / "empty.txt", "");
    fs::create_directory(scratch / "folder");
    fs::create_symlink(scratch / "Korvelin.ini", scratch / "link.ini");
    fs::create_symlink(scratch / "gone", scratch / "dangling.ini");

    struct Case {
        fs::path path;
        bool exists;
    };
    // By these expectations a link to a file counts as its target, an empty file still exists, and
    // a name starting with a dot is refused even though the file is there.
    const Case cases[] = {
        {scratch / "Korvelin.ini", true},
        {scratch / "empty.txt", true},
        {scratch / "link.ini", true},
        {scratch / ".hidden.ini", false},
        {scratch / "folder", false},
        {scratch.path(), false},
        {scratch / "missing.ini", false},
        {scratch / "dangling.ini", false},
        {scratch / "Korvelin.ini" / "below", false},
        {scratch / "missing" / "deeper.ini", false},
        {fs::path(), false},
        {fs::path("/no/such/drive/file"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileExists(c.path), c.exists) << c.path;
}

TEST(CopyFile, CopiesEveryByteAndReplacesTheDestination)
{
    ScratchFolder scratch;
    const std::string picture = noiseBytes(2500, 11);
    writeBytes(scratch / "castle.gif", picture);
    writeBytes(scratch / "empty.gif", "");
    writeBytes(scratch / "dm7.gif", std::string(5000, 'o')); // longer than what replaces it

    // The 5000-byte destination must end at 2500 bytes, so the copy replaces the whole file rather
    // than overwriting only its start.
    EXPECT_TRUE(copyFile(scratch / "castle.gif", scratch / "dm7.gif"));
    EXPECT_EQ(readBytes(scratch / "dm7.gif"), picture);
    EXPECT_TRUE(copyFile(scratch / "empty.gif", scratch / "copy.gif"));
    EXPECT_TRUE(fs::exists(scratch / "copy.gif"));
    EXPECT_EQ(fs::file_size(scratch / "copy.gif"), 0u);
    // Copying a file onto itself succeeds and must not empty it first.
    EXPECT_TRUE(copyFile(scratch / "castle.gif", scratch / "castle.gif")); // onto itself
    EXPECT_EQ(readBytes(scratch / "castle.gif"), picture);
    // No temporary or extra files are left in the folder after the copies.
    EXPECT_EQ(otherFiles(scratch.path(), {"castle.gif", "empty.gif", "dm7.gif", "copy.gif"}),
              std::vector<std::string>{});
}

TEST(CopyFile, AFailedCopyLeavesTheDestinationAsItWas)
{
    ScratchFolder scratch;
    writeBytes(scratch / "dm7.gif", "previous");
    fs::create_directory(scratch / "folder");

    struct Case {
        fs::path src, dst;
        FileProblem problem;
    };
    // A missing source and a missing destination folder both count as Missing; a folder given as
    // the source is a plain failure.
    const Case cases[] = {
        {scratch / "missing.gif", scratch / "dm7.gif", FileProblem::Missing},
        {scratch / "folder", scratch / "dm7.gif", FileProblem::Failed},
        {scratch / "dm7.gif", scratch / "no folder" / "x.gif", FileProblem::Missing},
    };
    for (const Case& c : cases) {
        const FileOutcome outcome = copyFile(c.src, c.dst);
        EXPECT_EQ(outcome.problem(), c.problem) << c.src << " -> " << c.dst << ": " << outcome.reason();
        EXPECT_FALSE(outcome.reason().empty());
    }
    // After every failed copy the existing destination still holds its old bytes, and no other
    // file appeared.
    EXPECT_EQ(readBytes(scratch / "dm7.gif"), "previous");
    EXPECT_EQ(otherFiles(scratch.path(), {"dm7.gif", "folder"}), std::vector<std::string>{});
}

namespace {

// Starts a child process that makes a work folder in `parent` (as the user
// `user` when given) and is then killed, as a crashed or killed run is;
// returns the folder it left, empty when the child could not make one.
fs::path leftByAKilledRun(const fs::path& parent, std::optional<uid_t> user = std::nullopt,
                          const fs::path& runtime = {})
{
    // The child reports the root it made through this pipe.
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        if (!runtime.empty())
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        // The child drops its supplementary groups and its group before the user id, because after
        // setuid it would lack the right to change them. The group id is set to the same number as
        // the user id.
        if (user && (setgroups(0, nullptr) != 0 || setgid(*user) != 0 || setuid(*user) != 0))
            _exit(1);
        WorkFolder work(parent);
        // An empty string tells the parent that no folder was made.
        const std::string root = work.isValid() ? work.root().string() : "";
        (void)!write(channel[1], root.data(), root.size());
        close(channel[1]);
        // The child waits here until it is killed, so its WorkFolder is never destroyed and the
        // folder stays as a crash leaves it.
        for (;;)
            pause();
    }
    // The parent closes its write end so that reading ends once the child closes its own after
    // writing.
    close(channel[1]);
    const std::string root = testsupport::readUntilEnd(channel[0]);
    // The child is killed only after its root has been read, and waitpid reaps it, so the run is
    // fully dead before any later sweep.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return root;
}

// The user's runtime folder, where run locks live, set to a private folder
// for the test's life (so nothing is left in the real one).
class RuntimeFolder {
public:
    // prepared runs while the member is being initialised, so the folder exists with owner-only
    // permissions before the variable points at it. It returns the variable's name.
    explicit RuntimeFolder(const fs::path& folder) : m_variable(prepared(folder), folder.string()) {}

private:
    static std::string prepared(const fs::path& folder)
    {
        fs::create_directory(folder);
        chmod(folder.c_str(), 0700);
        return "XDG_RUNTIME_DIR";
    }
    testsupport::ScopedVariable m_variable;
};

} // namespace

TEST(WorkFolder, TheWorkFoldersOfDeadRunsAreRemovedAndNothingElse)
{
    // Work folders of killed runs used to stay in the temporary folder
    // forever.
    ScratchFolder scratch;
    ScratchFolder elsewhere;
    ScratchFolder runtimes;
    RuntimeFolder runtime(runtimes / "root");
    const fs::path parent = scratch.path();
    WorkFolder alive(parent);
    ASSERT_TRUE(alive.isValid());

    const fs::path dead = leftByAKilledRun(parent);
    ASSERT_FALSE(dead.empty());
    // A file inside the dead folder checks that the sweep removes a folder that is not empty.
    writeBytes(dead / "levelshots" / "dm7.jpg", "unpacked");
    // A dead run in another parent, reached only through the link made below.
    const fs::path deadElsewhere = leftByAKilledRun(elsewhere.path());
    ASSERT_FALSE(deadElsewhere.empty());
    ASSERT_TRUE(fs::exists(dead));

    // What must stay: a live run's folder, folders and files of the same
    // pattern that are not a run's (no way to tell they are dead), a link to
    // a dead run's folder elsewhere, and another user's dead run.
    fs::create_directories(parent / "korvelin-Abc123" / "maps");
    writeBytes(parent / "korvelin-Abc123" / "maps" / "player.bsp", "not ours to remove");
    writeBytes(parent / "korvelin-File12", "a file");
    fs::create_directory(parent / "korvelin-archive-test-Abc123");
    fs::create_directory_symlink(deadElsewhere, parent / "korvelin-Link12");
    fs::path othersDead;
    // Running a child as another user needs root, so that case is checked only when the test runs
    // as root.
    if (geteuid() == 0) {
        // The other user must be able to create its folder in the parent and to reach its own
        // runtime folder under runtimes.
        chmod(parent.c_str(), 0777);
        chmod(runtimes.path().c_str(), 0755);
        const fs::path nobodys = runtimes / "nobody";
        fs::create_directory(nobodys);
        // User and group 65534 own that runtime folder, so the child can use it after switching to
        // them.
        chown(nobodys.c_str(), 65534, 65534);
        chmod(nobodys.c_str(), 0700);
        othersDead = leftByAKilledRun(parent, 65534, nobodys);
        EXPECT_FALSE(othersDead.empty()) << "no run as another user";
    }

    // Making a WorkFolder is what sweeps the parent; the checks below look at what the sweep left.
    WorkFolder next(parent);
    ASSERT_TRUE(next.isValid());
    EXPECT_FALSE(fs::exists(dead)) << "a dead run's work folder was left";
    EXPECT_TRUE(fs::is_directory(alive.levelShots())) << "a live run's work folder was removed";
    EXPECT_EQ(readBytes(parent / "korvelin-Abc123" / "maps" / "player.bsp"), "not ours to remove");
    EXPECT_EQ(readBytes(parent / "korvelin-File12"), "a file");
    EXPECT_TRUE(fs::is_directory(parent / "korvelin-archive-test-Abc123"));
    EXPECT_TRUE(fs::is_symlink(parent / "korvelin-Link12"));
    EXPECT_TRUE(fs::is_directory(deadElsewhere / "levelshots")) << "removed through a link";
    if (!othersDead.empty()) {
        EXPECT_TRUE(fs::is_directory(othersDead)) << "another user's work folder was removed";
    }
    // A dead run's folder goes whenever a later run starts, not at its own end.
    const fs::path later = leftByAKilledRun(parent);
    ASSERT_FALSE(later.empty());
    { WorkFolder another(parent); }
    EXPECT_FALSE(fs::exists(later));
    EXPECT_TRUE(fs::is_directory(next.root()));
}
