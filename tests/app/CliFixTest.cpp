// korvelin-cli fix tells what it cannot mend and counts only packs it changed.

#include "archive/EngineFixtures.h"
#include "support/CliRun.h"

#include <gtest/gtest.h>

using namespace korvelin;
using namespace korvelin::test;
using korvelin::testsupport::CliRun;
using korvelin::testsupport::runProgram;

namespace {

// Runs the fix command twice over a folder of two packs: one whose arena block alone is over the
// game's script size and cannot be mended, and one padded by a long comment outside its block,
// which can. The first run must name the unmendable script with its map, leave that pack byte for
// byte as it was, strip the padding from the other and count one pack mended. The second run finds
// nothing left to change and leaves the mended pack's bytes alone, so a pack is counted only when
// it is rewritten.
TEST(CliFix, ABlockTooLargeForTheGameIsToldAndNoPackIsCountedAsMended)
{
    ScratchFolder scratch;
    // A comment inside the block makes the block alone too large for any
    // script the game reads; the padded one beside it can be mended.
    const std::string huge = "{\r\n// " + std::string(8300, '=') + "\r\nmap \"huge\"\r\n}\r\n";
    // The padding lies outside the block, so dropping it leaves the script as exactly the block,
    // as checked after the first run.
    const std::string padded = "// " + std::string(8300, '=') + "\r\n" + block("pad", "Padded", "sarge");
    buildZip(scratch / "huge.pk3", {{"maps/huge.bsp", "IBSP"}, {"scripts/huge.arena", huge}});
    buildZip(scratch / "pad.pk3", {{"maps/pad.bsp", "IBSP"}, {"scripts/pad.arena", padded}});
    // Kept so the refused pack can be compared as unchanged after the run.
    const std::string hugeBefore = readBytes(scratch / "huge.pk3");

    const std::vector<std::string> fix = {"--lang", "en", "fix", scratch.path().string()};
    const CliRun first = runProgram(KORVELIN_CLI, scratch.path(), fix);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("huge.pk3: scripts/huge.arena: not mended: a block alone takes 8192 bytes or more"),
              std::string::npos)
        << first.out;
    EXPECT_NE(first.out.find("(maps: huge)"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("Mended the file: pad.pk3"), std::string::npos) << first.out;
    EXPECT_EQ(first.out.find("Mended the file: huge.pk3"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("1 pack mended, 0 failed."), std::string::npos) << first.out;
    EXPECT_EQ(readBytes(scratch / "huge.pk3"), hugeBefore);
    EXPECT_EQ(zipData(scratch / "pad.pk3", "scripts/pad.arena"), block("pad", "Padded", "sarge"));

    // The second run must change nothing: a pack already mended is neither rewritten nor counted.
    const std::string padAfter = readBytes(scratch / "pad.pk3");
    const CliRun second = runProgram(KORVELIN_CLI, scratch.path(), fix);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.out.find("0 packs mended, 0 failed."), std::string::npos) << second.out;
    EXPECT_EQ(readBytes(scratch / "pad.pk3"), padAfter);
}

} // namespace
