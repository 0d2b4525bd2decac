// Korvelin's own pack: every map of the folder listed once, the map packs
// left byte for byte, kept true as the folder changes, and gone without a
// trace when removed.

#include "OwnPackFixtures.h"

#include "archive/GameMemoryCeiling.h"
#include "archive/OwnPack.h"
#include "archive/OwnPackLevelShot.h"
#include "archive/VisibilityFilter.h"
#include "archive/zip/ZipArchive.h"
#include "files/DiskFile.h"
#include "support/ArchivePrinters.h"

#include <gtest/gtest.h>

#include <QImage>

#include <fstream>
#include <iterator>
#include <map>

using namespace korvelin;
using namespace korvelin::test;

namespace {

std::vector<std::string> entryNames(const fs::path& pack)
{
    ZipArchive zip;
    EXPECT_TRUE(zip.open(pack).ok());
    std::vector<std::string> names;
    for (const ZipEntry& entry : zip.entries())
        names.push_back(entry.name);
    return names;
}

// The game's own list and a script of its own; a player's map listed by a
// script, one without any, one whose arenas file replaces the game's, one
// Korvelin hid and one whose script names a map of the game's list again.
GameFolders mixedFolder()
{
    Pack extra{"pak1.pk3", joined({mapFiles("q3dm3"), {{"scripts/extra.arena", arena("q3dm3")}}})};
    return GameFolders({gamePack(), extra},
                       {{"a-listed.pk3", joined({mapFiles("alpha"), {{"scripts/alpha-long-name.arena", arena("alpha")}}})},
                        {"b-bare.pk3", mapFiles("bravo")},
                        {"c-list.pk3", joined({mapFiles("charlie"), {{"scripts/arenas.txt", arena("charlie")}}})},
                        {"d-hidden.pk3", joined({mapFiles("delta"), {{"korvelin/hidden/delta.arena", arena("delta")}}})},
                        {"e-twice.pk3", joined({mapFiles("echo"), {{"scripts/e.arena", arena("echo") + arena("q3dm1")}}})}});
}

TEST(OwnPack, ListsEveryMapOnceAndLeavesTheMapPacksAsTheyWere)
{
    const GameFolders folders = mixedFolder();
    const auto before = folderBytes(folders.home);
    const OwnPackPlan plan = buildOwnPack(folders);
    EXPECT_EQ(plan.maps, 5u); // alpha, bravo, charlie, echo and the game's q3dm3
    const fs::path own = folders.home / "~korvelin.pk3";
    ASSERT_TRUE(fs::exists(own));
    auto after = folderBytes(folders.home);
    after.erase("~korvelin.pk3");
    EXPECT_EQ(after, before);

    const FolderReading reading = readGameFolder(folders.home, folders.base);
    ASSERT_TRUE(reading.outcome.ok());
    EXPECT_EQ(readKeys(reading),
              (std::vector<std::string>{"ALPHA", "BRAVO", "CHARLIE", "ECHO", "Q3DM1", "Q3DM2", "Q3DM3"}));
    ASSERT_TRUE(reading.arenasFile);
    EXPECT_TRUE(reading.packs[*reading.arenasFile].isOwnPack()); // the game's list, copied
    for (const FolderProblem& problem : diagnoseFolder(reading))
        EXPECT_TRUE(problem.kind == ProblemKind::NoBotNavigation || problem.kind == ProblemKind::NoLevelShot)
            << problemKindName(problem.kind) << " " << problem.archive << " " << problem.map;

    // Its scripts come first, so that their names always fit the game's list.
    const std::vector<std::string> names = entryNames(own);
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names.front(), "scripts/k1.arena");
    EXPECT_EQ(names.back(), "korvelin/own-pack.txt");
}

TEST(OwnPack, ASecondBuildChangesNothingAndAChangedFolderIsSeen)
{
    const GameFolders folders = mixedFolder();
    buildOwnPack(folders);
    const fs::path own = folders.home / "~korvelin.pk3";
    const std::string first = fileBytes(own);
    EXPECT_TRUE(buildOwnPack(folders).unchanged);
    EXPECT_EQ(fileBytes(own), first);

    buildZip(folders.home / "f-new.pk3", mapFiles("foxtrot"));
    fs::remove(folders.home / "b-bare.pk3");
    buildZip(folders.home / "a-listed.pk3", joined({mapFiles("alpha"), {{"scripts/alpha.arena", arena("alpha", "Renamed")}}}));
    std::vector<std::string> seen;
    for (const FolderProblem& problem : diagnoseFolder(readGameFolder(folders.home, folders.base))) {
        if (problem.kind == ProblemKind::OwnPackOutOfDate)
            seen.push_back(problem.entry + " " + problem.other + (problem.fix ? " (fix)" : ""));
    }
    EXPECT_EQ(sorted(seen), (std::vector<std::string>{"a-listed.pk3 changed (fix)", "b-bare.pk3 removed (fix)",
                                                      "f-new.pk3 added (fix)"}));

    EXPECT_FALSE(buildOwnPack(folders).unchanged);
    const FolderReading reading = readGameFolder(folders.home, folders.base);
    EXPECT_EQ(readKeys(reading),
              (std::vector<std::string>{"ALPHA", "CHARLIE", "ECHO", "FOXTROT", "Q3DM1", "Q3DM2", "Q3DM3"}));
    for (const FolderProblem& problem : diagnoseFolder(reading))
        EXPECT_NE(problem.kind, ProblemKind::OwnPackOutOfDate) << problem.entry;
}

TEST(OwnPack, RemovingItGivesBackWhatTheGameReadBefore)
{
    const GameFolders folders = mixedFolder();
    const FolderReading before = readGameFolder(folders.home, folders.base);
    buildOwnPack(folders);
    ASSERT_TRUE(removeOwnPacks(readAside(folders)).ok());
    EXPECT_FALSE(fs::exists(folders.home / "~korvelin.pk3"));
    EXPECT_EQ(readKeys(readGameFolder(folders.home, folders.base)), readKeys(before));
}

// Names differing only in case are two files the game reads both of.
TEST(OwnPack, ASecondOwnPackIsReportedAndMergedIntoTheFirst)
{
    const GameFolders folders = mixedFolder();
    buildOwnPack(folders);
    fs::copy_file(folders.home / "~korvelin.pk3", folders.home / "~KORVELIN.PK3");
    std::vector<std::string> twice;
    for (const FolderProblem& problem : diagnoseFolder(readGameFolder(folders.home, folders.base))) {
        if (problem.kind == ProblemKind::OwnPackTwice)
            twice.push_back(problem.archive);
    }
    ASSERT_EQ(twice.size(), 1u);
    const OwnPackPlan plan = buildOwnPack(folders);
    EXPECT_NE(plan.path.filename(), twice.front()); // the one the game reads first stays
    EXPECT_FALSE(fs::exists(folders.home / twice.front()));
    EXPECT_TRUE(fs::exists(plan.path));
}

TEST(OwnPack, AScriptReadBeforeItIsReported)
{
    const GameFolders folders = mixedFolder();
    buildOwnPack(folders);
    buildZip(folders.home / "~~late.pk3", joined({mapFiles("golf"), {{"scripts/golf.arena", arena("golf")}}}));
    std::vector<std::string> before;
    for (const FolderProblem& problem : diagnoseFolder(readGameFolder(folders.home, folders.base))) {
        if (problem.kind == ProblemKind::ReadBeforeOwnPack)
            before.push_back(problem.archive);
    }
    EXPECT_EQ(before, std::vector<std::string>{"~~late.pk3"});
    // Its maps keep the blocks it gives them: none is read twice.
    buildOwnPack(folders);
    const std::vector<std::string> keys = readKeys(readGameFolder(folders.home, folders.base));
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "GOLF"), 1);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "ALPHA"), 1);
}

// ioquake3's baseq3 modules: 1024 arenas, and the pools less what the map
// and the menus keep. A block naming only its map ("\\map\\mNNNN", 11
// bytes, plus 10) costs 32 bytes; one with a long name of 180 letters (200
// bytes, plus 10), 224.
TEST(OwnPack, TheCeilingIsTheGamesStrictestLimit)
{
    const auto ceilingOf = [](const std::string& text, std::size_t bots) {
        const ArenaFile file = parseArenaFile(text);
        GameMemoryCeiling ceiling(bots);
        while (ceiling.take(file.blocks.front())) {
        }
        return ceiling.arenas();
    };
    const std::string small = "{ map m0001 }";
    const std::string large = "{ map m0001 longname " + std::string(180, 'x') + " }";
    EXPECT_EQ(arenaCost(parseArenaFile(small).blocks.front()), 32u);
    EXPECT_EQ(arenaCost(parseArenaFile(large).blocks.front()), 224u);
    EXPECT_EQ(ceilingOf(small, 40), 1024u);                                  // MAX_ARENAS
    EXPECT_EQ(ceilingOf(large, 0), (128u * 1024 - 8 * 1024) / 224);          // the menus' pool
    EXPECT_EQ(ceilingOf(large, 40), (128u * 1024 - 8 * 1024 - 40 * 256) / 224);
}

// A folder of more maps than the game can hold: the own pack takes what
// fits, and the doctor names the rest.
TEST(OwnPack, MapsPastTheCeilingAreLeftOutAndNamed)
{
    std::vector<FixtureEntry> maps;
    for (int m = 0; m < 1100; ++m)
        maps.push_back({"maps/m" + std::to_string(1000 + m) + ".bsp", "IBSP"});
    const GameFolders folders({gamePack()}, {{"many.pk3", maps}});
    const OwnPackPlan plan = buildOwnPack(folders);
    ASSERT_FALSE(plan.leftOut.empty());
    EXPECT_EQ(plan.maps + plan.leftOut.size(), 1100u);

    // What the game then holds stays under the menus' pool, less its margin.
    const FolderReading reading = readGameFolder(folders.home, folders.base);
    std::size_t bytes = reading.botNames.size() * kBotCost;
    for (const auto& [key, place] : reading.blocks)
        bytes += arenaCost(reading.packs[place.pack].scripts.scripts[place.script].file.blocks[place.block]);
    EXPECT_LE(bytes, kMenuMemoryPool - kMenuPoolMargin);
    EXPECT_EQ(reading.blocks.size(), plan.maps + 2); // with the game's own two
    std::size_t leftOut = 0;
    for (const FolderProblem& problem : diagnoseFolder(reading)) {
        EXPECT_NE(problem.kind, ProblemKind::NotInMenus) << problem.map;
        leftOut += problem.kind == ProblemKind::OwnPackLeftOut;
    }
    EXPECT_EQ(leftOut, plan.leftOut.size());

    // An edit of a map left out would be lost without a word: it is refused.
    const std::string before = fileBytes(folders.home / "~korvelin.pk3");
    OwnPackChanges changes;
    changes.blocks = {{plan.leftOut.front(), arena(plan.leftOut.front(), "Edited")}};
    const Result<OwnPackPlan> saved = saveIntoOwnPack(folders.home, folders.base, changes);
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.whyNot().reason().find("hide other maps"), std::string::npos) << saved.whyNot().reason();
    EXPECT_EQ(fileBytes(folders.home / "~korvelin.pk3"), before);
}

// Bots fill the menus' pool as arenas do (GameMemoryCeiling.h): so many of
// them leave room for about a dozen small blocks, a ceiling a test reaches
// with a few packs.
std::string botsFillingTheMenusPool()
{
    std::string bots;
    for (std::size_t b = 0; b + 2 < (kMenuMemoryPool - kMenuPoolMargin) / kBotCost; ++b)
        bots += "{\nname B" + std::to_string(b) + "\n}\n";
    return bots;
}

// Twenty maps, m10 to m29, one pack each with its script, past a ceiling of
// a few; the game's own pak1 lists q3dm3 in a ".arena" file of its own,
// which the own pack moves into its scripts like the player's. The game
// lists the home's packs first, the last name first: m10 and q3dm3 come
// last.
GameFolders folderPastASmallCeiling()
{
    std::vector<Pack> home;
    for (int m = 10; m < 30; ++m)
    {
        const std::string map = "m" + std::to_string(m);
        home.push_back({"p" + std::to_string(m) + ".pk3", joined({mapFiles(map), {{"scripts/" + map + ".arena", arena(map)}}})});
    }
    Pack extra{"pak1.pk3", joined({mapFiles("q3dm3"), {{"scripts/extra.arena", arena("q3dm3")}}})};
    return GameFolders({gamePack(botsFillingTheMenusPool()), extra}, home);
}

std::vector<std::string> mapsOfTheOwnPacksScripts(const fs::path& own)
{
    ZipArchive zip;
    EXPECT_TRUE(zip.open(own).ok());
    std::vector<std::string> maps;
    for (const ZipEntry& entry : zip.entries()) {
        std::string bytes;
        if (!entry.name.ends_with(".arena") || !zip.read(entry, ZipArchive::kNoLimit, bytes).ok())
            continue;
        for (const ArenaBlock& block : parseArenaFile(bytes).blocks)
            maps.push_back(*block.mapName());
    }
    return maps;
}

// The favourites (named in any case, in the player's order) go in first and
// the ceiling cuts the rest; the list stays in the record through a save
// that rebuilds the pack, until it is replaced or emptied. A favourite that
// names no map is kept and told.
TEST(OwnPack, FavouritesGoInFirstAndStayAcrossRebuilds)
{
    const GameFolders folders = folderPastASmallCeiling();
    const fs::path own = folders.home / "~korvelin.pk3";
    const OwnPackPlan plain = buildOwnPack(folders);
    ASSERT_GE(plain.leftOut.size(), 4u) << "the ceiling does not cut";
    ASSERT_EQ(plain.leftOut.back(), "q3dm3"); // nothing chosen: the game's order cuts the last

    OwnPackChanges first;
    first.first = std::vector<std::string>{"M10", "gone", "m12", "Q3DM3"};
    const Result<OwnPackPlan> chosen = saveIntoOwnPack(folders.home, folders.base, first);
    ASSERT_TRUE(chosen) << chosen.whyNot().reason();
    EXPECT_EQ(chosen->leftOut.size(), plain.leftOut.size());
    for (const std::string& map : {"m10", "m12", "q3dm3"})
        EXPECT_EQ(std::count(chosen->leftOut.begin(), chosen->leftOut.end(), map), 0) << map;
    std::vector<std::string> inPack = mapsOfTheOwnPacksScripts(own);
    ASSERT_GE(inPack.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(inPack.begin(), inPack.begin() + 3), (std::vector<std::string>{"m10", "m12", "q3dm3"}));
    EXPECT_EQ(chosen->firstUnknown, std::vector<std::string>{"gone"});

    // A save (here a hide) builds the pack again with the list the record holds.
    OwnPackChanges hide;
    hide.hide = {"m29"};
    const Result<OwnPackPlan> saved = saveIntoOwnPack(folders.home, folders.base, hide);
    ASSERT_TRUE(saved) << saved.whyNot().reason();
    EXPECT_EQ(saved->record.firstMaps, (std::vector<std::string>{"M10", "gone", "m12", "Q3DM3"}));
    inPack = mapsOfTheOwnPacksScripts(own);
    EXPECT_EQ(std::vector<std::string>(inPack.begin(), inPack.begin() + 3), (std::vector<std::string>{"m10", "m12", "q3dm3"}));

    OwnPackChanges clear;
    clear.first = std::vector<std::string>{};
    const Result<OwnPackPlan> cleared = saveIntoOwnPack(folders.home, folders.base, clear);
    ASSERT_TRUE(cleared) << cleared.whyNot().reason();
    EXPECT_TRUE(cleared->record.firstMaps.empty());
    EXPECT_NE(std::count(cleared->leftOut.begin(), cleared->leftOut.end(), "q3dm3"), 0);
}

// The doctor names as left out exactly the maps the build left out
// (mapsLeftOut), the game's own map moved into the pack's scripts among them.
TEST(OwnPack, TheDoctorNamesTheMapsTheBuildLeftOut)
{
    const GameFolders folders = folderPastASmallCeiling();
    const OwnPackPlan plan = buildOwnPack(folders);
    ASSERT_NE(std::count(plan.leftOut.begin(), plan.leftOut.end(), "q3dm3"), 0);
    std::vector<std::string> named;
    for (const FolderProblem& problem : diagnoseFolder(readGameFolder(folders.home, folders.base))) {
        EXPECT_NE(problem.kind, ProblemKind::NotInMenus) << problem.map;
        if (problem.kind == ProblemKind::OwnPackLeftOut)
            named.push_back(problem.map);
    }
    EXPECT_EQ(sorted(named), sorted(mapsLeftOut(plan.record)));
    EXPECT_EQ(sorted(named), sorted(plan.leftOut));
}

// Edits go into the own pack: a map of the player's, a map of the game's
// own list (into the pack's copy of that list), hiding; what the game reads
// and the filter follow.
TEST(OwnPack, EditsAndHidingGoIntoItAndTheFilterFollows)
{
    const GameFolders folders = mixedFolder();
    buildOwnPack(folders);
    const auto before = folderBytes(folders.home);
    OwnPackChanges changes;
    changes.blocks = {{"alpha", arena("alpha", "Alpha Edited")}, {"q3dm1", arena("q3dm1", "Game Map Edited")}};
    changes.hide = {"bravo"};
    ASSERT_TRUE(saveIntoOwnPack(folders.home, folders.base, changes));
    auto after = folderBytes(folders.home);
    after.erase("~korvelin.pk3");
    auto mapPacks = before;
    mapPacks.erase("~korvelin.pk3");
    EXPECT_EQ(after, mapPacks);

    const FolderReading reading = readGameFolder(folders.home, folders.base);
    EXPECT_EQ(blockTheGameReads(reading, "alpha")->value("longname"), "Alpha Edited");
    EXPECT_EQ(blockTheGameReads(reading, "q3dm1")->value("longname"), "Game Map Edited");
    EXPECT_TRUE(packTheGameReadsFrom(reading, "q3dm1")->isOwnPack());
    EXPECT_EQ(blockTheGameReads(reading, "bravo"), nullptr);
    EXPECT_EQ(readKeys(reading), (std::vector<std::string>{"ALPHA", "CHARLIE", "ECHO", "Q3DM1", "Q3DM2", "Q3DM3"}));

    std::vector<std::string> hidden;
    for (const KeptArchive& kept : filterFolder(folders.home, VisibilityChoice::NotVisible, "none"))
        hidden.push_back(kept.name);
    EXPECT_EQ(hidden, (std::vector<std::string>{"b-bare.pk3", "d-hidden.pk3"}));

    // The edits and the hiding outlive the pack being brought up to date;
    // bringing bravo back gives it its block again.
    EXPECT_TRUE(buildOwnPack(folders).unchanged);
    OwnPackChanges back;
    back.unhide = {"bravo"};
    ASSERT_TRUE(saveIntoOwnPack(folders.home, folders.base, back));
    const FolderReading again = readGameFolder(folders.home, folders.base);
    EXPECT_NE(blockTheGameReads(again, "bravo"), nullptr);
    EXPECT_EQ(blockTheGameReads(again, "alpha")->value("longname"), "Alpha Edited");
}

// A player's bots file replaces the game's: the own pack holds the game's
// again, and the player's bots in a list of their own, so both are defined.
TEST(OwnPack, KeepsTheGamesBotsAndThePlayersWhenABotsFileReplacesThem)
{
    const GameFolders folders({gamePack("{\nname Sarge\n}\n{\nname Grunt\n}\n")},
                              {{"bots.pk3", joined({mapFiles("mine"), {{"scripts/bots.txt", "{\nname Mybot\n}\n"}}})}});
    EXPECT_EQ(readGameFolder(folders.home, folders.base).bots, (std::vector<std::string>{"MYBOT"}));
    buildOwnPack(folders);
    const FolderReading reading = readGameFolder(folders.home, folders.base);
    ASSERT_TRUE(reading.botsFile);
    EXPECT_TRUE(reading.packs[*reading.botsFile].isOwnPack());
    EXPECT_EQ(sorted(reading.bots), (std::vector<std::string>{"GRUNT", "MYBOT", "SARGE"}));
    for (const FolderProblem& problem : diagnoseFolder(reading))
        EXPECT_NE(problem.kind, ProblemKind::BotsFileReplacesGameBots);
}

// A new picture goes in as a TGA the game reads (24 bits, rows from the
// bottom), and as a PNG too where a pack holds a PNG Quake3e would take.
TEST(OwnPack, ANewLevelShotIsATgaAndAPngWhereOneWouldWin)
{
    const GameFolders folders({}, {{"a.pk3", joined({mapFiles("alpha"), {{"levelshots/alpha.png", "PNG"}}})},
                                   {"b.pk3", mapFiles("bravo")}});
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    image.setPixel(0, 1, qRgb(200, 100, 50)); // the bottom row's first pixel
    const fs::path picture = folders.scratch / "shot.png";
    ASSERT_TRUE(image.save(QString::fromStdString(picture.string()), "PNG"));
    const FolderReading reading = readGameFolder(folders.home, std::nullopt);

    const auto alpha = ownPackLevelShots(reading, "alpha", picture, folders.scratch.path());
    ASSERT_TRUE(alpha) << alpha.whyNot().reason();
    ASSERT_EQ(alpha->size(), 2u);
    EXPECT_EQ((*alpha)[1].name, "levelshots/alpha.png");
    const std::string& tga = (*alpha)[0].bytes;
    EXPECT_EQ((*alpha)[0].name, "levelshots/alpha.tga");
    ASSERT_EQ(tga.size(), 18u + 3 * 2 * 3);
    EXPECT_EQ(tga[2], 2);  // uncompressed true colour
    EXPECT_EQ(tga[12], 3); // width
    EXPECT_EQ(tga[14], 2); // height
    EXPECT_EQ(tga[16], 24);
    EXPECT_EQ(tga.substr(18, 3), std::string({char(50), char(100), char(200)})); // blue, green, red

    const auto bravo = ownPackLevelShots(reading, "bravo", picture, folders.scratch.path());
    ASSERT_TRUE(bravo);
    EXPECT_EQ(bravo->size(), 1u);
    EXPECT_FALSE(ownPackLevelShots(reading, "bravo", folders.scratch / "missing.png", folders.scratch.path()));
}

TEST(OwnPack, IsBuiltInTheBaseGameFolderOnly)
{
    EXPECT_TRUE(ownPackAllowedIn("/games/quake3/baseq3"));
    EXPECT_TRUE(ownPackAllowedIn("/home/p/.openarena/BaseOA/"));
    EXPECT_FALSE(ownPackAllowedIn("/games/quake3/missionpack"));
    EXPECT_FALSE(ownPackAllowedIn("/games/quake3/cpma"));
}

} // namespace
