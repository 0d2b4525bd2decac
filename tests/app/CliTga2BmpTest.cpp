// korvelin-cli tga2bmp, run as a player would run it.

#include "pictures/TgaFixtures.h"
#include "CliFixtures.h"

#include <gtest/gtest.h>

using namespace korvelin::testing;
using namespace korvelin::testsupport;
namespace fs = std::filesystem;

namespace {

} // namespace

// The source is written with a TGA footer and rows stored top-down; the run must print the BMP's
// path, beside the source with the stem kept and the extension replaced by lowercase ".bmp", and
// that BMP must decode to the same pixels.
TEST(CliTga2Bmp, PrintsTheTwinsPathAndWritesAPictureOfTheTga)
{
    ScratchFolder folder;
    TgaOptions footer;
    footer.footer = true;
    footer.topDown = true;
    const Picture picture = makePicture(256, 256, 3);
    const fs::path source = folder.path() / "LEVELSHOT.TGA";
    writeBytes(source, makeTga(picture, footer));

    const CliRun run = runCli(folder, {"tga2bmp", source.string()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, (folder.path() / "LEVELSHOT.bmp").string() + "\n");
    EXPECT_EQ(run.err, "");
    const auto bmp = decodeBmp(readBytes(folder.path() / "LEVELSHOT.bmp"));
    ASSERT_TRUE(bmp.has_value());
    EXPECT_TRUE(bmp->picture == picture);
}

TEST(CliTga2Bmp, OtherTypePrintsItsNumber)
{
    ScratchFolder folder;
    TgaOptions runLength;
    // Image type 10 is set in the header; the run still exits 0 but only prints that number and
    // writes no BMP.
    runLength.imageType = 10;
    const fs::path source = folder.path() / "shot.tga";
    writeBytes(source, makeTga(makePicture(4, 2, 3), runLength));

    const CliRun run = runCli(folder, {"tga2bmp", source.string()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "10\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(folder.fileNames(), std::vector<std::string>{"shot.tga"});
}

TEST(CliTga2Bmp, UnreadableFileFailsWithOneLineNamingItAndTheReason)
{
    ScratchFolder folder;
    const fs::path truncated = folder.path() / "cut.tga";
    // Keeping only the first 30 bytes leaves a file that exists but is too short to read.
    writeBytes(truncated, makeTga(makePicture(4, 2, 3), {}).substr(0, 30));
    const std::pair<fs::path, std::string> cases[] = {
        {folder.path() / "missing.tga", "no such file"},
        {truncated, "too short"},
        {folder.path(), "not an ordinary file"},
    };
    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(file.string());
        const CliRun run = runCli(folder, {"tga2bmp", file.string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        // The only newline must be the last character, so the message is exactly one line.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err; // one line
        EXPECT_NE(run.err.find(file.string()), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
    }
    // No failed run leaves a BMP or other file behind.
    EXPECT_EQ(folder.fileNames(), std::vector<std::string>{"cut.tga"});
}

TEST(CliTga2Bmp, WrongUsageExitsWithTwo)
{
    ScratchFolder folder;
    // An empty path and an option-like argument count as wrong usage, like a missing or an extra
    // file.
    const std::vector<std::string> usages[] = {
        {"tga2bmp"},
        {"tga2bmp", "a.tga", "b.tga"},
        {"tga2bmp", ""},
        {"tga2bmp", "--fast"},
    };
    for (const auto& args : usages) {
        const CliRun run = runCli(folder, args);
        // The argument count tells which usage failed.
        EXPECT_EQ(run.status, 2) << args.size();
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err, "");
    }
}
