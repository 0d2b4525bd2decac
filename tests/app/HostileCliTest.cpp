// Hostile archives through korvelin-cli: `show` and `save` end each one with
// a result or a single line naming the archive, never a crash, and write
// nothing but the archive itself and their own temporary files, which they
// remove.

#include "support/CliRun.h"
#include "support/HostileArchives.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "model/ArenaScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

using namespace korvelin::test;
using korvelin::testsupport::CliRun;

namespace {

// Every file and folder below `root`, relative to it.
std::set<std::string> everythingBelow(const fs::path& root)
{
    std::set<std::string> names;
    for (const auto& item : fs::recursive_directory_iterator(root))
        names.insert(fs::relative(item.path(), root).string());
    return names;
}

std::size_t lineCount(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

std::size_t jsonMapCount(const std::string& out)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return static_cast<std::size_t>(document.object().value("maps").toArray().size());
}

// Each case's archive alone in a folder of its own, so anything written
// beside it shows; the CLI runs with its temporary folder and its working
// folder inside the scratch folder too.
class HostileCli : public ::testing::Test {
protected:
    fs::path folderOf(const HostileCase& c) const { return scratch / ("pack-" + c.name); }
    fs::path archiveOf(const HostileCase& c) const { return folderOf(c) / (c.name + ".pk3"); }

    void SetUp() override
    {
        fs::create_directories(temporary());
        fs::create_directories(working());
        fs::create_directories(outputs());
        for (const HostileCase& c : hostileCases()) {
            fs::create_directories(folderOf(c));
            writeBytes(archiveOf(c), hostileBytes(c.name));
        }
        expected = everythingBelow(scratch.path());
    }

    fs::path temporary() const { return scratch / "tmp"; }
    fs::path working() const { return scratch / "cwd"; }
    fs::path outputs() const { return scratch / "out"; }

    CliRun runCli(std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"-C", working().string(), "TMPDIR=" + temporary().string(), KORVELIN_CLI});
        return korvelin::testsupport::runProgram("env", outputs(), args);
    }

    // The run ended with 0 or 1, and 1 came with one line naming the archive.
    void expectCleanEnd(const CliRun& run, const HostileCase& c, int status) const
    {
        EXPECT_EQ(run.status, status) << run.err.substr(0, 2000);
        if (run.status == 1) {
            EXPECT_EQ(lineCount(run.err), 1u) << run.err.substr(0, 2000);
        }
        // Every line said, a failure or a skipped entry's notice, names the archive.
        std::istringstream lines(run.err);
        for (std::string line; std::getline(lines, line);)
            EXPECT_NE(line.find(archiveOf(c).string()), std::string::npos) << line;
        // Nothing new anywhere in the scratch folder, nor where an absolute
        // entry name points.
        EXPECT_EQ(everythingBelow(scratch.path()), expected);
        EXPECT_FALSE(fs::exists(kAbsoluteTarget));
    }

    ScratchFolder scratch;
    std::set<std::string> expected;
};

TEST_F(HostileCli, ShowAndSaveEndEveryHostileArchiveCleanly)
{
    for (const HostileCase& c : hostileCases()) {
        SCOPED_TRACE(c.name);
        const std::string archive = archiveOf(c).string();
        const int status = c.loads ? 0 : 1;

        expectCleanEnd(runCli({"show", archive, "--lang", "en"}), c, status);
        const CliRun json = runCli({"show", archive, "--json", "--bsp-names", "--lang", "en"});
        expectCleanEnd(json, c, status);
        if (c.loads) {
            EXPECT_EQ(jsonMapCount(json.out), c.maps) << json.out.substr(0, 2000);
        }

        const std::string before = readBytes(archiveOf(c));
        expectCleanEnd(runCli({"save", archive, "--lang", "en"}), c, status);
        if (!c.loads) {
            EXPECT_EQ(readBytes(archiveOf(c)), before) << "a failed save changed the archive";
            continue;
        }
        const CliRun tested = korvelin::testsupport::runProgram("unzip", outputs(), {"-tqq", archive});
        // 81: unzip cannot test an encrypted entry, which a save leaves as it was.
        const bool encrypted = c.name.find("encrypted") != std::string::npos;
        EXPECT_TRUE(tested.status == 0 || (encrypted && tested.status == 81))
            << tested.status << tested.out.substr(0, 2000) << tested.err.substr(0, 2000);

        // The saved archive loads again with the same maps, all in the menus.
        const CliRun again = runCli({"show", archive, "--json", "--lang", "en"});
        expectCleanEnd(again, c, 0);
        EXPECT_EQ(jsonMapCount(again.out), c.maps) << again.out.substr(0, 2000);
        // The game keeps at most 1024 arenas: a pack of more maps cannot have
        // them all in its menus.
        if (c.maps <= korvelin::kMaxArenaBlocks) {
            EXPECT_EQ(again.out.find("\"visible\": false"), std::string::npos) << "a map is still hidden";
        }
    }
}

} // namespace
