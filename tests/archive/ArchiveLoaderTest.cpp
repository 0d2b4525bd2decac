#include "archive/ArchiveLoader.h"

#include "EngineFixtures.h"
#include "archive/ScriptEntries.h"
#include "support/ArchivePrinters.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace korvelin;
using namespace korvelin::test;

namespace {

using Names = std::vector<std::string>;

// Matches the name exactly, with case. When no map matches, it records a non-fatal failure and
// returns a static default map, so the caller's checks fail instead of reading past the vector.
const LoadedMap& mapNamed(const LoadedArchive& archive, const std::string& name)
{
    for (const LoadedMap& map : archive.maps) {
        if (map.name == name)
            return map;
    }
    ADD_FAILURE() << "no map " << name;
    static const LoadedMap none;
    return none;
}

// Returns bare file names sorted by byte value, so the checks do not depend on the order in which
// the directory is iterated.
Names filesIn(const fs::path& folder)
{
    Names names;
    for (const auto& item : fs::directory_iterator(folder))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(ArchiveLoader, ScriptsPairWithMapsByNameNotByPosition)
{
    ScratchFolder scratch;
    const auto pack = scratch / "pack.pk3";
    buildZip(pack, {{"maps/a.bsp", "A"},
                    {"maps/b.bsp", "B"},
                    {"scripts/b.arena", block("b", "Bravo", "Sarge", "15", "ffa team")}});
    // Rows follow the sorted map names, not the order of the zip entries, so row 0 is a and row 1
    // is b.
    const Loaded loaded = loadPack(pack);

    ASSERT_EQ(loaded.archive.status, LoadStatus::Loaded);
    EXPECT_EQ(loaded.archive.lists.mapNames, (Names{"a", "b"}));
    const MapRow& a = loaded.table.row(0);
    // Map a has no block, so its row gets defaults: kNoName, fraglimit "20", Anarki in bot slot 0,
    // and "Free for all" in type slot 0.
    EXPECT_EQ(a.longName, kNoName);
    EXPECT_EQ(a.fragLimit, "20");
    EXPECT_EQ(a.bots[0], "Anarki");
    EXPECT_EQ(a.types[0], "Free for all");
    EXPECT_FALSE(loaded.archive.maps[0].source.has_value());
    EXPECT_FALSE(loaded.archive.maps[0].visible);

    const MapRow& b = loaded.table.row(1);
    EXPECT_EQ(b.longName, "Bravo");
    EXPECT_EQ(b.fragLimit, "15");
    // Bots and types go to fixed slots. Sarge lands in slot 23, ffa in type slot 0 and team in
    // type slot 2. A block that lists only Sarge therefore leaves slot 0 empty instead of adding
    // the default.
    EXPECT_EQ(b.bots[23], "Sarge");
    EXPECT_TRUE(b.bots[0].empty());
    EXPECT_EQ(b.types[0], "ffa");
    EXPECT_EQ(b.types[2], "team");
    EXPECT_EQ(loaded.archive.maps[1].source, "scripts/b.arena");
    EXPECT_TRUE(loaded.archive.maps[1].visible);

    EXPECT_FALSE(loaded.archive.visible); // a is not visible
    // The pack has no scripts/arenas.txt entry, so hasArenasFile stays false.
    EXPECT_FALSE(loaded.archive.hasArenasFile);
}

// The game reads the arenas file first, then the .arena entries in directory
// order, and starts a map with the first block naming it.
TEST(ArchiveLoader, DetailsComeFromTheFirstBlockInTheGamesOrder)
{
    ScratchFolder scratch;
    const auto pack = scratch / "pack.pk3";
    // Each map takes one route. "own" is named first in arenas.txt, then in pack.arena, then in
    // Own.Arena, so the arenas file supplies its details. "whole" has only bare keys with no
    // braces, so no block names it. "stranger" is named only by pack.arena, because its own script
    // names someone else.
    buildZip(pack, {
        {"maps/own.bsp", "x"},      // own script with its block, also named elsewhere
        {"maps/whole.bsp", "x"},    // own script naming no map at all
        {"maps/shared.bsp", "x"},   // only in the shared script
        {"maps/arenaonly.bsp", "x"},// only in the arenas file
        {"maps/stranger.bsp", "x"}, // own script names other maps only
        {"scripts/arenas.txt", "// pack arenas\r\n" + block("arenaonly", "From Arenas")
                                   + block("shared", "Arenas First") + block("own", "Arenas First")},
        {"scripts/pack.arena", block("shared", "Shared Block") + block("own", "Shared Loses")
                                   + block("stranger", "Stranger Shared")},
        {"scripts/Own.Arena", block("own", "Own Block", "Doom", "30")},
        {"scripts/whole.arena", "longname \"Whole File\"\r\nfraglimit 7\r\n"},
        {"scripts/stranger.arena", block("someoneelse", "Not Stranger")},
    });
    const Loaded loaded = loadPack(pack);
    ASSERT_EQ(loaded.archive.status, LoadStatus::Loaded);
    const LoadedArchive& archive = loaded.archive;

    struct Case {
        std::string map;
        std::string longName;
        std::optional<std::string> source;
        bool visible;
    };
    // visible needs a block in some .arena entry. "own" and "shared" are visible, although their
    // details come from arenas.txt, because an .arena entry also names them. "arenaonly" appears
    // only in the arenas file, so it is not visible.
    const std::vector<Case> cases = {
        {"own", "Arenas First", "scripts/arenas.txt", true},
        {"whole", kNoName, std::nullopt, false}, // a script naming no map gives the game nothing
        {"shared", "Arenas First", "scripts/arenas.txt", true},
        {"arenaonly", "From Arenas", "scripts/arenas.txt", false},
        {"stranger", "Stranger Shared", "scripts/pack.arena", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        const std::size_t i = indexOf(archive, c.map);
        EXPECT_EQ(loaded.table.row(i).longName, c.longName);
        EXPECT_EQ(archive.maps[i].source, c.source);
        EXPECT_EQ(archive.maps[i].visible, c.visible);
    }
    // The count covers every block naming the map across all scripts: one each in arenas.txt,
    // pack.arena and Own.Arena.
    EXPECT_EQ(mapNamed(archive, "own").blocksNaming, 3u);
    EXPECT_TRUE(mapNamed(archive, "own").inArenasFile);
    EXPECT_TRUE(mapNamed(archive, "arenaonly").inArenasFile);
    EXPECT_FALSE(mapNamed(archive, "stranger").inArenasFile);
    EXPECT_TRUE(archive.hasArenasFile);
    // arenasEntry gives the entry path of the arenas file found in the pack.
    EXPECT_EQ(archive.arenasEntry(), "scripts/arenas.txt");
    EXPECT_FALSE(archive.visible);
}

TEST(ArchiveLoader, ArenasFileWithCommentsTabsAndBlocksOutOfOrder)
{
    ScratchFolder scratch;
    const auto pack = scratch / "pack.pk3";
    // Line and block comments, tabs between key and value, and castle2 listed before castle1
    // together check that blocks are keyed by map name and that comments are skipped.
    const std::string arenas =
        "// Arenas of the Castle pack\n"
        "/* maps listed\n   in no particular order */\n"
        "{\n\tmap\t\t\"castle2\"\n\tlongname\t\"Castle Two\"\n\tfraglimit\t25\n"
        "\ttype\t\t\"ffa tourney\"\n\tbots\t\t\"sarge grunt mycustombot\"\n}\n"
        "// the first map\n"
        "{\n\tmap\t\t\"castle1\"\n\tlongname\t\"Castle One\"\n\ttype\t\"team ctf oneflag\"\n}\n";
    // arenas2.txt also names castle1. It is recorded in arenasFileEntries, but castle1 keeps
    // "Castle One", so the first block read still wins.
    buildZip(pack, {{"maps/castle1.bsp", "x"}, {"maps/castle2.bsp", "x"},
                    {"scripts/arenas.txt", arenas}, {"scripts/arenas2.txt", block("castle1", "Second File")}});
    const Loaded loaded = loadPack(pack);
    ASSERT_EQ(loaded.archive.status, LoadStatus::Loaded);

    const MapRow& one = loaded.table.row(0);
    EXPECT_EQ(one.longName, "Castle One");
    // castle1 has a block without a fraglimit. The row holds an empty string, not the default "20"
    // that a map with no block gets.
    EXPECT_EQ(one.fragLimit, "");
    EXPECT_EQ(one.types[2], "team");
    EXPECT_EQ(one.types[3], "ctf");
    // Names with no slot, such as oneflag here and mycustombot below, are kept in order in
    // keptTypes and keptBots. Known bot names are matched without case and stored in their slot
    // under the table's spelling.
    EXPECT_EQ(one.keptTypes, (Names{"oneflag"}));

    const MapRow& two = loaded.table.row(1);
    EXPECT_EQ(two.longName, "Castle Two");
    EXPECT_EQ(two.fragLimit, "25");
    EXPECT_EQ(two.types[1], "tourney");
    EXPECT_EQ(two.bots[23], "Sarge");
    EXPECT_EQ(two.bots[10], "Grunt");
    EXPECT_EQ(two.keptBots, (Names{"mycustombot"}));

    for (const LoadedMap& map : loaded.archive.maps) {
        EXPECT_EQ(map.source, "scripts/arenas.txt") << map.name;
        EXPECT_FALSE(map.visible) << map.name; // an arenas file does not count
    }
    EXPECT_EQ(loaded.archive.lists.arenasFileEntries, (Names{"scripts/arenas.txt", "scripts/arenas2.txt"}));
    EXPECT_TRUE(loaded.archive.hasArenasFile);
    EXPECT_FALSE(loaded.archive.visible);
}

TEST(ArchiveLoader, SeveralBlocksInOneScriptEachGoToTheirMap)
{
    ScratchFolder scratch;
    const auto pack = scratch / "pack.pk3";
    // q9 names no map in the pack, so its block is ignored.
    buildZip(pack, {{"maps/q1.bsp", "x"}, {"maps/q2.bsp", "x"}, {"maps/q3.bsp", "x"},
                    {"scripts/pack.arena", block("Q3", "Three") + block("q1", "One")
                                               + block("q2", "Two") + block("q9", "Nine")}});
    const Loaded loaded = loadPack(pack);
    ASSERT_EQ(loaded.archive.status, LoadStatus::Loaded);
    EXPECT_EQ(loaded.table.row(0).longName, "One");
    EXPECT_EQ(loaded.table.row(1).longName, "Two");
    EXPECT_EQ(loaded.table.row(2).longName, "Three"); // map names match without regard to case
    // All three maps are named by an .arena block, so the whole archive is visible.
    EXPECT_TRUE(loaded.archive.visible);
}

TEST(ArchiveLoader, UnreadableArchiveIsNotAnArchiveWithoutMaps)
{
    ScratchFolder scratch;
    // Plain text and an empty file both report NotAZip. A real zip with its last ten bytes cut off
    // reports Damaged, and a path that does not exist reports Missing.
    writeBytes(scratch / "text.pk3", "this is no zip archive at all, just some text");
    writeBytes(scratch / "empty.pk3", "");
    buildZip(scratch / "nomaps.pk3", {{"textures/wall.tga", "x"}, {"scripts/x.arena", block("x", "X")}});
    buildZip(scratch / "good.pk3", {{"maps/x.bsp", "x"}});
    const std::string good = readBytes(scratch / "good.pk3");
    writeBytes(scratch / "cut.pk3", good.substr(0, good.size() - 10));

    struct Case {
        std::string file;
        LoadStatus status;
        FileProblem problem;
    };
    for (const Case& c : std::vector<Case>{
             {"text.pk3", LoadStatus::Unreadable, FileProblem::NotAZip},
             {"empty.pk3", LoadStatus::Unreadable, FileProblem::NotAZip},
             {"cut.pk3", LoadStatus::Unreadable, FileProblem::Damaged},
             {"missing.pk3", LoadStatus::Unreadable, FileProblem::Missing},
             {"nomaps.pk3", LoadStatus::NoMaps, FileProblem::None},
             {"good.pk3", LoadStatus::Loaded, FileProblem::None},
         }) {
        SCOPED_TRACE(c.file);
        const Loaded loaded = loadPack(scratch / c.file);
        EXPECT_EQ(loaded.archive.status, c.status);
        EXPECT_EQ(loaded.archive.problem.problem(), c.problem) << loaded.archive.problem.reason();
        // Any status other than Loaded must leave both the map list and the table empty.
        if (c.status != LoadStatus::Loaded) {
            EXPECT_TRUE(loaded.archive.maps.empty());
            EXPECT_EQ(loaded.table.mapCount(), 0u);
        }
    }
}

TEST(ArchiveLoader, LevelShotsPairByBareNameAndAreUnpackedIntoTheWorkFolder)
{
    ScratchFolder scratch;
    // The work folder lives under the scratch folder. previous.jpg stands in for a level shot from
    // an earlier load, and the final check shows the load clears it.
    WorkFolder work(scratch.path());
    ASSERT_TRUE(work.isValid());
    writeBytes(work.levelShots() / "previous.jpg", "left from the last archive");
    const auto pack = scratch / "pack.pk3";
    const std::string jpg = makePicture("JPG");
    buildZip(pack, {{"maps/dm7.bsp", "x"},
                    {"maps/DM8.bsp", "x"},
                    {"maps/bare.bsp", "x"},
                    {"levelshots/dm7.tga", "tga"},
                    {"levelshots/dm7.jpg", jpg},
                    {"LEVELSHOTS/dm8.JPG", "eight"},
                    {"levelshots/other.jpg", "other"}});
    // Passing the work folder lets the loader unpack the paired level shots. In each pair,
    // pictureEntry is the zip entry and picture is a path relative to work.root().
    const Loaded loaded = loadPack(pack, &work);
    ASSERT_EQ(loaded.archive.status, LoadStatus::Loaded);

    const LoadedMap& dm7 = mapNamed(loaded.archive, "dm7");
    EXPECT_EQ(dm7.pictureEntry, "levelshots/dm7.jpg"); // sorts before dm7.tga
    EXPECT_EQ(dm7.picture, "levelshots/dm7.jpg");
    EXPECT_EQ(loaded.table.row(indexOf(loaded.archive, "dm7")).picture, "levelshots/dm7.jpg");
    EXPECT_EQ(readBytes(work.root() / "levelshots/dm7.jpg"), jpg);

    // Pairing ignores case in both the folder and the map name, so DM8 takes LEVELSHOTS/dm8.JPG.
    // The unpacked file goes under "levelshots/" but keeps the entry's own "dm8.JPG".
    const LoadedMap& dm8 = mapNamed(loaded.archive, "DM8");
    EXPECT_EQ(dm8.pictureEntry, "LEVELSHOTS/dm8.JPG");
    EXPECT_EQ(dm8.picture, "levelshots/dm8.JPG");
    EXPECT_EQ(readBytes(work.root() / dm8.picture), "eight");

    // bare has no level shot. other.jpg pairs with no map, so it is not unpacked either.
    EXPECT_EQ(mapNamed(loaded.archive, "bare").picture, "");
    EXPECT_EQ(loaded.table.row(indexOf(loaded.archive, "bare")).picture, "");
    // Only the paired level shots, and nothing of the previous archive.
    EXPECT_EQ(filesIn(work.levelShots()), (Names{"dm7.jpg", "dm8.JPG"}));
}

TEST(ArchiveLoader, UnsafeNamesAreNeverWrittenToDisk)
{
    ScratchFolder scratch;
    WorkFolder work(scratch.path());
    const auto pack = scratch / "pack.pk3";
    // The entries cover a colon, a control byte, parent steps out of the folder and a leading
    // slash. Only the colon and control-byte shots pair with a map here, so they raise the two
    // UnsafeName notices. No picture from any of these entries reaches the disk.
    buildZip(pack, {{"maps/x:y.bsp", "x"},
                    {"levelshots/x:y.jpg", "drive-like"},
                    {"maps/ctl\x01.bsp", "x"},
                    {"levelshots/ctl\x01.jpg", "control"},
                    {"levelshots/../../escape.jpg", "escape"},
                    {"/levelshots/abs.jpg", "absolute"},
                    {"maps/abs.bsp", "x"},
                    {"maps/escape.bsp", "x"}});
    const Loaded loaded = loadPack(pack, &work);
    ASSERT_EQ(loaded.archive.status, LoadStatus::Loaded);
    for (const LoadedMap& map : loaded.archive.maps)
        EXPECT_EQ(map.picture, "") << map.name;
    EXPECT_EQ(mapNamed(loaded.archive, "x:y").pictureEntry, "levelshots/x:y.jpg");
    EXPECT_EQ(loaded.archive.notices.size(), 2u);
    for (const LoadNotice& notice : loaded.archive.notices)
        EXPECT_EQ(notice.outcome.problem(), FileProblem::UnsafeName) << notice.entry;
    EXPECT_TRUE(filesIn(work.levelShots()).empty());
    EXPECT_FALSE(fs::exists(scratch / "escape.jpg"));
    // otherFiles reports anything in the scratch folder besides the pack and the work folder. An
    // empty result means no entry escaped the work folder.
    EXPECT_EQ(otherFiles(scratch.path(), {"pack.pk3", work.root().filename().string()}), Names{});
}

TEST(ArchiveLoader, FilterPassReadsScriptsOnly)
{
    ScratchFolder scratch;
    WorkFolder work(scratch.path());
    writeBytes(work.levelShots() / "kept.jpg", "the window still shows this");
    const auto pack = scratch / "pack.pk3";
    buildZip(pack, {{"maps/dm7.bsp", makeBsp(worldspawn("In Map"))},
                    {"levelshots/dm7.jpg", "jpg"},
                    {"scripts/dm7.arena", block("dm7", "Seven")}});
    // With the filter pass on, only scripts are read, even though in-map names are requested. No
    // level shot is paired or unpacked, no bsp name is read, and kept.jpg survives because the
    // work folder is left alone.
    const Loaded loaded = loadPack(pack, &work, /*filterPass=*/true, /*inMapNames=*/true);
    ASSERT_EQ(loaded.archive.status, LoadStatus::Loaded);
    EXPECT_EQ(loaded.table.row(0).longName, "Seven");
    EXPECT_EQ(loaded.table.row(0).picture, "");
    EXPECT_EQ(loaded.table.row(0).bspName, "");
    EXPECT_TRUE(loaded.archive.inMapNames.empty());
    EXPECT_EQ(loaded.archive.maps[0].pictureEntry, "");
    EXPECT_TRUE(loaded.archive.visible);
    EXPECT_EQ(filesIn(work.levelShots()), (Names{"kept.jpg"}));
}

TEST(ArchiveLoader, InMapNamesAtLoadAndInPlace)
{
    ScratchFolder scratch;
    WorkFolder work(scratch.path());
    const auto pack = scratch / "pack.pk3";
    // a.bsp holds a worldspawn name and is padded to 200000 bytes. b.bsp is not a bsp and must
    // yield an empty name, not a failed load.
    buildZip(pack, {{"maps/a.bsp", makeBsp(worldspawn("Arena of \xE9lan"), 200'000)},
                    {"maps/b.bsp", "not a bsp"}});

    const Loaded withNames = loadPack(pack, &work, false, true);
    // There is one name per map, in row order. The expected text differs in its bytes from the
    // text written into the bsp, so the reader converts the name rather than copying it.
    EXPECT_EQ(withNames.archive.inMapNames, (Names{"Arena of \xC3\xA9lan", ""}));
    EXPECT_EQ(withNames.table.row(0).bspName, "Arena of \xC3\xA9lan");
    EXPECT_TRUE(filesIn(work.maps()).empty()); // streamed, never written

    Loaded plain = loadPack(pack, &work);
    EXPECT_TRUE(plain.archive.inMapNames.empty());
    EXPECT_EQ(plain.table.row(0).bspName, "");
    // readInMapNames fills the same vector and the bspName column afterwards, for an archive
    // loaded without them. Its outcome tests true on success.
    ASSERT_TRUE(readInMapNames(plain.archive, plain.table));
    EXPECT_EQ(plain.archive.inMapNames, withNames.archive.inMapNames);
    EXPECT_EQ(plain.table.row(0).bspName, "Arena of \xC3\xA9lan");

    // Changed on disk since: nothing is read, nothing changes.
    Loaded stale = loadPack(pack, &work);
    // The pack is rewritten after stale was loaded, not before. That is what makes the stored
    // state out of date.
    buildZip(pack, {{"maps/a.bsp", makeBsp(worldspawn("Other"))}, {"maps/b.bsp", "x"}});
    const FileOutcome read = readInMapNames(stale.archive, stale.table);
    EXPECT_EQ(read.problem(), FileProblem::ChangedOnDisk);
    EXPECT_TRUE(stale.archive.inMapNames.empty());
    EXPECT_EQ(stale.table.row(0).bspName, "");
}

TEST(ArchiveLoader, ScriptsThatCannotBeReadArePassedOverWithANotice)
{
    ScratchFolder scratch;
    const auto pack = scratch / "pack.pk3";
    std::string huge = block("big", "Too Big");
    // The padding puts big.arena one byte past kScriptEntryLimit, so its block is skipped and big
    // falls through to the block in zz.arena.
    huge.resize(kScriptEntryLimit + 1, ' ');
    buildZip(pack, {{"maps/big.bsp", "x"},
                    {"maps/locked.bsp", "x"},
                    {"scripts/big.arena", huge},
                    {"scripts/locked.arena", block("locked", "Locked"), false, true},
                    {"scripts/zz.arena", block("locked", "Fallback") + block("big", "Fallback Big")}});
    // locked.arena is built so that reading it fails as Unsupported. It is passed over with a
    // notice, and locked also falls through to zz.arena.
    const Loaded loaded = loadPack(pack);
    ASSERT_EQ(loaded.archive.status, LoadStatus::Loaded);
    // Rows are big then locked, by sorted name.
    EXPECT_EQ(loaded.table.row(0).longName, "Fallback Big");
    EXPECT_EQ(loaded.table.row(1).longName, "Fallback");
    // The game ignores a script of 8192 bytes or more without reading it.
    ASSERT_EQ(loaded.archive.scriptReports.size(), 1u);
    EXPECT_EQ(loaded.archive.scriptReports[0].entry, "scripts/big.arena");
    // An oversize script goes to scriptReports, while a script that cannot be read goes to
    // notices. The two lists stay separate, one entry each here.
    EXPECT_TRUE(loaded.archive.scriptReports[0].tooLarge);
    ASSERT_EQ(loaded.archive.notices.size(), 1u);
    EXPECT_EQ(loaded.archive.notices[0].entry, "scripts/locked.arena");
    EXPECT_EQ(loaded.archive.notices[0].outcome.problem(), FileProblem::Unsupported);
}

TEST(ArchiveLoader, HostileScriptsEndCleanlyAndQuickly)
{
    ScratchFolder scratch;
    const auto pack = scratch / "pack.pk3";
    // Two hostile scripts: a bots value of 200000 names, and two million bytes of noise. Timing
    // the whole load checks that both are passed over without being parsed.
    std::string bots = "{\nmap \"many\"\nbots \"";
    for (int i = 0; i < 200'000; ++i)
        bots += "bot" + std::to_string(i) + " ";
    bots += "sarge\"\n}\n";
    buildZip(pack, {{"maps/many.bsp", "x"},
                    {"maps/noise.bsp", "x"},
                    {"scripts/many.arena", bots},
                    {"scripts/noise.arena", noiseBytes(2'000'000, 11)}});
    const auto start = std::chrono::steady_clock::now();
    const Loaded loaded = loadPack(pack);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(loaded.archive.status, LoadStatus::Loaded);
    // Both scripts are far over the game's size limit: it reads neither.
    EXPECT_EQ(loaded.table.row(0).bots[0], "Anarki");
    EXPECT_FALSE(loaded.archive.maps[0].visible);
    EXPECT_LT(took, std::chrono::seconds(5));
}

TEST(ArchiveLoader, ThreeThousandMapsLoadInOrder)
{
    ScratchFolder scratch;
    const auto pack = scratch / "pack.pk3";
    std::vector<FixtureEntry> entries;
    std::string arenas;
    // Entries are added from m12999 down to m10000, so directory order runs opposite to the sorted
    // map order. Only even i gets a script, 1500 in all.
    for (int i = 2999; i >= 0; --i) {
        const std::string name = "m" + std::to_string(10000 + i);
        entries.push_back({"maps/" + name + ".bsp", "x", true});
        entries.push_back({"levelshots/" + name + ".jpg", "j", true});
        if (i % 2 == 0)
            entries.push_back({"scripts/" + name + ".arena", block(name, "Long " + name), true});
    }
    buildZip(pack, entries);
    const auto start = std::chrono::steady_clock::now();
    // With no work folder and the filter pass on, only listing and script reading count toward the
    // five-second limit.
    const Loaded loaded = loadPack(pack, nullptr, true);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(loaded.archive.status, LoadStatus::Loaded);
    ASSERT_EQ(loaded.archive.maps.size(), 3000u);
    EXPECT_EQ(loaded.archive.lists.mapNames.front(), "m10000");
    // Scripts are read in directory order (m12998 first) and the game keeps
    // 1024 arenas: m10000's script is the 1500th, beyond what it keeps.
    EXPECT_EQ(loaded.table.row(2998).longName, "Long m12998");
    EXPECT_TRUE(loaded.archive.maps[2998].visible);
    // Row 1, m10001, has no script at all. Row 0, m10000, has one that lies past the kept arenas.
    // Both show kNoName and are not visible.
    EXPECT_EQ(loaded.table.row(1).longName, kNoName);
    EXPECT_FALSE(loaded.archive.maps[1].visible);
    EXPECT_EQ(loaded.table.row(0).longName, kNoName);
    EXPECT_FALSE(loaded.archive.maps[0].visible);
    EXPECT_LT(took, std::chrono::seconds(5));
}

// The game compares map names without case, and lists one script name
// once whatever its case: both maps get the first block.
TEST(ArchiveLoader, MapsWhoseNamesDifferOnlyInCaseShareTheFirstBlock)
{
    ScratchFolder scratch;
    const auto pack = scratch / "pack.pk3";
    buildZip(pack, {{"maps/dm7.bsp", "x"}, {"maps/DM7.bsp", "x"},
                    {"scripts/x.arena", block("dm7", "lower")},
                    {"scripts/y.arena", block("DM7", "upper")}});
    const Loaded loaded = loadPack(pack);
    // Map names are sorted by byte value, so "DM7" precedes "dm7", even though block matching
    // ignores case.
    ASSERT_EQ(loaded.archive.lists.mapNames, (Names{"DM7", "dm7"}));
    // x.arena is read first, so its "lower" block supplies both rows.
    EXPECT_EQ(loaded.table.row(0).longName, "lower");
    EXPECT_EQ(loaded.table.row(1).longName, "lower");
    // Each block names DM7 without regard to case, so both are counted.
    EXPECT_EQ(loaded.archive.maps[0].blocksNaming, 2u);
}

// The game lists scripts directly in scripts/ and one folder below, by "/"
// only, each name once whatever its case; it passes over a script of 8192
// bytes or more and stops reading a file at text that is not a block.
TEST(ArchiveLoader, ScriptsCountAsTheGameListsAndReadsThem)
{
    ScratchFolder scratch;
    const auto pack = scratch / "pack.pk3";
    std::string large = block("big", "Big");
    // Exactly 8192 bytes is enough for the game to pass over big.arena.
    large.resize(8192, ' ');
    // sub sits one folder below scripts/ and is read. deep sits two below, and slash uses a
    // backslash, so neither is listed. twice.arena appears twice in different case, counts as one
    // script, and its details come from the later entry.
    buildZip(pack, {{"maps/sub.bsp", "x"}, {"maps/deep.bsp", "x"}, {"maps/slash.bsp", "x"},
                    {"maps/big.bsp", "x"}, {"maps/late.bsp", "x"}, {"maps/twice.bsp", "x"},
                    {"scripts/one/sub.arena", block("sub", "Sub")},
                    {"scripts/one/two/deep.arena", block("deep", "Deep")},
                    {"scripts\\slash.arena", block("slash", "Slash")},
                    {"scripts/big.arena", large},
                    {"scripts/late.arena", "junk " + block("late", "Late")},
                    {"scripts/twice.arena", block("twice", "First Listed")},
                    {"SCRIPTS/TWICE.ARENA", block("twice", "Opened")}});
    const Loaded loaded = loadPack(pack);
    ASSERT_EQ(loaded.archive.status, LoadStatus::Loaded);
    // kNoName is a plain const char* here, so longName is compared with it as text.
    const struct {
        const char* map;
        bool visible;
        const char* longName;
    } cases[] = {
        {"sub", true, "Sub"},          {"deep", false, kNoName}, {"slash", false, kNoName},
        {"big", false, kNoName},       {"late", false, kNoName},
        {"twice", true, "Opened"}, // listed once; the game opens the last entry of the name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        const std::size_t i = indexOf(loaded.archive, c.map);
        EXPECT_EQ(loaded.archive.maps[i].visible, c.visible);
        EXPECT_EQ(loaded.table.row(i).longName, c.longName);
    }
    // Two reports: big.arena is too large, and late.arena stops at offset 0 because "junk" comes
    // before its first block.
    ASSERT_EQ(loaded.archive.scriptReports.size(), 2u);
    EXPECT_TRUE(loaded.archive.scriptReports[0].tooLarge);
    EXPECT_EQ(loaded.archive.scriptReports[1].entry, "scripts/late.arena");
    EXPECT_EQ(loaded.archive.scriptReports[1].stopsAt, 0u);
}
