// Korvelin's own pack as careful as a save: no player's pack taken for it,
// a removal and a build that check under its lock what they change, and a
// command killed at any of their steps leaving, after the next reading of
// the folder, what the player asked and no copy behind.

#include "OwnPackFixtures.h"

#include "archive/EngineMessages.h"
#include "archive/LevelShotLimit.h"
#include "archive/OwnPack.h"
#include "archive/OwnPackTrace.h"
#include "archive/zip/ZipArchive.h"
#include "archive/zip/ZipWholeArchive.h"
#include "files/DiskFile.h"
#include "support/ArchivePrinters.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <tuple>

#include <sys/wait.h>
#include <unistd.h>

using namespace korvelin;
using namespace korvelin::test;

namespace {

GameFolders twoMaps()
{
    return GameFolders({gamePack()}, {{"a-listed.pk3", joined({mapFiles("alpha"), {{"scripts/alpha.arena", arena("alpha")}}})},
                                      {"b-bare.pk3", mapFiles("bravo")}});
}

// The record Korvelin writes into its own pack, as a folder built one gives it.
std::string genuineRecord()
{
    const GameFolders folders = twoMaps();
    buildOwnPack(folders);
    ZipArchive zip;
    EXPECT_TRUE(zip.open(folders.home / "~korvelin.pk3"));
    for (const ZipEntry& entry : zip.entries()) {
        std::string bytes;
        if (entry.name == "korvelin/own-pack.txt" && zip.read(entry, ZipArchive::kNoLimit, bytes))
            return bytes;
    }
    ADD_FAILURE() << "no record";
    return {};
}

std::vector<std::string> leftoversIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("."))
            names.push_back(entry.path().filename().string());
    }
    return names;
}

bool reported(const FolderReading& reading, ProblemKind kind, const std::string& archive)
{
    for (const FolderProblem& problem : diagnoseFolder(reading)) {
        if (problem.kind == kind && problem.archive == archive)
            return true;
    }
    return false;
}

// Runs `act` in a child process that stops dead (as a kill would) at the
// own pack's step `stopAt`; whether it got that far.
bool stoppedAt(OwnPackStep stopAt, const std::function<void(const OwnPackObserver&)>& act)
{
    const pid_t child = fork();
    if (child == 0) {
        act([&](OwnPackStep step) {
            if (step == stopAt)
                _exit(9);
        });
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 9;
}

} // namespace

// Whose pack it is is decided by its name, its maps and its record's first
// line together: a map pack carrying a copy of the record, a copy of the own
// pack under another name, a pack of the own pack's name holding a map or a
// record Korvelin did not write are the player's. No build, fix or removal
// rewrites or deletes them, and the doctor names a stray record.
TEST(OwnPackSafety, APlayersPackIsNeverTakenForKorvelinsWhateverEntriesItHolds)
{
    const std::string record = genuineRecord();
    struct Case {
        const char* name;
        Pack pack;
        bool stray;       // the doctor names a stray record
        bool nameTaken;   // a build is refused: the own pack's name is the player's
    };
    const std::vector<Case> cases = {
        {"a map pack carrying the record", {"m-map.pk3", joined({mapFiles("mine"), {{"korvelin/own-pack.txt", record}}})},
         true, false},
        {"a copy of the own pack under another name",
         {"~korvelin (copy).pk3", {{"scripts/k1.arena", arena("mine")}, {"korvelin/own-pack.txt", record}}}, true, false},
        {"the own pack's name on a pack holding a map",
         {"~korvelin.pk3", joined({mapFiles("mine"), {{"korvelin/own-pack.txt", record}}})}, true, true},
        {"the own pack's name on a record Korvelin did not write",
         {"~korvelin.pk3", {{"scripts/k1.arena", arena("mine")}, {"korvelin/own-pack.txt", "Not Korvelin's own pack\n"}}},
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GameFolders folders({gamePack()}, {c.pack, {"b-bare.pk3", mapFiles("bravo")}});
        const std::string bytes = fileBytes(folders.home / c.pack.name);

        const FolderReading reading = readGameFolder(folders.home, folders.base);
        EXPECT_FALSE(hasOwnPack(reading));
        EXPECT_EQ(reported(reading, ProblemKind::StrayOwnPackRecord, c.pack.name), c.stray);
        EXPECT_TRUE(readAside(folders).ownPacks.empty());

        const FolderReading aside = readAside(folders);
        Result<OwnPackPlan> plan = planOwnPack(aside, folders.home, {}, folders.base);
        if (c.nameTaken) {
            ASSERT_FALSE(plan);
            EXPECT_EQ(plan.whyNot().reason(), engine_reason::kOwnPackNameTaken);
        } else {
            ASSERT_TRUE(plan) << plan.whyNot().reason();
            EXPECT_TRUE(plan->merged.empty());
            ASSERT_TRUE(writeOwnPack(aside, *plan));
            ASSERT_TRUE(removeOwnPacks(readAside(folders)));
            EXPECT_FALSE(fs::exists(folders.home / "~korvelin.pk3"));
        }
        EXPECT_EQ(fileBytes(folders.home / c.pack.name), bytes);
    }
}

// A save into the own pack waits for a removal's check and removal to end
// (and then fails, the pack gone): the removal holds the pack's commit lock
// from its check to its last step.
TEST(OwnPackSafety, ARemovalHoldsThePacksLockFromItsCheckToItsEnd)
{
    const GameFolders folders = twoMaps();
    buildOwnPack(folders);
    const FolderReading aside = readAside(folders);
    ASSERT_EQ(aside.ownPacks.size(), 1u);
    const FileFingerprint read = aside.ownPacks.front().fingerprint;
    std::vector<OwnPackStep> held;
    const auto tryLock = [&](OwnPackStep step) {
        CommitLock other;
        if (!other.acquire(read.device, read.inode, std::chrono::milliseconds(0)))
            held.push_back(step);
    };
    ASSERT_TRUE(removeOwnPacks(aside, tryLock));
    EXPECT_EQ(held, (std::vector<OwnPackStep>{OwnPackStep::Checked, OwnPackStep::Renamed, OwnPackStep::Forgotten}));

    // A pack changed since it was read is not removed.
    buildOwnPack(folders);
    const FolderReading stale = readAside(folders);
    OwnPackChanges changes;
    changes.hide = {"bravo"};
    ASSERT_TRUE(saveIntoOwnPack(folders.home, folders.base, changes));
    const std::string saved = fileBytes(folders.home / "~korvelin.pk3");
    const FileOutcome removed = removeOwnPacks(stale);
    EXPECT_FALSE(removed);
    EXPECT_EQ(removed.reason(), engine_reason::kOwnPackChanged);
    EXPECT_EQ(fileBytes(folders.home / "~korvelin.pk3"), saved);
}

// A removal stopped at any step ends, once the folder is read again, with
// no own pack and no trace of one (so that nothing says its edits are lost
// and fix builds none), or, stopped before it changed anything, with both.
TEST(OwnPackSafety, ARemovalStoppedAtAnyStepEndsWithNoPackAndNoTraceAfterTheNextReading)
{
    for (const OwnPackStep step : {OwnPackStep::Checked, OwnPackStep::Renamed, OwnPackStep::Forgotten}) {
        SCOPED_TRACE(static_cast<int>(step));
        const GameFolders folders = twoMaps();
        buildOwnPack(folders);
        ASSERT_TRUE(hadOwnPack(folders.home));
        ASSERT_TRUE(stoppedAt(step, [&](const OwnPackObserver& observe) { (void)removeOwnPacks(readAside(folders), observe); }));

        const FolderReading reading = readGameFolder(folders.home, folders.base);
        const bool untouched = step == OwnPackStep::Checked;
        EXPECT_EQ(fs::exists(folders.home / "~korvelin.pk3"), untouched);
        EXPECT_EQ(hadOwnPack(folders.home), untouched);
        EXPECT_EQ(leftoversIn(folders.home), std::vector<std::string>{});
        EXPECT_FALSE(reported(reading, ProblemKind::OwnPackGone, "~korvelin.pk3"));
    }
}

// A build or a save stopped once its new pack is written beside the old
// leaves no copy for good: the next reading removes it, and the pack is
// the old one, whole.
TEST(OwnPackSafety, ABuildOrSaveStoppedBeforeItsRenameLeavesNoCopyBehind)
{
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first build" : "save into it");
        const GameFolders folders = twoMaps();
        if (!first)
            buildOwnPack(folders);
        const auto before = folderBytes(folders.home);
        OwnPackChanges changes;
        changes.hide = {"bravo"};
        ASSERT_TRUE(stoppedAt(OwnPackStep::Written, [&](const OwnPackObserver& observe) {
            const FolderReading reading = readAside(folders);
            Result<OwnPackPlan> plan = planOwnPack(reading, folders.home, changes, folders.base);
            if (plan)
                (void)writeOwnPack(reading, *plan, observe);
        }));
        EXPECT_EQ(leftoversIn(folders.home).size(), 1u); // the copy, named as a save's
        const FolderReading reading = readGameFolder(folders.home, folders.base);
        EXPECT_EQ(leftoversIn(folders.home), std::vector<std::string>{});
        EXPECT_TRUE(reading.leftovers.empty());
        EXPECT_EQ(folderBytes(folders.home), before);
    }
}

// The own pack is planned from the packs as read: one changed before it is
// written (a save into a map pack meanwhile) stops the write, and a save
// through the folder reads and plans again, so the change is not hidden
// behind an own pack made from the old reading.
TEST(OwnPackSafety, ABuildChecksUnderItsLockThatThePacksAreStillThoseItPlannedFrom)
{
    const GameFolders folders = twoMaps();
    const FolderReading reading = readAside(folders);
    Result<OwnPackPlan> plan = planOwnPack(reading, folders.home, {}, folders.base);
    ASSERT_TRUE(plan);
    buildZip(folders.home / "a-listed.pk3", joined({mapFiles("alpha"), {{"scripts/alpha.arena", arena("alpha", "Saved Meanwhile")}}}));
    const FileOutcome written = writeOwnPack(reading, *plan);
    EXPECT_TRUE(folderChangedWhilePlanned(written)) << written.reason();
    EXPECT_FALSE(fs::exists(folders.home / "~korvelin.pk3"));

    ASSERT_TRUE(saveIntoOwnPack(folders.home, folders.base, {}));
    EXPECT_EQ(blockTheGameReads(readGameFolder(folders.home, folders.base), "alpha")->value("longname"), "Saved Meanwhile");
}

// The install folder must lie apart from the game folder: the folder
// itself, a folder above it or one inside it is refused before anything is
// read or written; a folder beside it is the usual install.
TEST(OwnPackSafety, AnInstallFolderThatIsTheGameFolderAboveOrInsideItIsRefused)
{
    const GameFolders folders = twoMaps();
    fs::create_directories(folders.home / "inside");
    const std::vector<std::pair<std::string, fs::path>> cases = {
        {"the folder itself", folders.home},
        {"the folder with a trailing slash", folders.home / ""},
        {"a folder above it", folders.home.parent_path()},
        {"a folder inside it", folders.home / "inside"},
    };
    for (const auto& [name, base] : cases) {
        SCOPED_TRACE(name);
        const FolderReading reading = readGameFolder(folders.home, base);
        EXPECT_FALSE(reading.outcome);
        EXPECT_EQ(reading.outcome.reason(), engine_reason::kBaseOverlapsFolder);
    }
    EXPECT_TRUE(readGameFolder(folders.home, folders.base).outcome);
}

// A level shot in the own pack is unpacked within the bound every level
// shot gets: a forged one far larger stops a save with its name, instead of
// being inflated whole.
TEST(OwnPackSafety, AnOversizedLevelShotInTheOwnPackIsRefusedNotInflated)
{
    const GameFolders folders = twoMaps();
    buildOwnPack(folders);
    const std::string forged = rewritePack(folders.home / "~korvelin.pk3", [](std::vector<WholeArchiveEntry>& entries) {
        entries.insert(entries.end() - 1, {"levelshots/alpha.tga", std::string(kLevelShotUnpackLimit + 1, '\0')});
    });

    OwnPackChanges changes;
    changes.hide = {"bravo"};
    const Result<OwnPackPlan> saved = saveIntoOwnPack(folders.home, folders.base, changes);
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.whyNot().reason().find("levelshots/alpha.tga"), std::string::npos) << saved.whyNot().reason();
    EXPECT_EQ(fileBytes(folders.home / "~korvelin.pk3"), forged);
}

// A player's pack whose arenas file or bots file replaces the game's: without
// the game's own in the reading (no install folder known), an own pack would
// carry an empty list and take the game's maps or bots out of the game.
// Nothing is written, and the reason says what to give.
TEST(OwnPackSafety, WithoutTheGamesOwnListsAPackReplacingThemStopsTheBuild)
{
    const std::vector<std::tuple<std::string, FixtureEntry, const char*>> cases = {
        {"an arenas file", {"scripts/arenas.txt", arena("mine")}, engine_reason::kGameListNotFound},
        {"a bots file", {"scripts/bots.txt", "{\nname Mybot\n}\n"}, engine_reason::kGameBotsNotFound},
    };
    for (const auto& [name, entry, reason] : cases) {
        SCOPED_TRACE(name);
        const GameFolders folders({gamePack()}, {{"mine.pk3", joined({mapFiles("mine"), {entry}})}});
        std::optional<fs::path> none;
        const FolderReading alone = readForOwnPack(folders.home, none);
        const Result<OwnPackPlan> refused = planOwnPack(alone, folders.home, {}, none);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.whyNot().reason(), reason);
        EXPECT_TRUE(planOwnPack(readAside(folders), folders.home, {}, folders.base));
    }
}

// An own pack whose copy of the game's list lacks the game's maps (an empty
// one, as built before the game's list was required) is reported, with the
// install folder known or not, and a build mends it.
TEST(OwnPackSafety, ACopyOfTheGamesListLackingItsMapsIsReportedAndMended)
{
    const GameFolders folders({gamePack()}, {{"mine.pk3", joined({mapFiles("mine"), {{"scripts/arenas.txt", arena("mine")}}})}});
    buildOwnPack(folders);
    const auto listWrong = [&](const std::optional<fs::path>& base) {
        return reported(readGameFolder(folders.home, base), ProblemKind::OwnPackGameListWrong, "~korvelin.pk3");
    };
    EXPECT_FALSE(listWrong(folders.base));

    rewritePack(folders.home / "~korvelin.pk3", [](std::vector<WholeArchiveEntry>& entries) {
        for (WholeArchiveEntry& entry : entries) {
            if (entry.name == "scripts/arenas.txt")
                entry.bytes.clear();
        }
    });
    EXPECT_TRUE(listWrong(folders.base));
    EXPECT_TRUE(listWrong(std::nullopt));

    EXPECT_FALSE(buildOwnPack(folders).unchanged);
    EXPECT_FALSE(listWrong(folders.base));
    EXPECT_NE(blockTheGameReads(readGameFolder(folders.home, folders.base), "q3dm1"), nullptr);
}
