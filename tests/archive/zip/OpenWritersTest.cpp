// A pack another program still writes (a download) is never committed, in
// place or rewritten; one that other programs only read is.

#include "archive/EngineMessages.h"
#include "archive/zip/OpenWriters.h"
#include "archive/zip/ZipArchive.h"

#include "ZipFixtures.h"

#include "support/HeldOpen.h"
#include "support/ModelPrinters.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include <sys/stat.h>

using namespace korvelin;
using namespace korvelin::test;
using korvelin::testsupport::HeldOpen;

namespace {

std::string packBytes(const ScratchFolder& scratch)
{
    const fs::path made = scratch / "made.pk3";
    buildZip(made, {{"maps/castle.bsp", noiseBytes(40000, 3)}, {"scripts/castle.arena", "{ map \"castle\" }"}});
    std::string bytes = readBytes(made);
    fs::remove(made);
    return bytes;
}

FileOutcome saveScript(const fs::path& pack, const std::string& text)
{
    ZipUpdate update(pack, loadedFingerprint(pack));
    update.addBytes("scripts/castle.arena", text);
    return update.commit();
}

ino_t inodeOf(const fs::path& file)
{
    struct stat st {};
    EXPECT_EQ(stat(file.c_str(), &st), 0);
    return st.st_ino;
}

} // namespace

TEST(OpenWriters, APackHeldForWritingIsLeftToItsWriterAndOneHeldForReadingIsSaved)
{
    struct Case {
        const char* name;
        HeldOpen::Mode mode;
        bool refused;
    };
    const Case cases[] = {
        {"a download writing its end first", HeldOpen::Mode::WritingTailFirst, true},
        {"a program holding it read and write", HeldOpen::Mode::ReadWrite, true},
        {"the game reading it", HeldOpen::Mode::Reading, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const fs::path pack = scratch / "castle.pk3";
        const std::string bytes = packBytes(scratch);
        if (c.mode != HeldOpen::Mode::WritingTailFirst)
            writeBytes(pack, bytes);
        HeldOpen holder(pack, c.mode, bytes);
        ASSERT_TRUE(readBytes(pack) == bytes);
        EXPECT_EQ(openForWriting(pack), c.refused);

        const FileOutcome saved = saveScript(pack, "{ map \"castle\" longname \"Saved\" }");
        if (c.refused) {
            EXPECT_FALSE(saved);
            EXPECT_EQ(saved.reason(), engine_reason::kBeingWritten);
            EXPECT_EQ(problemText(Language::Polish, saved), "inny program wciąż zapisuje ten plik");
            EXPECT_TRUE(readBytes(pack) == bytes) << "the pack changed";
            EXPECT_EQ(otherFiles(scratch.path(), {"castle.pk3"}), std::vector<std::string>{});
            // Once the writer is done, the pack saves as any other.
            holder.finish();
            EXPECT_FALSE(openForWriting(pack));
            EXPECT_TRUE(saveScript(pack, "{ map \"castle\" longname \"Later\" }"));
            EXPECT_EQ(zipData(pack, "scripts/castle.arena"), "{ map \"castle\" longname \"Later\" }");
        } else {
            EXPECT_TRUE(saved) << saved.reason();
            EXPECT_EQ(zipData(pack, "scripts/castle.arena"), "{ map \"castle\" longname \"Saved\" }");
        }
    }
}

namespace {

// Whether /proc/locks shows the lease on `inode` being broken: a program
// waits in its open of the file.
bool leaseBreaking(ino_t inode)
{
    std::ifstream locks("/proc/locks");
    std::string line;
    const std::string tail = ":" + std::to_string(inode) + " ";
    while (std::getline(locks, line)) {
        if (line.find("LEASE") != std::string::npos && line.find("BREAK") != std::string::npos
            && (line + " ").find(tail) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

TEST(OpenWriters, AWriterThatOpensThePackDuringTheSwapGetsTheOldPackBackUnderItsName)
{
    ScratchFolder scratch;
    const fs::path pack = scratch / "castle.pk3";
    const std::string bytes = packBytes(scratch);
    writeBytes(pack, bytes);
    const ino_t old = inodeOf(pack);
    // A reader makes the commit a rewrite.
    OpenElsewhere game(pack);

    std::optional<HeldOpen> writer;
    std::thread opening;
    ZipUpdate update(pack, loadedFingerprint(pack));
    update.addBytes("scripts/castle.arena", "{ map \"castle\" longname \"Saved\" }");
    update.observe([&](CommitPoint point, int) {
        if (point != CommitPoint::BeforeSwap)
            return;
        // The writer's open waits for the commit's read lease; the commit
        // goes on once the kernel is breaking it.
        opening = std::thread([&] { writer.emplace(pack, HeldOpen::Mode::ReadWrite); });
        for (int i = 0; i < 200000 && !leaseBreaking(old); ++i)
            std::this_thread::yield();
        ASSERT_TRUE(leaseBreaking(old));
    });
    const FileOutcome saved = update.commit();
    EXPECT_FALSE(saved);
    EXPECT_EQ(saved.reason(), engine_reason::kBeingWritten);
    EXPECT_EQ(inodeOf(pack), old);
    EXPECT_TRUE(readBytes(pack) == bytes) << "the pack changed";
    EXPECT_EQ(otherFiles(scratch.path(), {"castle.pk3"}), std::vector<std::string>{});
    opening.join();
    ASSERT_TRUE(writer);
    writer->finish();
}
