// What korvelin-cli loads: no Qt at all to start or to read archives (it
// starts as fast as a plain C tool), and Qt Gui with the display libraries
// only when a picture has to be converted.

#include "archive/EngineFixtures.h"
#include "support/CliRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace korvelin;
using namespace korvelin::test;
using korvelin::testsupport::CliRun;

namespace {

// The run with the dynamic loader naming every library it loads on stderr.
CliRun runTracingLibraries(const ScratchFolder& folder, std::vector<std::string> args)
{
    args.insert(args.begin(), {"LD_DEBUG=files", KORVELIN_CLI});
    return testsupport::runProgram("env", folder.path(), args);
}

// Whether the loader named `library` (a file name, or its start) as loaded:
// "file=<name or path> [0];".
bool loaded(const CliRun& run, const std::string& library)
{
    for (std::size_t at = run.err.find("file="); at != std::string::npos;
         at = run.err.find("file=", at + 1)) {
        const std::size_t start = at + 5;
        const std::string file = run.err.substr(start, run.err.find(' ', start) - start);
        const std::size_t slash = file.rfind('/');
        if (file.compare(slash == std::string::npos ? 0 : slash + 1, library.size(), library) == 0)
            return true;
    }
    return false;
}

// The libraries the program names in its dynamic section (DT_NEEDED), read
// by readelf, which the compiler's binutils bring.
std::vector<std::string> neededLibraries(const ScratchFolder& folder, const std::string& program)
{
    const CliRun run = testsupport::runProgram("readelf", folder.path(), {"--dynamic", "--wide", program});
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> needed;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t open = line.find("(NEEDED)") != std::string::npos ? line.find('[') : std::string::npos;
        if (open != std::string::npos)
            needed.push_back(line.substr(open + 1, line.find(']', open) - open - 1));
    }
    return needed;
}

} // namespace

TEST(CliStartup, TheProgramNeedsNoQtLibrary)
{
    ScratchFolder scratch;
    const std::vector<std::string> needed = neededLibraries(scratch, KORVELIN_CLI);
    ASSERT_FALSE(needed.empty()) << "no dynamic section read";
    EXPECT_TRUE(std::any_of(needed.begin(), needed.end(),
                            [](const std::string& library) { return library.starts_with("libzip.so"); }));
    for (const std::string& library : needed)
        EXPECT_FALSE(library.starts_with("libQt")) << library;
}

TEST(CliStartup, OnlyAPictureToConvertLoadsQtGui)
{
    ScratchFolder scratch;
    const fs::path pack = scratch / "pack.pk3";
    const std::string shot = makePicture("JPG", 8, 8, qRgb(200, 0, 0));
    buildZip(pack, {{"maps/one.bsp", makeBsp(worldspawn("One"))},
                    {"levelshots/one.jpg", shot},
                    {"scripts/one.arena", "{\nmap \"one\"\nlongname \"One\"\n}\n"}});
    writeBytes(scratch / "shot.gif", makeGif(8, 8, qRgb(0, 0, 200)));

    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool converts;
    };
    const std::vector<Case> cases = {
        {"the version", {"--version"}, false},
        {"show", {"show", pack.string(), "--json", "--bsp-names"}, false},
        {"filter", {"filter", scratch.path().string(), "--visible"}, false},
        {"a save without pictures", {"save", pack.string(), "--map", "one", "--longname", "Two"}, false},
        {"a save of a GIF", {"save", pack.string(), "--map", "one", "--picture",
                             (scratch / "shot.gif").string()}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun run = runTracingLibraries(scratch, c.args);
        ASSERT_EQ(run.status, 0) << run.err.substr(run.err.size() > 2000 ? run.err.size() - 2000 : 0);
        EXPECT_EQ(loaded(run, "libQt6Core"), c.converts);
        EXPECT_EQ(loaded(run, "libQt6Gui"), c.converts);
        EXPECT_EQ(loaded(run, "korvelin-jpg-converter.so"), c.converts);
        if (!c.converts) {
            for (const char* display : {"libX11", "libEGL", "libxcb", "libfontconfig"})
                EXPECT_FALSE(loaded(run, display)) << display;
            // What Qt Core would bring along.
            for (const char* companion : {"libicuuc", "libglib-2.0", "libpcre2-16", "libdouble-conversion", "libb2"})
                EXPECT_FALSE(loaded(run, companion)) << companion;
        }
    }
    const std::string converted = zipData(pack, "levelshots/one.jpg");
    EXPECT_NE(converted, shot);
    EXPECT_TRUE(converted.starts_with("\xFF\xD8\xFF"));
}
