// A save killed at any moment must leave the archive wholly old or wholly new.

#include "archive/EngineFixtures.h"
#include "CliFixtures.h"
#include "support/GameZipReader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <random>
#include <thread>

using namespace korvelin::test;

namespace {

int waitFor(pid_t child)
{
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

std::vector<std::string> saveArgs(const fs::path& pack, int round)
{
    return {"save", pack.string(), "--map", "bigmap", "--longname", "Round " + std::to_string(round)};
}

// Rounds of kills: fewer under the sanitizers, where each save is many times
// slower and the extra rounds find nothing more.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRounds = 10;
#else
constexpr int kRounds = 30;
#endif

// The pack's entries as Korvelin reads them (libzip without its strict
// checks, which count bytes after the end record as damage: a save killed
// while appending leaves the old archive followed by bytes no reader uses)
// and as the game reads them; the two must agree on `name`.
std::string entryAsReadersSeeIt(const fs::path& pack, const std::string& name,
                                const korvelin::testsupport::GameView& game)
{
    korvelin::ZipArchive archive;
    std::string data;
    const korvelin::ZipEntry* entry = archive.open(pack) ? archive.find(name) : nullptr;
    EXPECT_NE(entry, nullptr) << name;
    if (entry != nullptr) {
        EXPECT_TRUE(archive.read(*entry, korvelin::ZipArchive::kNoLimit, data)) << name;
    }
    EXPECT_EQ(game.error, "");
    const auto found = game.entries.find(name);
    EXPECT_TRUE(found != game.entries.end() && found->second == data) << "the game reads another " << name;
    return data;
}

} // namespace

TEST(InterruptedSave, KilledSavesLeaveTheOldOrTheNewArchiveAndTheNextSaveWorks)
{
    ScratchFolder scratch;
    const fs::path pack = scratch.path() / "big.pk3";
    const std::size_t bspSize = makeBsp(worldspawn("Big"), 24 * 1024 * 1024).size();
    buildZip(pack, {{"maps/bigmap.bsp", makeBsp(worldspawn("Big"), 24 * 1024 * 1024), true},
                    {"levelshots/bigmap.jpg", noiseBytes(200 * 1024, 7), true},
                    {"scripts/bigmap.arena", "{\r\nmap \"bigmap\"\r\nlongname \"Round 0\"\r\n}\r\n"}});

    // How long a whole save takes here, so the kills land before, inside and
    // after the commit.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(WEXITSTATUS(waitFor(korvelin::testsupport::startQuietCli(saveArgs(pack, 0), scratch.path()))), 0);
    const auto saveTime = std::chrono::steady_clock::now() - started;
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count() * 3 / 2;

    std::mt19937 random(20261212);
    std::uniform_int_distribution<long long> delay(0, span);
    std::string current = zipData(pack, "scripts/bigmap.arena");
    int killed = 0;
    for (int round = 1; round <= kRounds; ++round) {
        const std::string wanted = "longname \"Round " + std::to_string(round) + "\"";
        const pid_t child = korvelin::testsupport::startQuietCli(saveArgs(pack, round), scratch.path());
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(child, SIGKILL);
        const int status = waitFor(child);
        killed += WIFSIGNALED(status) ? 1 : 0;

        const auto test = korvelin::testsupport::runProgram("unzip", scratch.path(), {"-tqq", pack.string()});
        ASSERT_EQ(test.status, 0) << "round " << round << ": " << test.out << test.err;
        const auto game = korvelin::testsupport::readAsTheGameDoes(readBytes(pack));
        const std::string script = entryAsReadersSeeIt(pack, "scripts/bigmap.arena", game);
        const bool isNew = script.find(wanted) != std::string::npos;
        ASSERT_TRUE(isNew || script == current) << "round " << round << " left:\n" << script;
        current = script;
        EXPECT_EQ(entryAsReadersSeeIt(pack, "maps/bigmap.bsp", game).size(), bspSize);
    }
    EXPECT_GT(killed, 0) << "no save was ever interrupted: the delays are too long";
    std::cout << killed << " of " << kRounds << " saves killed\n";

    ASSERT_EQ(WEXITSTATUS(waitFor(korvelin::testsupport::startQuietCli(saveArgs(pack, 99), scratch.path()))), 0);
    EXPECT_NE(zipData(pack, "scripts/bigmap.arena").find("longname \"Round 99\""), std::string::npos);
}
