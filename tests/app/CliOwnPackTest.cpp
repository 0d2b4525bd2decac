// korvelin-cli and Korvelin's own pack: built only in a base game folder,
// the map packs never written, edits and hiding going into it, and
// removed with a word on what goes with it.

#include "archive/EngineFixtures.h"
#include "support/CliRun.h"

#include "archive/FolderDoctor.h"
#include "archive/OwnPack.h"
#include "archive/OwnPackRecord.h"
#include "archive/zip/ZipArchive.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace korvelin;
using namespace korvelin::test;
using korvelin::testsupport::CliRun;
using korvelin::testsupport::runProgram;

namespace {

// Holds a scratch baseoa folder with alpha.pk3 (map and arena block) and bravo.pk3 (map only),
// runs korvelin-cli in English against it, and reads back the longname of the block the game would
// read for a map. The tests use it to build, update and remove ~korvelin.pk3 through fix,
// own-pack, save and hide. They check that the map packs' bytes stay untouched and that favourites
// live in the pack's record. They also check that a folder outside a base game folder, or one with
// an install given above it, is refused.
struct BaseFolder {
    ScratchFolder scratch;
    // Named baseoa so the CLI treats it as a base game folder; the own pack is refused anywhere
    // else.
    fs::path folder = scratch / "baseoa";
    BaseFolder()
    {
        fs::create_directories(folder);
        buildZip(folder / "alpha.pk3", {{"maps/alpha.bsp", "IBSP"}, {"scripts/alpha.arena", block("alpha", "Alpha", "sarge")}});
        buildZip(folder / "bravo.pk3", {{"maps/bravo.bsp", "IBSP"}});
    }
    CliRun run(std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"--lang", "en"});
        return runProgram(KORVELIN_CLI, scratch.path(), args);
    }
    std::string longNameRead(const std::string& map) const
    {
        // Rereads the folder on each call, so every check sees what the last CLI run wrote; the
        // reading is kept in m_reading, which outlives this call, rather than in a temporary.
        const ArenaBlock* block = blockTheGameReads(m_reading = readGameFolder(folder, std::nullopt), map);
        // A map the game reads no block for gives "(not read)", which the tests use to tell that a
        // map is hidden.
        return block ? block->value("longname") : "(not read)";
    }
    // mutable so the const longNameRead can replace it.
    mutable FolderReading m_reading;
};

TEST(CliOwnPack, IsRefusedOutsideABaseGameFolder)
{
    ScratchFolder scratch;
    fs::create_directories(scratch / "cpma");
    const CliRun run = runProgram(KORVELIN_CLI, scratch.path(), {"--lang", "en", "own-pack", (scratch / "cpma").string()});
    // Status 1 marks a refusal rather than a usage error, and no pack may be left behind.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("only in the game's base folder"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(scratch / "cpma" / "~korvelin.pk3"));
}

TEST(CliOwnPack, FixBuildsItWhenAskedAndSaveAndHideGoIntoIt)
{
    const BaseFolder base;
    const std::string alpha = readBytes(base.folder / "alpha.pk3");
    const std::string bravo = readBytes(base.folder / "bravo.pk3");

    const CliRun dry = base.run({"fix", base.folder.string(), "--own-pack", "--dry-run"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    // --dry-run only reports the count; the pack must not exist afterwards.
    EXPECT_NE(dry.out.find("would list 2 maps"), std::string::npos) << dry.out;
    EXPECT_FALSE(fs::exists(base.folder / "~korvelin.pk3"));

    const CliRun fix = base.run({"fix", base.folder.string(), "--own-pack"});
    EXPECT_EQ(fix.status, 0) << fix.err;
    EXPECT_NE(fix.out.find("~korvelin.pk3: Korvelin's pack lists 2 maps"), std::string::npos) << fix.out;
    // bravo has no arena block of its own, so the own pack supplies one whose longname is the map
    // name.
    EXPECT_EQ(base.longNameRead("bravo"), "bravo");

    const CliRun save = base.run({"save", (base.folder / "alpha.pk3").string(), "--map", "alpha", "--longname", "Edited"});
    EXPECT_EQ(save.status, 0) << save.err;
    // The edit goes into the own pack rather than alpha.pk3, whose bytes are compared as unchanged
    // further down.
    EXPECT_NE(save.out.find("Saved into Korvelin's pack"), std::string::npos) << save.out;
    EXPECT_EQ(base.longNameRead("alpha"), "Edited");
    const CliRun shown = base.run({"show", (base.folder / "alpha.pk3").string()});
    EXPECT_NE(shown.out.find("longname: Edited"), std::string::npos) << shown.out;

    EXPECT_EQ(base.run({"hide", (base.folder / "bravo.pk3").string(), "bravo"}).status, 0);
    // Once hidden, bravo has no block the game reads.
    EXPECT_EQ(base.longNameRead("bravo"), "(not read)");
    // The edit survives the pack being brought up to date.
    EXPECT_EQ(base.run({"own-pack", base.folder.string()}).status, 0);
    EXPECT_EQ(base.longNameRead("alpha"), "Edited");

    EXPECT_EQ(readBytes(base.folder / "alpha.pk3"), alpha);
    EXPECT_EQ(readBytes(base.folder / "bravo.pk3"), bravo);

    const CliRun removed = base.run({"own-pack", base.folder.string(), "--remove"});
    EXPECT_EQ(removed.status, 0) << removed.err;
    // Removal names what goes with it, alpha's edit and bravo's hiding; afterwards alpha reads its
    // own block again.
    EXPECT_NE(removed.out.find("the edits of map alpha go"), std::string::npos) << removed.out;
    EXPECT_NE(removed.out.find("map bravo comes back into the menus"), std::string::npos) << removed.out;
    EXPECT_FALSE(fs::exists(base.folder / "~korvelin.pk3"));
    EXPECT_EQ(base.longNameRead("alpha"), "Alpha");
}

// Script names too long for the game's 1024-byte list: fix mends through
// the own pack without being asked, and changes no map pack.
TEST(CliOwnPack, FixTurnsToItWhenTheListsCannotHoldTheMaps)
{
    const BaseFolder base;
    // Each script name is over fifty characters, so forty of them run well past 1024 bytes.
    for (int i = 0; i < 40; ++i) {
        const std::string map = "long" + std::to_string(i);
        buildZip(base.folder / ("pack" + std::to_string(i) + ".pk3"),
                 {{"maps/" + map + ".bsp", "IBSP"},
                  {"scripts/a-script-name-long-enough-to-fill-the-list-" + map + ".arena", block(map, map, "sarge")}});
    }
    const std::string first = readBytes(base.folder / "pack0.pk3");
    const CliRun fix = base.run({"fix", base.folder.string()});
    EXPECT_EQ(fix.status, 0) << fix.err;
    EXPECT_NE(fix.out.find("Not every map can reach the game's lists otherwise"), std::string::npos) << fix.out;
    EXPECT_EQ(readBytes(base.folder / "pack0.pk3"), first);
    const FolderReading reading = readGameFolder(base.folder, std::nullopt);
    // Every readable script that has blocks must now be in the game's list; empty or unreadable
    // scripts are not held to it.
    for (const ListedScript& listed : reading.listed) {
        const ReadScript& script = reading.packs[listed.pack].scripts.scripts[listed.script];
        if (script.readable() && !script.file.blocks.empty())
            EXPECT_TRUE(listed.inGameList) << script.script.name;
    }
    // 42 blocks: the forty long maps plus alpha and bravo.
    EXPECT_EQ(reading.blocks.size(), 42u);
}

// A map pack carrying an own pack's record (copied by a map author from a
// folder that had one) stays a map pack: fix leaves its map in it, own-pack
// builds the real one beside it, --remove removes only Korvelin's, and the
// doctor names the stray record.
TEST(CliOwnPack, AMapPackCarryingItsRecordStaysTheMapPackThroughFixBuildAndRemove)
{
    const BaseFolder base;
    const fs::path pack = base.folder / "charlie.pk3";
    buildZip(pack, {{"maps/charlie.bsp", "IBSP"},
                    {"korvelin/own-pack.txt", "Korvelin's own pack, format 1\npack\t0\tcharlie.pk3\n"}});
    const auto holdsItsMap = [&] {
        ZipArchive zip;
        if (!zip.open(pack))
            return false;
        return std::any_of(zip.entries().begin(), zip.entries().end(),
                           [](const ZipEntry& entry) { return entry.name == "maps/charlie.bsp"; });
    };

    const CliRun doctor = base.run({"doctor", base.folder.string()});
    EXPECT_NE(doctor.out.find("carries the record of Korvelin's pack"), std::string::npos) << doctor.out;
    const CliRun fix = base.run({"fix", base.folder.string()});
    EXPECT_EQ(fix.status, 0) << fix.err;
    EXPECT_TRUE(holdsItsMap());
    EXPECT_NE(base.longNameRead("charlie"), "(not read)");

    // The bytes fix left, so that building and removing the own pack can be shown to leave
    // charlie.pk3 as it was.
    const std::string fixed = readBytes(pack);
    EXPECT_EQ(base.run({"own-pack", base.folder.string()}).status, 0);
    EXPECT_TRUE(fs::exists(base.folder / "~korvelin.pk3"));
    const CliRun removed = base.run({"own-pack", base.folder.string(), "--remove"});
    EXPECT_EQ(removed.status, 0) << removed.err;
    // The removal report must not mention charlie.pk3, showing that only the real own pack was
    // taken.
    EXPECT_EQ(removed.out.find("charlie.pk3"), std::string::npos) << removed.out;
    EXPECT_FALSE(fs::exists(base.folder / "~korvelin.pk3"));
    EXPECT_EQ(readBytes(pack), fixed);
    EXPECT_TRUE(holdsItsMap());
}

// An install folder above the game folder is refused with the reason, and
// nothing is written.
// The favourites the record of the pack written holds.
std::vector<std::string> favouritesOf(const fs::path& own)
{
    // Opens the written pack, finds the record entry and returns its parsed favourites; an
    // unparsable record gives an empty list, and a pack with no record fails the test.
    ZipArchive zip;
    EXPECT_TRUE(zip.open(own).ok());
    for (const ZipEntry& entry : zip.entries()) {
        std::string bytes;
        if (entry.name == kOwnPackRecordEntry && zip.read(entry, ZipArchive::kNoLimit, bytes).ok())
            return parseOwnPackRecord(bytes).value_or(OwnPackRecord{}).firstMaps;
    }
    ADD_FAILURE() << "no record in " << own;
    return {};
}

// --first replaces the favourites, a build without it keeps them, and
// --first-clear empties the list; one naming no map is told and kept.
TEST(CliOwnPack, FavouritesAreKeptUntilReplacedOrCleared)
{
    const BaseFolder base;
    const fs::path own = base.folder / "~korvelin.pk3";
    // The dry run warns about a favourite naming no map but keeps it; BRAVO draws no warning
    // although the map is bravo, so the match ignores case.
    const CliRun first = base.run({"own-pack", base.folder.string(), "--first", "BRAVO", "nowhere", "--dry-run"});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("favourite map nowhere is no map of this folder"), std::string::npos) << first.out;
    EXPECT_EQ(first.out.find("BRAVO is no map"), std::string::npos) << first.out;
    EXPECT_FALSE(fs::exists(own));

    EXPECT_EQ(base.run({"own-pack", base.folder.string(), "--first", "BRAVO", "nowhere"}).status, 0);
    // Both names are stored as given, the upper case and the unknown map included.
    EXPECT_EQ(favouritesOf(own), (std::vector<std::string>{"BRAVO", "nowhere"}));
    EXPECT_EQ(base.run({"own-pack", base.folder.string()}).status, 0);
    EXPECT_EQ(favouritesOf(own), (std::vector<std::string>{"BRAVO", "nowhere"}));
    EXPECT_EQ(base.run({"own-pack", base.folder.string(), "--first-clear"}).status, 0);
    EXPECT_TRUE(favouritesOf(own).empty());

    // --first with no map, or together with --remove, is a usage error and leaves the existing
    // pack in place.
    EXPECT_EQ(base.run({"own-pack", base.folder.string(), "--first"}).status, 2);
    EXPECT_EQ(base.run({"own-pack", base.folder.string(), "--first", "alpha", "--remove"}).status, 2);
    EXPECT_TRUE(fs::exists(own));
}

TEST(CliOwnPack, AnInstallFolderAboveTheGameFolderIsRefused)
{
    const BaseFolder base;
    // The install given is the game folder's own parent, the case that must be refused.
    const CliRun run = base.run({"own-pack", base.folder.string(), "--base", base.folder.parent_path().string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("a folder above it"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(base.folder / "~korvelin.pk3"));
}

} // namespace
