// A fix stopped at any moment, at every step of every commit and at random
// moments, leaves each pack whole, and a fix run again afterwards leaves
// every map with the details an uninterrupted fix gives it, also where an
// arenas file in one pack describes the map of another.

#include "archive/EngineFixtures.h"
#include "archive/EngineMessages.h"
#include "archive/FolderFix.h"
#include "support/CliRun.h"
#include "support/GameZipReader.h"
#include "model/NameKeys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace korvelin;
using namespace korvelin::test;

namespace {

// a.pk3's arenas file describes its own map and b.pk3's; c.pk3's map has
// no script at all; d.pk3's map has its own.
void buildFolder(const fs::path& home)
{
    fs::create_directories(home);
    buildZip(home / "a.pk3", {{"maps/near.bsp", "IBSP"},
                              {"scripts/arenas.txt", block("near", "Near Place", "", "15", "ffa tourney")
                                                         + block("far", "Far Place", "", "30", "ctf")}});
    buildZip(home / "b.pk3", {{"maps/far.bsp", "IBSP"}});
    buildZip(home / "c.pk3", {{"maps/solo.bsp", "IBSP"}});
    buildZip(home / "d.pk3", {{"maps/dup.bsp", "IBSP"},
                              {"scripts/dup.arena", block("dup", "Dup", "", "5")}});
}

// Each map of the folder and the details the game takes for it: "longname
// fraglimit type" of the first block naming it, or "absent".
std::map<std::string, std::string> menuDetails(const fs::path& home)
{
    const FolderReading reading = readGameFolder(home, std::nullopt);
    EXPECT_TRUE(reading.outcome) << reading.outcome.reason();
    std::map<std::string, std::string> details;
    for (const DoctorPack& pack : reading.packs) {
        EXPECT_TRUE(pack.readable()) << pack.place.fileName << ": " << pack.outcome.reason();
        for (const std::string& map : pack.maps)
            details[mapMatchKey(map)] = "absent";
    }
    std::set<std::string> seen;
    for (const auto& [key, place] : reading.blocks) {
        if (!seen.insert(key).second)
            continue;
        const ArenaBlock& block = reading.packs[place.pack].scripts.scripts[place.script].file.blocks[place.block];
        details[key] = block.value("longname") + " " + block.value("fraglimit") + " " + block.value("type");
    }
    return details;
}

// Every pack whole, as libzip and as the game read it.
void expectWholePacks(const fs::path& home, const std::string& when)
{
    for (const auto& file : fs::directory_iterator(home)) {
        if (file.path().extension() != ".pk3")
            continue;
        ZipArchive zip;
        EXPECT_TRUE(zip.open(file.path())) << when << ": " << file.path().filename();
        EXPECT_EQ(testsupport::readAsTheGameDoes(readBytes(file.path())).error, "")
            << when << ": " << file.path().filename();
    }
}

int fixAgain(const ScratchFolder& scratch, const fs::path& home)
{
    return testsupport::runProgram(KORVELIN_CLI, scratch.path(), {"--lang", "en", "fix", home.string()}).status;
}

// Runs a fix of `home` in a child process that stops dead (as a kill
// would) at the `stopAt`-th commit step; whether it got that far.
bool fixStoppedAtStep(const fs::path& home, int stopAt, bool heldOpen)
{
    const pid_t child = fork();
    if (child == 0) {
        // A program holding every pack open makes each commit a rewrite.
        std::vector<int> held;
        if (heldOpen) {
            for (const auto& file : fs::directory_iterator(home))
                held.push_back(open(file.path().c_str(), O_RDONLY | O_CLOEXEC));
        }
        const FolderReading reading = readGameFolder(home, std::nullopt);
        const FolderFixPlan plan = planFolderFix(reading);
        int step = 0;
        applyFolderFix(reading, plan, {}, [&](CommitPoint, int) {
            if (++step == stopAt)
                _exit(9);
        });
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    return WEXITSTATUS(status) == 9;
}

// What a fix ends with, once run again after a stop, compared with what
// an uninterrupted one gives.
using EndCheck = std::function<void(const std::map<std::string, std::string>& got,
                                    const std::map<std::string, std::string>& uninterrupted)>;

void stopAtEveryCommitStep(const EndCheck& check)
{
    ScratchFolder scratch;
    buildFolder(scratch / "whole");
    ASSERT_EQ(fixAgain(scratch, scratch / "whole"), 0);
    const std::map<std::string, std::string> expected = menuDetails(scratch / "whole");
    ASSERT_EQ(expected.at("FAR"), "Far Place 30 ctf");
    ASSERT_EQ(expected.at("NEAR"), "Near Place 15 ffa tourney");

    for (const bool heldOpen : {false, true}) {
        int steps = 0;
        for (int stopAt = 1;; ++stopAt) {
            const std::string when = std::string(heldOpen ? "rewrite" : "in place") + ", stopped at step "
                + std::to_string(stopAt);
            SCOPED_TRACE(when);
            const fs::path home = scratch / ("stopped-" + std::to_string(heldOpen) + "-" + std::to_string(stopAt));
            buildFolder(home);
            if (!fixStoppedAtStep(home, stopAt, heldOpen))
                break; // the fix ended before that step
            ++steps;
            expectWholePacks(home, when);
            EXPECT_EQ(fixAgain(scratch, home), 0);
            check(menuDetails(home), expected);
            fs::remove_all(home);
        }
        EXPECT_GE(steps, 3) << "too few commit steps seen";
    }
}

void killAtRandomMoments(const EndCheck& check)
{
    ScratchFolder scratch;
    buildFolder(scratch / "whole");
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(fixAgain(scratch, scratch / "whole"), 0);
    const auto span =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
    const std::map<std::string, std::string> expected = menuDetails(scratch / "whole");

    std::mt19937 random(20261213);
    std::uniform_int_distribution<long long> delay(0, span);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const fs::path home = scratch / ("killed-" + std::to_string(round));
        buildFolder(home);
        const pid_t child = fork();
        if (child == 0) {
            const int null = open("/dev/null", O_RDWR);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execl(KORVELIN_CLI, KORVELIN_CLI, "--lang", "en", "fix", home.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        expectWholePacks(home, "after the kill");
        EXPECT_EQ(fixAgain(scratch, home), 0);
        check(menuDetails(home), expected);
        fs::remove_all(home);
    }
}

// Every map with the details an uninterrupted fix gives it.
void expectSameDetails(const std::map<std::string, std::string>& got,
                       const std::map<std::string, std::string>& uninterrupted)
{
    EXPECT_EQ(got, uninterrupted);
}

} // namespace

TEST(InterruptedFix, AFixStoppedAtEveryCommitStepLeavesEveryPackWholeAndKeepsEveryMapsDetails)
{
    stopAtEveryCommitStep(expectSameDetails);
}

TEST(InterruptedFix, AFixKilledAtRandomMomentsLeavesEveryPackWholeAndKeepsEveryMapsDetails)
{
    killAtRandomMoments(expectSameDetails);
}
