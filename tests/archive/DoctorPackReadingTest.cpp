// The doctor's cache of what each pack held: a second reading of a folder
// where nothing changed reads no pack and finds the same; any change to a
// pack, even one that puts its size and modification time back, is read
// again; a damaged or unwritable cache changes no answer.

#include "CacheFixtures.h"
#include "EngineFixtures.h"
#include "JpegFixtures.h"

#include "archive/FolderDoctor.h"
#include "archive/PackRecordFile.h"
#include "support/ArchivePrinters.h"
#include "support/HeldOpen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

using namespace korvelin;
using namespace korvelin::test;

namespace {

// Everything the doctor says, field by field.
std::vector<std::string> everything(const FolderReading& reading)
{
    std::vector<std::string> out;
    for (const FolderProblem& p : diagnoseFolder(reading))
        out.push_back(std::string(problemKindName(p.kind)) + "|" + p.archive + "|" + p.map + "|" + p.entry + "|"
                      + p.other + "|" + std::to_string(p.used) + "|" + std::to_string(p.capacity) + "|"
                      + (p.fix ? "fix" : "") + (p.menusLose ? "menus" : "") + (p.wins ? "wins" : ""));
    for (const auto& [key, place] : reading.blocks)
        out.push_back("block " + key + " " + std::to_string(place.pack) + "." + std::to_string(place.script));
    for (const std::string& bot : reading.bots)
        out.push_back("bot " + bot);
    for (const DoctorPack& pack : reading.packs)
        out.push_back("pack " + pack.place.fileName + " " + std::to_string(pack.entryCount) + " "
                      + std::to_string(pack.fingerprint.size) + " " + std::to_string(pack.fingerprint.inode));
    return out;
}

fs::path onlyCacheFile(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& item : fs::directory_iterator(folder))
        files.push_back(item.path());
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? fs::path() : files.front();
}

struct Damage {
    const char* what;
    std::string (*damage)(const std::string& good);
};

} // namespace

TEST(DoctorPackReading, ASecondReadingTakesUnchangedPacksFromTheCacheAndFindsTheSame)
{
    ScratchFolder scratch;
    const fs::path game = scratch / "game";
    const fs::path base = scratch / "base";
    fs::create_directories(game);
    fs::create_directories(base);
    CacheHome cacheHome(scratch / "cache");
    const std::string shot = jpegPicture({.width = 64, .height = 48});
    std::vector<fs::path> files = {game / "maps.pk3", game / "arenas.pk3", game / "bots.pk3", base / "pak0.pk3"};
    buildZip(files[0], {{"maps/mapa.bsp", "IBSP"}, {"maps/mapa.aas", "AAS"}, {"levelshots/mapa.jpg", shot},
                        {"scripts/mapa.arena", block("mapa", "Map A", "sarge ghost")},
                        {"maps/cut.bsp", "IBSP"}, {"levelshots/cut.jpg", shot.substr(0, shot.size() / 2)},
                        {"maps/kept.bsp", "IBSP"}, {"korvelin/hidden/kept.arena", block("kept", "Kept", "sarge")}});
    buildZip(files[1], {{"maps/other.bsp", "IBSP"}, {"scripts/arenas.txt", block("other", "Other", "sarge")},
                        {"scripts/twice.arena", block("mapa", "Again", "sarge")}});
    buildZip(files[2], {{"scripts/bots.txt", "{\nname Sarge\n}\n"}, {"scripts/extra.bot", "{\nname Doom\n}\n"}});
    buildZip(files[3], {{"maps/q3dm1.bsp", "IBSP"}, {"scripts/bots.txt", "{\nname Anarki\n}\n"}});
    writeBytes(game / "broken.pk3", "not a zip");
    waitUntilSettled(files);

    const FolderReading first = readGameFolder(game, base);
    ASSERT_TRUE(first.outcome.ok());
    EXPECT_EQ(first.fromCache, 0u);
    const FolderReading second = readGameFolder(game, base);
    EXPECT_EQ(second.fromCache, 4u) << "every readable pack; the broken one is read again";
    EXPECT_EQ(everything(second), everything(first));

    // Another base folder is another key: nothing is taken.
    const FolderReading noBase = readGameFolder(game, std::nullopt);
    EXPECT_EQ(noBase.fromCache, 0u);

    // The same size and modification time, other bytes: the change time tells.
    rewriteInPlaceKeepingSizeAndTime(files[0], "maps/mapa.bsp", "maps/mapb.bsp");
    const FolderReading rewritten = readGameFolder(game, base);
    EXPECT_EQ(rewritten.fromCache, 3u);
    const std::vector<FolderProblem> problems = diagnoseFolder(rewritten);
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [](const FolderProblem& p) {
        return p.kind == ProblemKind::NotInMenus && p.map == "mapb";
    }));
    ScratchFolder uncachedHome;
    {
        CacheHome elsewhere(uncachedHome / "cache");
        EXPECT_EQ(everything(rewritten), everything(readGameFolder(game, base)));
    }

    // A damaged cache file is read as empty, and the next reading mends it.
    waitUntilSettled(files);
    fs::remove_all(scratch / "cache");
    const FolderReading truth = readGameFolder(game, base);
    const fs::path cacheFile = onlyCacheFile(scratch / "cache" / "korvelin");
    const std::string good = readBytes(cacheFile);
    const std::vector<Damage> damages = {
        {"cut in half", [](const std::string& g) { return g.substr(0, g.size() / 2); }},
        {"one byte changed in the middle",
         [](const std::string& g) {
             std::string d = g;
             d[d.size() / 2] = static_cast<char>(d[d.size() / 2] ^ 0x20);
             return d;
         }},
        // A bit flipped: a byte overwritten by a fixed one would be no
        // change when it already was that one.
        {"its check sum changed",
         [](const std::string& g) {
             std::string d = g;
             d.back() = static_cast<char>(d.back() ^ 0x01);
             return d;
         }},
        {"empty", [](const std::string&) { return std::string(); }},
        {"other bytes of the same size", [](const std::string& g) { return std::string(g.size(), 'x'); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        const std::string bytes = damage.damage(good);
        ASSERT_NE(bytes, good) << "a damage that changes nothing tests nothing";
        writeBytes(cacheFile, bytes);
        const FolderReading damaged = readGameFolder(game, base);
        ASSERT_TRUE(damaged.outcome.ok());
        EXPECT_EQ(damaged.fromCache, 0u);
        EXPECT_EQ(everything(damaged), everything(truth));
        EXPECT_EQ(readGameFolder(game, base).fromCache, 4u);
    }

    // A cache folder that cannot be made fails nothing.
    writeBytes(scratch / "blocked", "a file where the cache folder would be");
    CacheHome blocked(scratch / "blocked");
    const FolderReading unwritable = readGameFolder(game, base);
    ASSERT_TRUE(unwritable.outcome.ok());
    EXPECT_EQ(everything(unwritable), everything(truth));
}

// A stop ends the reading with a failure (the window's Close); a reading
// not stopped reads every pack, whichever
// thread read it, in search order.
TEST(DoctorPackReading, AStopEndsTheReadingAndAWholeReadingKeepsTheSearchOrder)
{
    ScratchFolder scratch;
    CacheHome cacheHome(scratch / "cache");
    const fs::path game = scratch / "game";
    fs::create_directories(game);
    std::vector<fs::path> files;
    for (int i = 0; i < 40; ++i) {
        const std::string map = "m" + std::to_string(100 + i);
        files.push_back(game / (map + ".pk3"));
        buildZip(files.back(), {{"maps/" + map + ".bsp", "IBSP"}});
    }
    // Read by threads; once the packs have settled, read again to keep their
    // records, which the third reading takes, by threads too.
    const FolderReading read = readGameFolder(game, std::nullopt);
    waitUntilSettled(files);
    readGameFolder(game, std::nullopt);
    const FolderReading cached = readGameFolder(game, std::nullopt);
    EXPECT_EQ(cached.fromCache, 40u);
    for (const FolderReading* whole : {&read, &cached}) {
        ASSERT_TRUE(whole->outcome.ok());
        ASSERT_EQ(whole->packs.size(), 40u);
        for (std::size_t p = 0; p < whole->packs.size(); ++p) {
            EXPECT_EQ(whole->packs[p].place.fileName, "m" + std::to_string(139 - p) + ".pk3");
            EXPECT_EQ(whole->packs[p].maps, std::vector<std::string>{"m" + std::to_string(139 - p)});
        }
    }

    // Asked for before any pack is read: the reading cannot be whole.
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(readGameFolder(game, std::nullopt, {}, {}, stop.get_token()).outcome.ok());
}

// The record's stamp proves what a pack holds, not that no download still
// writes it: the doctor asks each pack again and reads one held open
// afresh, to report it; a reading that asks no pack (the filter's) takes its
// record and finds the same maps and blocks.
TEST(DoctorPackReading, APackHeldOpenForWritingIsReportedDespiteItsRecordUnlessTheReadingAsksNoPack)
{
    ScratchFolder scratch;
    const fs::path game = scratch / "game";
    fs::create_directories(game);
    CacheHome cacheHome(scratch / "cache");
    const fs::path pack = game / "download.pk3";
    buildZip(pack, {{"maps/mapa.bsp", "IBSP"}, {"scripts/mapa.arena", block("mapa", "Map A", "sarge")}});
    waitUntilSettled({pack});
    ASSERT_EQ(readGameFolder(game, std::nullopt).fromCache, 0u);

    testsupport::HeldOpen download(pack, testsupport::HeldOpen::Mode::ReadWrite);
    const FolderReading asked = readGameFolder(game, std::nullopt);
    ASSERT_EQ(asked.packs.size(), 1u);
    EXPECT_EQ(asked.fromCache, 0u);
    EXPECT_TRUE(asked.packs[0].beingWritten);

    FolderReadOptions notAsking;
    notAsking.askWriters = false;
    const FolderReading taken = readGameFolder(game, std::nullopt, {}, notAsking);
    ASSERT_EQ(taken.packs.size(), 1u);
    EXPECT_EQ(taken.fromCache, 1u);
    EXPECT_FALSE(taken.packs[0].beingWritten);
    EXPECT_EQ(taken.packs[0].maps, asked.packs[0].maps);
    ASSERT_EQ(taken.blocks.size(), 1u);
    EXPECT_EQ(taken.blocks[0].first, "MAPA");
}
