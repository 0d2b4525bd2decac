// korvelin-cli packs: what moved and what was refused, each named, and the
// word on servers said once.

#include "archive/EngineFixtures.h"
#include "support/CliRun.h"

#include <gtest/gtest.h>

using namespace korvelin;
using namespace korvelin::test;
using korvelin::testsupport::CliRun;
using korvelin::testsupport::runProgram;

namespace {

// Runs packs off, list and on over a baseoa folder holding a.pk3, b.pk3 and the game's own
// pak0.pk3. runCli forces English, and occurrences counts the matches of a phrase in the output.
// Switching off moves packs into korvelin-off/baseoa beside the game folder and refuses pak0.pk3.
// Switching on refuses a pack whose name is taken again in the game folder. A refusal gives status
// 1, and an unknown subcommand or a missing pack argument gives 2.
CliRun runCli(const ScratchFolder& scratch, std::vector<std::string> args)
{
    args.insert(args.begin(), {"--lang", "en"});
    return runProgram(KORVELIN_CLI, scratch.path(), args);
}

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    // Searching again from one past each match means overlapping matches are counted too.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(CliPacks, SwitchesOffListsAndSwitchesOnNamingWhatItRefuses)
{
    ScratchFolder scratch;
    const fs::path game = scratch / "baseoa";
    fs::create_directories(game);
    for (const char* name : {"a.pk3", "b.pk3", "pak0.pk3"})
        buildZip(game / name, {{"maps/x.bsp", "IBSP"}});
    const std::string a = readBytes(game / "a.pk3");

    const CliRun off = runCli(scratch, {"packs", "off", (game / "a.pk3").string(), (game / "b.pk3").string(),
                                        (game / "pak0.pk3").string()});
    EXPECT_EQ(off.status, 1) << off.err; // one refused
    EXPECT_EQ(occurrences(off.out, "switched off: "), 2u) << off.out;
    // The warning about servers appears once for the run, not once for each pack moved.
    EXPECT_EQ(occurrences(off.out, "may make the game download it again"), 1u) << off.out;
    EXPECT_NE(off.err.find("pak0.pk3: one of the game's own packs"), std::string::npos) << off.err;
    EXPECT_TRUE(fs::exists(game / "pak0.pk3"));

    const CliRun list = runCli(scratch, {"packs", "list", game.string()});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find((scratch / "korvelin-off" / "baseoa" / "a.pk3").string()), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("b.pk3"), std::string::npos) << list.out;

    // A pack of the same name came in meanwhile: both are named, neither moves.
    buildZip(game / "b.pk3", {{"maps/y.bsp", "IBSP"}});
    // b.pk3 was rebuilt in the game folder meanwhile, so switching it back on would overwrite it;
    // a.pk3 still comes back with its old bytes.
    const CliRun on = runCli(scratch, {"packs", "on", (game / "a.pk3").string(), (game / "b.pk3").string()});
    EXPECT_EQ(on.status, 1);
    EXPECT_NE(on.out.find("switched on: "), std::string::npos) << on.out;
    EXPECT_NE(on.err.find("korvelin-off/baseoa/b.pk3: " + (game / "b.pk3").string() + " already exists"),
              std::string::npos)
        << on.err;
    EXPECT_EQ(readBytes(game / "a.pk3"), a);
    EXPECT_TRUE(fs::exists(scratch / "korvelin-off" / "baseoa" / "b.pk3"));

    EXPECT_EQ(runCli(scratch, {"packs", "sideways", "x.pk3"}).status, 2);
    EXPECT_EQ(runCli(scratch, {"packs", "off"}).status, 2);
}

} // namespace
