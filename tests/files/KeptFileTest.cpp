/*
 * Tests readKeptFile and replaceKeptFile, which read and write a file by its own name only. A read
 * gives content only for a regular file reached without a link and no larger than the bound; any
 * other path reads as empty. A replace puts a fresh regular file with no group or other
 * permissions at the name itself, never writing through a link or into a pipe, and refuses a
 * folder.
 */
#include "files/KeptFile.h"

#include "files/DurableFileSave.h"

#include "archive/zip/ZipFixtures.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace korvelin;
using namespace korvelin::test;

TEST(KeptFile, OnlyARegularFileItselfWithinTheBoundIsRead)
{
    struct Case {
        const char* what;
        // Puts the thing in `folder` and gives its path.
        std::function<fs::path(const fs::path& folder)> put;
        std::uint64_t mostBytes;
        std::string read;
    };
    // The bound is inclusive: a 5-byte file is read whole with mostBytes 5, but with 4 it reads as
    // empty rather than cut short.
    const std::vector<Case> cases = {
        {"a file at the bound",
         [](const fs::path& folder) {
             writeBytes(folder / "kept", "12345");
             return folder / "kept";
         },
         5, "12345"},
        {"a file a byte past it",
         [](const fs::path& folder) {
             writeBytes(folder / "kept", "12345");
             return folder / "kept";
         },
         4, ""},
        {"a link to a file",
         [](const fs::path& folder) {
             writeBytes(folder / "target", "12345");
             // A link is refused even when it leads to a regular file within the bound.
             fs::create_symlink(folder / "target", folder / "kept");
             return folder / "kept";
         },
         100, ""},
        {"a device", [](const fs::path&) { return fs::path("/dev/zero"); }, 100, ""},
        {"a link to a device",
         [](const fs::path& folder) {
             fs::create_symlink("/dev/zero", folder / "kept");
             return folder / "kept";
         },
         100, ""},
        {"a named pipe with no writer",
         [](const fs::path& folder) {
             // A plain blocking open of a pipe for reading would wait for a writer; this case
             // expects an empty result instead.
             EXPECT_EQ(mkfifo((folder / "kept").c_str(), 0600), 0);
             return folder / "kept";
         },
         100, ""},
        {"a folder",
         [](const fs::path& folder) {
             fs::create_directory(folder / "kept");
             return folder / "kept";
         },
         100, ""},
        {"nothing", [](const fs::path& folder) { return folder / "kept"; }, 100, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scratch folder for each case keeps one case's files out of the next.
        ScratchFolder scratch;
        EXPECT_EQ(readKeptFile(c.put(scratch.path()), c.mostBytes).view(), c.read);
    }
}

TEST(KeptFile, AWriteReplacesTheNameAndNothingItLeadsTo)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path& name, const fs::path& outside)> put;
    };
    const std::vector<Case> cases = {
        {"nothing", [](const fs::path&, const fs::path&) {}},
        {"a file", [](const fs::path& name, const fs::path&) { writeBytes(name, "old"); }},
        {"a link to a file",
         [](const fs::path& name, const fs::path& outside) {
             writeBytes(outside / "target", "old");
             fs::create_symlink(outside / "target", name);
         }},
        {"a link to nothing",
         [](const fs::path& name, const fs::path& outside) { fs::create_symlink(outside / "target", name); }},
        {"a named pipe", [](const fs::path& name, const fs::path&) { ASSERT_EQ(mkfifo(name.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        fs::create_directory(scratch / "cache");
        fs::create_directory(scratch / "outside");
        const fs::path name = scratch / "cache" / "kept";
        c.put(name, scratch / "outside");
        // Whether the outside target exists is recorded before the write, so the check afterwards
        // shows the write neither created nor removed it.
        const bool hadTarget = fs::exists(fs::symlink_status(scratch / "outside" / "target"));

        ASSERT_TRUE(replaceKeptFile(name, "new"));
        struct stat st {};
        ASSERT_EQ(lstat(name.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        // No group or other bits may be set, whatever the old file's mode was.
        EXPECT_EQ(st.st_mode & 077, 0u) << "the user's alone";
        EXPECT_EQ(readBytes(name), "new");
        EXPECT_EQ(otherFiles(scratch / "cache", {"kept"}), std::vector<std::string>{});
        EXPECT_EQ(fs::exists(fs::symlink_status(scratch / "outside" / "target")), hadTarget);
        if (hadTarget) {
            // The link's old target keeps its old content, because the name itself was replaced
            // rather than written through.
            EXPECT_EQ(readBytes(scratch / "outside" / "target"), "old");
        }
    }

    // A folder of that name is no file to replace.
    ScratchFolder scratch;
    fs::create_directory(scratch / "kept");
    // A folder is refused and left in place.
    EXPECT_FALSE(replaceKeptFile(scratch / "kept", "new"));
    EXPECT_TRUE(fs::is_directory(scratch / "kept"));
}
