// The demo folder: the generator's packs open with the project's own zip
// component and hold what the window needs to show every case: tiny valid
// maps with in-map names, JPG and TGA level shots that load, per-map scripts
// for the visible packs and none for the hidden ones, and an arenas file.

#include "archive/BspMapName.h"
#include "archive/zip/ZipArchive.h"
#include "model/ArenaScript.h"
#include "model/MapTable.h"
#include "pictures/TgaToBmp.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace korvelin;

// Runs the generator into `folder`; its standard error on failure.
std::string runGenerator(const fs::path& folder)
{
    // Starts the generator with the folder as its only argument and returns empty text on success.
    // The failure text has the form "exit N: " followed by standard error, which the usage test
    // searches for "exit 1" and the folder path.
    QProcess process;
    process.start(QStringLiteral(KORVELIN_DEMO_TOOL), {QString::fromStdString(folder.string())});
    // Waits at most 60000 ms, so a hung generator gives a failure text instead of stalling the
    // suite.
    if (!process.waitForFinished(60000))
        return "the generator did not finish";
    // An abnormal exit counts as failure even when the exit code reads 0.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return "exit " + std::to_string(process.exitCode()) + ": " + process.readAllStandardError().toStdString();
    return {};
}

// Which level shot a map's pack carries, if any.
enum class Shot { None, Jpg, Tga };

// One map: its stem under maps/, levelshots/ and scripts/, and the name stored inside its BSP.
struct ExpectedMap {
    const char* name;
    const char* inMapName;
    Shot shot;
    const char* scriptLongName; // from the map's own script; nullptr when it has none
};

struct ExpectedPack {
    const char* fileName;
    std::vector<ExpectedMap> maps;
    // Whether the pack carries scripts/arenas.txt.
    bool arenasFile;
};

// Six packs holding nine maps. Only kv-duelhalls carries arenas.txt, only three maps have their
// own .arena script, and kv-frostvault has no level shot.
const std::vector<ExpectedPack> kPacks = {
    {"kv-saltworks.pk3", {{"kv_saltworks", "Saltworks Foundry", Shot::Jpg, "Saltworks Foundry"}}, false},
    {"kv-lanternkeep.pk3", {{"kv_lanternkeep", "Lantern Keep", Shot::Tga, "Lantern Keep"}}, false},
    {"kv-mirepit.pk3", {{"kv_mirepit", "The Mire Pit", Shot::Jpg, nullptr}}, false},
    {"kv-twinspires.pk3",
     {{"kv_spire_north", "North Spire", Shot::Tga, nullptr}, {"kv_spire_south", "South Spire", Shot::Jpg, nullptr}},
     false},
    {"kv-duelhalls.pk3",
     {{"kv_duel_amber", "Amber Hall", Shot::Jpg, nullptr},
      {"kv_duel_cobalt", "Cobalt Hall", Shot::Jpg, nullptr},
      {"kv_duel_ember", "Ember Hall", Shot::Tga, nullptr}},
     true},
    {"kv-frostvault.pk3", {{"kv_frostvault", "Frost Vault", Shot::None, "Frost Vault"}}, false},
};

// A missing entry records a non-fatal failure and returns empty bytes, so callers' own size checks
// fail instead of the test stopping.
std::string entryBytes(const ZipArchive& archive, const std::string& name)
{
    const ZipEntry* entry = archive.find(name);
    if (entry == nullptr) {
        ADD_FAILURE() << "no entry " << name;
        return {};
    }
    std::string bytes;
    // Reads at most 16 × 1024 × 1024 = 16,777,216 bytes.
    const FileOutcome read = archive.read(*entry, 16 * 1024 * 1024, bytes);
    EXPECT_TRUE(read.ok()) << name << ": " << read.reason();
    return bytes;
}

// Little-endian: byte offset+3 ends up highest, so 2E 00 00 00 gives 46. bytes.at throws
// std::out_of_range past the end.
std::uint32_t int32At(const std::string& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(offset + static_cast<std::size_t>(i)));
    return value;
}

class DemoFolder : public ::testing::Test {
protected:
    // Runs the generator once for the whole suite. The QTemporaryDir lives on the heap so it
    // outlasts every test, and deleting it in TearDownTestSuite removes the folder.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(s_dir->isValid());
        // baseq3 does not exist yet, so the generator must create it.
        s_folder = fs::path(s_dir->path().toStdString()) / "baseq3";
        const std::string failure = runGenerator(s_folder);
        ASSERT_EQ(failure, "");
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    static QTemporaryDir* s_dir;
    static fs::path s_folder;
};

QTemporaryDir* DemoFolder::s_dir = nullptr;
fs::path DemoFolder::s_folder;

TEST_F(DemoFolder, HoldsExactlyThePacks)
{
    std::set<std::string> files;
    // Compares the exact set of names, so any extra file in the folder fails.
    for (const auto& item : fs::directory_iterator(s_folder))
        files.insert(item.path().filename().string());
    std::set<std::string> expected;
    for (const ExpectedPack& pack : kPacks)
        expected.insert(pack.fileName);
    EXPECT_EQ(files, expected);
}

TEST_F(DemoFolder, MapsAreTinyIbspFilesWithTheirInMapNames)
{
    for (const ExpectedPack& pack : kPacks) {
        ZipArchive archive;
        ASSERT_TRUE(archive.open(s_folder / pack.fileName).ok()) << pack.fileName;
        std::size_t mapEntries = 0;
        // Counts every entry in maps/, so a pack holding anything besides its expected maps fails.
        for (const ZipEntry& entry : archive.entries())
            mapEntries += entry.folder == "maps/" ? 1 : 0;
        EXPECT_EQ(mapEntries, pack.maps.size()) << pack.fileName;

        for (const ExpectedMap& map : pack.maps) {
            SCOPED_TRACE(map.name);
            const std::string bsp = entryBytes(archive, std::string("maps/") + map.name + ".bsp");
            // The smallest header: 4 magic bytes, a 4-byte version and 17 lumps of offset plus
            // length, 8 + 17 × 8 = 144 bytes.
            ASSERT_GE(bsp.size(), 8u + 17u * 8u);
            EXPECT_EQ(bsp.substr(0, 4), "IBSP");
            EXPECT_EQ(int32At(bsp, 4), 46u);
            for (std::size_t lump = 0; lump < 17; ++lump) {
                const std::uint32_t offset = int32At(bsp, 8 + lump * 8);
                const std::uint32_t length = int32At(bsp, 12 + lump * 8);
                EXPECT_EQ(offset % 4, 0u) << "lump " << lump;
                // The sum is taken in 64 bits, so a large offset plus length cannot wrap and pass.
                EXPECT_LE(std::uint64_t{offset} + length, bsp.size()) << "lump " << lump;
            }
            EXPECT_EQ(bspMapName(bsp), map.inMapName);
        }
    }
}

TEST_F(DemoFolder, LevelShotsLoadAsPictures)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    for (const ExpectedPack& pack : kPacks) {
        ZipArchive archive;
        ASSERT_TRUE(archive.open(s_folder / pack.fileName).ok()) << pack.fileName;
        for (const ExpectedMap& map : pack.maps) {
            SCOPED_TRACE(map.name);
            const std::string base = std::string("levelshots/") + map.name;
            const bool hasJpg = archive.find(base + ".jpg") != nullptr;
            const bool hasTga = archive.find(base + ".tga") != nullptr;
            // Presence must match exactly: a Jpg map carries no TGA and the reverse, and a None
            // map carries neither.
            EXPECT_EQ(hasJpg, map.shot == Shot::Jpg);
            EXPECT_EQ(hasTga, map.shot == Shot::Tga);
            if (hasJpg) {
                const std::string jpg = entryBytes(archive, base + ".jpg");
                QImage image;
                ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(jpg.data()),
                                               static_cast<int>(jpg.size()), "JPG"));
                EXPECT_EQ(image.size(), QSize(256, 256));
            }
            if (hasTga) {
                // Through the converter, as the window shows a TGA.
                const fs::path tga = fs::path(scratch.path().toStdString()) / (std::string(map.name) + ".tga");
                const std::string bytes = entryBytes(archive, base + ".tga");
                std::ofstream(tga, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                const TgaConversion twin = convertTgaToBmp(tga.string());
                ASSERT_EQ(twin.error, "");
                QImage image(QString::fromStdString(twin.result));
                ASSERT_FALSE(image.isNull());
                EXPECT_EQ(image.size(), QSize(128, 128));
                // A painted scene, not one flat colour.
                EXPECT_NE(image.pixel(64, 10), image.pixel(64, 120));
            }
        }
    }
}

TEST_F(DemoFolder, VisiblePacksCarryOneScriptPerMapAndHiddenOnesNone)
{
    for (const ExpectedPack& pack : kPacks) {
        ZipArchive archive;
        ASSERT_TRUE(archive.open(s_folder / pack.fileName).ok()) << pack.fileName;
        std::size_t scriptEntries = 0;
        // Counts only .arena files in scripts/, so a stray script for a map without one makes this
        // count exceed withScript.
        for (const ZipEntry& entry : archive.entries())
            scriptEntries += entry.folder == "scripts/" && entry.fileName.ends_with(".arena") ? 1 : 0;
        std::size_t withScript = 0;
        for (const ExpectedMap& map : pack.maps) {
            SCOPED_TRACE(map.name);
            if (map.scriptLongName == nullptr) {
                EXPECT_EQ(archive.find(std::string("scripts/") + map.name + ".arena"), nullptr);
                continue;
            }
            ++withScript;
            const std::string script = entryBytes(archive, std::string("scripts/") + map.name + ".arena");
            MapRow row;
            const ArenaFile file = parseArenaFile(script);
            // The script must hold a block named after the map, whose long name, bots and game
            // types readBlockDetails fills into a MapRow.
            ASSERT_NE(file.blockFor(map.name), nullptr);
            readBlockDetails(row, *file.blockFor(map.name));
            EXPECT_EQ(row.longName, map.scriptLongName);
            EXPECT_TRUE(row.hasAnyRosterBot());
            EXPECT_TRUE(row.hasAnyGameType());
        }
        EXPECT_EQ(scriptEntries, withScript) << pack.fileName;
        // arenas.txt must be present exactly in the packs marked for it.
        EXPECT_EQ(archive.find("scripts/arenas.txt") != nullptr, pack.arenasFile) << pack.fileName;
    }
}

TEST_F(DemoFolder, ArenasFileHasCommentsAndABlockForEachMapOfItsPack)
{
    ZipArchive archive;
    ASSERT_TRUE(archive.open(s_folder / "kv-duelhalls.pk3").ok());
    const std::string arenas = entryBytes(archive, "scripts/arenas.txt");
    // rfind with position 0 is a starts-with test.
    EXPECT_EQ(arenas.rfind("//", 0), 0u) << "begins with a comment, as real arenas files do";
    EXPECT_NE(arenas.find("/*"), std::string::npos);

    const ArenaFile file = parseArenaFile(arenas);
    // Exactly one block for each of the pack's three maps.
    ASSERT_EQ(file.blocks.size(), 3u);
    for (const char* map : {"kv_duel_amber", "kv_duel_cobalt", "kv_duel_ember"}) {
        SCOPED_TRACE(map);
        ASSERT_NE(file.blockFor(map), nullptr);
        MapRow row;
        readBlockDetails(row, *file.blockFor(map));
        EXPECT_FALSE(row.longName.empty());
    }
    // Out of order, so a reader that takes blocks by position goes wrong.
    EXPECT_EQ(file.blocks.front().mapName().value_or(""), "kv_duel_ember");
}

TEST_F(DemoFolder, MapNamesAreInventedNotTheGamesOwn)
{
    // regex_match must cover the whole file name, so this flags any entry name that begins with
    // one of these prefixes, in any case. Folders are not checked.
    const std::regex gameMap("(q3dm|q3tourney|q3ctf|q3tdm|pro-q3|mpq3|mpteam|q3test).*", std::regex::icase);
    for (const ExpectedPack& pack : kPacks) {
        ZipArchive archive;
        ASSERT_TRUE(archive.open(s_folder / pack.fileName).ok());
        for (const ZipEntry& entry : archive.entries())
            EXPECT_FALSE(std::regex_match(entry.fileName, gameMap)) << entry.name;
    }
}

TEST(DemoGenerator, RunningAgainReplacesItsPacksAndLeavesOtherFilesAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path folder = fs::path(dir.path().toStdString()) / "baseq3";
    ASSERT_EQ(runGenerator(folder), "");
    // A file of the player's own, which a second run must leave untouched.
    const fs::path players = folder / "players-own.pk3";
    std::ofstream(players, std::ios::binary) << "not ours";

    // A pack changed since (as a save would change it) is written anew.
    const fs::path pack = folder / "kv-mirepit.pk3";
    // Overwrites the pack with text that is not a zip archive, so the second run must rewrite it
    // whole.
    std::ofstream(pack, std::ios::binary | std::ios::trunc) << "changed";
    ASSERT_EQ(runGenerator(folder), "");

    ZipArchive archive;
    ASSERT_TRUE(archive.open(pack).ok());
    // The rewritten pack opens again and holds its map.
    EXPECT_NE(archive.find("maps/kv_mirepit.bsp"), nullptr);
    std::ifstream in(players, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not ours");
}

TEST(DemoGenerator, ReportsAFolderItCannotWriteAndWrongUsage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A plain file where a folder is expected, so baseq3 cannot be created below it.
    const fs::path blocker = fs::path(dir.path().toStdString()) / "file";
    std::ofstream(blocker) << "a file where the folder should go";
    const std::string failure = runGenerator(blocker / "baseq3");
    EXPECT_NE(failure.find("exit 1"), std::string::npos) << failure;
    // The failure message must name the folder the generator could not write.
    EXPECT_NE(failure.find((blocker / "baseq3").string()), std::string::npos) << failure;

    QProcess process;
    // No folder argument: the wrong-usage exit code is 2, apart from the 1 for a folder it cannot
    // write.
    process.start(QStringLiteral(KORVELIN_DEMO_TOOL), {});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 2);
}

} // namespace
