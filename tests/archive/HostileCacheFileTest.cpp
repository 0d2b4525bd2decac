// Whatever someone puts at the names of Korvelin's files in the cache folder
// (the trace of its own packs, the doctor's records) reads as nothing Korvelin
// wrote: no link is followed, nothing waits on a named pipe, a huge file is
// not read, and the next write replaces the name with a file of Korvelin's
// own, leaving everything outside the cache as it was.

#include "CacheFixtures.h"
#include "EngineFixtures.h"

#include "archive/FolderDoctor.h"
#include "archive/OwnPackTrace.h"
#include "archive/PackRecordFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace korvelin;
using namespace korvelin::test;

namespace {

// A hostile thing at a cache file's name. `outside` is a folder outside the
// cache holding "target": a file that would be taken for Korvelin's own,
// were the name followed to it.
struct Hostile {
    const char* what;
    void (*put)(const fs::path& at, const fs::path& outside);
};

const std::vector<Hostile>& hostiles()
{
    static const std::vector<Hostile> cases = {
        {"a link to a file outside the cache",
         [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside / "target", at); }},
        {"a link to a device (a named pipe outside the cache stands in: a fault must not touch a real one)",
         [](const fs::path& at, const fs::path& outside) {
             ASSERT_EQ(mkfifo((outside / "device").c_str(), 0600), 0);
             fs::create_symlink(outside / "device", at);
         }},
        {"a link to nothing, outside the cache",
         [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside / "nothing", at); }},
        {"a named pipe (a blocking open would hang)",
         [](const fs::path& at, const fs::path&) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
        {"a sparse file of 2 GiB that starts as the target does",
         [](const fs::path& at, const fs::path& outside) {
             writeBytes(at, readBytes(outside / "target"));
             ASSERT_EQ(truncate(at.c_str(), off_t{2} << 30), 0);
         }},
        {"random bytes", [](const fs::path& at, const fs::path&) { writeBytes(at, noiseBytes(5000, 7)); }},
    };
    return cases;
}

// Each name of `folder` with its kind and, for a file, its bytes.
std::vector<std::string> contentsOf(const fs::path& folder)
{
    std::vector<std::string> out;
    for (const auto& item : fs::directory_iterator(folder)) {
        const fs::file_status status = item.symlink_status();
        std::string line = item.path().filename().string() + " " + std::to_string(static_cast<int>(status.type()));
        if (fs::is_regular_file(status))
            line += " " + readBytes(item.path());
        out.push_back(line);
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool isRegularFileItself(const fs::path& path)
{
    return fs::is_regular_file(fs::symlink_status(path));
}

// What the doctor says of a folder and which packs it read.
std::vector<std::string> answerOf(const FolderReading& reading)
{
    std::vector<std::string> out;
    for (const FolderProblem& p : diagnoseFolder(reading))
        out.push_back(std::string(problemKindName(p.kind)) + "|" + p.archive + "|" + p.map + "|" + p.entry);
    for (const DoctorPack& pack : reading.packs)
        out.push_back("pack " + pack.place.fileName + " " + std::to_string(pack.entryCount));
    return out;
}

} // namespace

TEST(HostileCacheFile, TheOwnPackTraceReadsAsNoFolderAndTheNextWriteReplacesTheName)
{
    for (const Hostile& hostile : hostiles()) {
        SCOPED_TRACE(hostile.what);
        ScratchFolder scratch;
        CacheHome cacheHome(scratch / "cache");
        const fs::path game = scratch / "game";
        const fs::path outside = scratch / "outside";
        const fs::path trace = scratch / "cache" / "korvelin" / "own-packs";
        fs::create_directories(game);
        fs::create_directories(outside);
        fs::create_directories(trace.parent_path());
        const std::string line = fs::weakly_canonical(game).string() + "\n";
        writeBytes(outside / "target", line); // a trace naming the folder
        hostile.put(trace, outside);
        const std::vector<std::string> before = contentsOf(outside);

        EXPECT_FALSE(hadOwnPack(game));
        rememberOwnPack(game);
        EXPECT_TRUE(isRegularFileItself(trace));
        const std::string written = readBytes(trace);
        EXPECT_NE(written.find(line), std::string::npos);
        EXPECT_LT(written.size(), 10000u) << "what was there was read into it";
        EXPECT_TRUE(hadOwnPack(game));
        EXPECT_EQ(contentsOf(outside), before);
    }
}

TEST(HostileCacheFile, TheDoctorsRecordsReadAsNoneTheAnswerStaysAndTheNextSaveReplacesTheName)
{
    ScratchFolder scratch;
    CacheHome cacheHome(scratch / "cache");
    const fs::path game = scratch / "game";
    fs::create_directories(game);
    const std::vector<fs::path> files = {game / "maps.pk3", game / "more.pk3"};
    buildZip(files[0], {{"maps/mapa.bsp", "IBSP"}, {"scripts/mapa.arena", block("mapa", "Map A")}});
    buildZip(files[1], {{"maps/other.bsp", "IBSP"}});
    waitUntilSettled(files);
    const FolderReading truth = readGameFolder(game, std::nullopt);
    ASSERT_TRUE(truth.outcome.ok());
    ASSERT_EQ(readGameFolder(game, std::nullopt).fromCache, 2u);
    const fs::path cacheFolder = scratch / "cache" / "korvelin";
    ASSERT_EQ(otherFiles(cacheFolder, {}).size(), 1u);
    const fs::path cacheFile = fs::directory_iterator(cacheFolder)->path();
    const std::string good = readBytes(cacheFile);

    for (const Hostile& hostile : hostiles()) {
        SCOPED_TRACE(hostile.what);
        ScratchFolder outside;
        writeBytes(outside / "target", good); // records of these very packs
        fs::remove(cacheFile);
        hostile.put(cacheFile, outside.path());
        const std::vector<std::string> before = contentsOf(outside.path());

        const FolderReading reading = readGameFolder(game, std::nullopt);
        ASSERT_TRUE(reading.outcome.ok());
        EXPECT_EQ(reading.fromCache, 0u);
        EXPECT_EQ(answerOf(reading), answerOf(truth));
        EXPECT_TRUE(isRegularFileItself(cacheFile));
        EXPECT_EQ(readGameFolder(game, std::nullopt).fromCache, 2u);
        EXPECT_EQ(contentsOf(outside.path()), before);
        EXPECT_EQ(otherFiles(cacheFolder, {cacheFile.filename().string()}), std::vector<std::string>{});
    }
}

// The records a folder's packs can need bound the file read: one larger
// is none Korvelin wrote for that folder.
TEST(HostileCacheFile, ARecordFileLargerThanItsPacksCouldNeedIsReadAsEmpty)
{
    ScratchFolder scratch;
    const PackStamp stamp{1, 2, 3, 4, 5};
    {
        PackRecordFile file("test", "key", scratch.path());
        for (const char* name : {"a.pk3", "b.pk3", "c.pk3"})
            file.keep(name, stamp, std::string(10000, 'r'));
        file.save();
    }
    struct Case {
        const char* what;
        std::size_t packs;
        std::uint64_t recordBytes;
        bool read;
    };
    const std::vector<Case> cases = {
        {"as many packs as records, each within the ceiling", 3, 10000, true},
        {"fewer packs than records", 1, 10000, false},
        {"records over the ceiling", 3, 5000, false},
        {"no pack", 0, 10000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PackRecordFile file("test", "key", scratch.path());
        file.load(c.packs, c.recordBytes);
        EXPECT_EQ(file.find("a.pk3", stamp).has_value(), c.read);
    }
}
