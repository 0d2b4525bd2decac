// The engine's zone and the doctor's zone-too-small: readings faked by
// their packs' entry counts and name bytes (what the engine's tables hold),
// judged as ioquake3 up to 1.36, as current ioquake3 and as Quake3e.
// OpenArena's server, given 1,300 and 2,000 such downloads, half of them
// with their folder entries (for which 28 and 39 MB are asked), started a
// game of 12 players and 11 bots with 1 MB less and failed with 2 MB less.

#include "FolderFixtures.h"

#include "archive/DoctorPackRecord.h"
#include "archive/EngineMessages.h"
#include "archive/EngineZone.h"
#include "archive/FolderDoctor.h"

#include <gtest/gtest.h>

#include <optional>

using namespace korvelin;
using namespace korvelin::test;

namespace {

// A run of alike sources in the reading.
struct Sources {
    std::size_t count = 0;
    std::size_t entries = 0;
    std::size_t nameBytes = 0;
    SourceKind kind = SourceKind::Pack;
    bool inBase = false;
    bool readable = true;
    bool setAside = false; // Korvelin's own packs, out of the search order
};

// OpenArena 0.8.8's install: its ten packs' entries and name bytes.
std::vector<Sources> openArenaInstall()
{
    const std::pair<std::size_t, std::size_t> packs[] = {
        {1042, 30601}, {100, 2093},  {231, 8480}, {669, 22578}, {1753, 55821},
        {139, 3957},   {229, 5527},  {559, 17067}, {711, 19777}, {370, 11427},
    };
    std::vector<Sources> install;
    for (const auto& [entries, nameBytes] : packs)
        install.push_back({1, entries, nameBytes, SourceKind::Pack, true});
    return install;
}

// Downloads of one map each: its map file, level shot and script, named as
// "maps/arena0001_som.bsp" is.
Sources downloads(std::size_t count)
{
    return {count, 3, 77};
}

struct ZoneCase {
    const char* name;
    std::vector<Sources> home;
    std::optional<int> ioquake3;        // com_zoneMegs needed under a 24 MB default
    std::optional<int> currentIoquake3; // under a 48 MB one
};

std::vector<ZoneCase> zoneCases()
{
    return {
        {"the install and a thousand downloads fit the default", {downloads(1000)}, {}, {}},
        {"1120 downloads leave room for a full game of bots", {downloads(1120)}, {}, {}},
        {"1121 downloads do not", {downloads(1121)}, 25, {}},
        {"1300 downloads need 27 MB", {downloads(1300)}, 27, {}},
        {"folder entries and longer names take their room", {{1300, 6, 104}}, 28, {}},
        {"2000 downloads need 39 MB and fit current ioquake3", {downloads(2000)}, 39, {}},
        {"3000 downloads outgrow current ioquake3 too", {downloads(3000)}, 55, 55},
        {"a few packs of many entries fill the zone with their tables", {{40, 20000, 20000 * 41}}, 63, 63},
        {"files the engine cannot open as packs hold nothing", {{1300, 3, 77, SourceKind::Pack, false, false}}, {}, {}},
        {"pk3dir folders each hold a search path", {{2000, 0, 0, SourceKind::PackFolder}}, 30, {}},
        {"Korvelin's own packs set aside are still opened", {{1300, 3, 77, SourceKind::Pack, false, true, true}}, 27, {}},
    };
}

FolderReading readingOf(const std::vector<Sources>& home, GameEngine engine)
{
    FolderReading reading;
    reading.folder = "/games/home/baseoa";
    reading.engine = engine;
    std::vector<Sources> all = home;
    const std::vector<Sources> install = openArenaInstall();
    all.insert(all.end(), install.begin(), install.end());
    for (const Sources& sources : all) {
        for (std::size_t i = 0; i < sources.count; ++i) {
            DoctorPack pack;
            pack.place.kind = sources.kind;
            pack.place.inBase = sources.inBase;
            pack.place.fileName = "pack" + std::to_string(i) + ".pk3";
            pack.entryCount = sources.entries;
            pack.entryNameBytes = sources.nameBytes;
            if (!sources.readable)
                pack.outcome = FileOutcome::failure(FileProblem::Failed, "not a zip file");
            (sources.setAside ? reading.ownPacks : reading.packs).push_back(std::move(pack));
        }
    }
    return reading;
}

std::vector<const FolderProblem*> zoneProblems(const std::vector<FolderProblem>& problems)
{
    std::vector<const FolderProblem*> found;
    for (const FolderProblem& problem : problems) {
        if (problem.kind == ProblemKind::ZoneTooSmall)
            found.push_back(&problem);
    }
    return found;
}

class ZoneCases : public ::testing::TestWithParam<ZoneCase> {};

} // namespace

TEST_P(ZoneCases, NeedsTheMegabytesTheServerStartsWith)
{
    const ZoneCase& c = GetParam();
    const FolderReading reading = readingOf(c.home, GameEngine::Ioquake3);
    EXPECT_EQ(zoneMegsNeeded(reading, GameEngine::Ioquake3), c.ioquake3);
    EXPECT_EQ(zoneMegsNeeded(reading, kCurrentIoquake3Zone), c.currentIoquake3);

    const std::vector<FolderProblem> problems = diagnoseFolder(reading);
    const std::vector<const FolderProblem*> zone = zoneProblems(problems);
    ASSERT_EQ(zone.size(), c.ioquake3 ? 1u : 0u);
    if (c.ioquake3) {
        const FolderProblem& problem = *zone.front();
        EXPECT_EQ(problem.archive, "baseoa/");
        EXPECT_EQ(problem.used, static_cast<std::size_t>(*c.ioquake3));
        EXPECT_EQ(problem.capacity, 24u);
        EXPECT_FALSE(problem.fix);
        const std::string setting = "+set com_zoneMegs " + std::to_string(*c.ioquake3);
        for (const Language language : {Language::English, Language::Polish}) {
            const std::string text = folderProblemText(language, problem);
            EXPECT_NE(text.find(setting), std::string::npos) << text;
            EXPECT_NE(text.find(std::to_string(*c.ioquake3) + " MB"), std::string::npos) << text;
            EXPECT_NE(text.find("24 MB"), std::string::npos) << text;
        }
    }

    // Quake3e's zone grows: no folder is too large for it.
    const FolderReading quake3e = readingOf(c.home, GameEngine::Quake3e);
    EXPECT_EQ(zoneMegsNeeded(quake3e, GameEngine::Quake3e), std::nullopt);
    EXPECT_TRUE(zoneProblems(diagnoseFolder(quake3e)).empty());
}

INSTANTIATE_TEST_SUITE_P(Folders, ZoneCases, ::testing::ValuesIn(zoneCases()),
                         [](const ::testing::TestParamInfo<ZoneCase>& info) { return caseName(info.param.name); });

// The engine keeps each entry's name as the zip directory gives it into
// MAX_ZPATH bytes, folders included, with its end; the doctor's cache
// record keeps the count.
TEST(EngineZone, CountsTheNamesAsTheEngineKeepsThem)
{
    ScratchFolder scratch;
    const fs::path folder = scratch / "baseoa";
    fs::create_directories(folder);
    const std::string longName = "textures/" + std::string(300, 'x') + ".tga";
    buildZip(folder / "pack.pk3", {{"maps/", ""}, {"maps/a.bsp", "IBSP"}, {longName, "TGA"}});

    const FolderReading read = readGameFolder(folder, std::nullopt);
    ASSERT_TRUE(read.outcome.ok());
    ASSERT_EQ(read.packs.size(), 1u);
    const DoctorPack& pack = read.packs.front();
    EXPECT_EQ(pack.entryCount, 3u);
    EXPECT_EQ(pack.entryNameBytes, 6u + 11u + 256u);

    DoctorPack fromRecord;
    PackBots bots;
    ASSERT_TRUE(doctorPackFromRecord(doctorPackRecord(pack, PackBots{}), PackStamp{}, fromRecord, bots));
    EXPECT_EQ(fromRecord.entryNameBytes, pack.entryNameBytes);
}
