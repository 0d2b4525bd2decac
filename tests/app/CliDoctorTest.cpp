// korvelin-cli doctor and fix, run as a player would run them.

#include "archive/EngineFixtures.h"
#include "CliFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace korvelin;
using namespace korvelin::test;
using korvelin::testsupport::CliRun;

using korvelin::testsupport::runCli;

namespace {

// home/: a pack whose arenas file replaces the game's list, and a map
// without a script; base/: the game's own pack.
void buildFolders(const ScratchFolder& scratch)
{
    // base/ is read only when a run passes --base; home/ holds two packs, so the doctor counts 2
    // packs and finds one problem in each.
    fs::create_directories(scratch / "home");
    fs::create_directories(scratch / "base");
    // pak0.pk3 carries a complete q3dm1 (map files and levelshot) plus the game's own arenas.txt
    // and bots.txt, which is the list a pack's arenas.txt would replace.
    buildZip(scratch / "base" / "pak0.pk3",
             {{"maps/q3dm1.bsp", "IBSP"}, {"maps/q3dm1.aas", "AAS"}, {"levelshots/q3dm1.tga", "TGA"},
              {"scripts/arenas.txt", block("q3dm1", "Arena Gate", "sarge")},
              {"scripts/bots.txt", "{\nname Sarge\n}\n{\nname Anarki\n}\n"}});
    // custom.pk3's map mine is complete but is listed only through scripts/arenas.txt, which is
    // what the arenas-file-replaces-game-list problem and its fix look for.
    buildZip(scratch / "home" / "custom.pk3",
             {{"maps/mine.bsp", "IBSP"}, {"maps/mine.aas", "AAS"}, {"levelshots/mine.tga", "TGA"},
              {"scripts/arenas.txt", block("mine", "Mine", "sarge")}});
    // lonely.pk3 has the same three map files and no script at all, which gives not-in-menus for
    // map lonely.
    buildZip(scratch / "home" / "lonely.pk3",
             {{"maps/lonely.bsp", "IBSP"}, {"maps/lonely.aas", "AAS"}, {"levelshots/lonely.tga", "TGA"}});
}

// Usage errors exit with 2 and a missing folder with 1, and in every case nothing goes to standard
// output. --dry-run belongs to fix and --json to doctor, so each on the other command is a usage
// error, as is --base with no value.
TEST(CliDoctor, WrongUsageAndMissingFolders)
{
    ScratchFolder scratch;
    struct Row {
        std::vector<std::string> args;
        int status;
    };
    const std::vector<Row> rows = {
        {{"doctor"}, 2},
        {{"doctor", "a", "b"}, 2},
        {{"doctor", scratch.path().string(), "--dry-run"}, 2},
        {{"fix", scratch.path().string(), "--json"}, 2},
        {{"fix", scratch.path().string(), "--base"}, 2},
        {{"doctor", (scratch / "missing").string()}, 1},
        {{"fix", scratch.path().string(), "--base", (scratch / "missing").string()}, 1},
    };
    for (const Row& row : rows) {
        const CliRun run = runCli(scratch, row.args);
        // Only the command name is streamed, which is enough to tell the rows apart when one
        // fails.
        EXPECT_EQ(run.status, row.status) << row.args.front() << " " << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
    // Rerun with --lang en so the message is in English; the folder is itself named missing, so
    // this check passes when the message names the path or says it is missing.
    const CliRun missing = runCli(scratch, {"--lang", "en", "doctor", (scratch / "missing").string()});
    EXPECT_NE(missing.err.find("missing"), std::string::npos) << missing.err;
}

// With --base, custom.pk3's arenas.txt is judged against base/pak0.pk3's list, yet only the two
// home packs are counted.
TEST(CliDoctor, JsonListsEachProblemWithItsKindAndWhetherFixMendsIt)
{
    ScratchFolder scratch;
    buildFolders(scratch);
    const CliRun run = runCli(scratch, {"--lang", "en", "doctor", (scratch / "home").string(), "--base",
                                        (scratch / "base").string(), "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << "no progress when standard error is no terminal: " << run.err;
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out;
    EXPECT_EQ(json["packs"].toInt(), 2);
    const QJsonArray problems = json["problems"].toArray();
    // Exactly two problems, in this order: custom.pk3's first, then lonely.pk3's.
    ASSERT_EQ(problems.size(), 2) << run.out;
    const QJsonObject first = problems[0].toObject();
    EXPECT_EQ(first["kind"].toString(), "arenas-file-replaces-game-list");
    EXPECT_EQ(first["archive"].toString(), "custom.pk3");
    // The arenas problem concerns a whole file rather than one map, so map is null while entry
    // names the file inside the zip.
    EXPECT_TRUE(first["map"].isNull());
    EXPECT_EQ(first["entry"].toString(), "scripts/arenas.txt");
    EXPECT_TRUE(first["fix"].toBool());
    EXPECT_FALSE(first["detail"].toString().isEmpty());
    const QJsonObject second = problems[1].toObject();
    EXPECT_EQ(second["kind"].toString(), "not-in-menus");
    EXPECT_EQ(second["archive"].toString(), "lonely.pk3");
    EXPECT_EQ(second["map"].toString(), "lonely");
}

// Without --base the doctor still finds both problems; the three expected strings are the Polish
// forms of the two problem lines and of the closing summary with its pack, problem and mendable
// counts.
TEST(CliDoctor, LinesInPolishThenASummary)
{
    ScratchFolder scratch;
    buildFolders(scratch);
    const CliRun run = runCli(scratch, {"--lang", "pl", "doctor", (scratch / "home").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("custom.pk3: plik \"scripts/arenas.txt\" zastępuje listę map gry"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("lonely.pk3: lonely: mapy nie ma w menu gry"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2 paczki, 2 problemy, fix naprawi 2."), std::string::npos) << run.out;
}

// A dry run prints one line per file action that fix would take, then a summary, and leaves both
// packs byte-identical.
TEST(CliFix, DryRunWritesNothing)
{
    ScratchFolder scratch;
    buildFolders(scratch);
    const std::string custom = readBytes(scratch / "home" / "custom.pk3");
    const std::string lonely = readBytes(scratch / "home" / "lonely.pk3");
    const CliRun run = runCli(scratch, {"--lang", "en", "fix", (scratch / "home").string(), "--dry-run"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The arenas file's block moves byte for byte.
    EXPECT_EQ(run.out,
              "custom.pk3: would remove scripts/arenas.txt\n"
              "custom.pk3: would write scripts/mine.arena ("
                  + std::to_string(block("mine", "Mine", "sarge").size()) + " bytes)\n"
              "lonely.pk3: would write scripts/lonely.arena (80 bytes)\n" // long name "lonely"
              "2 packs to mend, 0 failed.\n");
    EXPECT_EQ(readBytes(scratch / "home" / "custom.pk3"), custom);
    EXPECT_EQ(readBytes(scratch / "home" / "lonely.pk3"), lonely);
}

// custom.pk3 is made read-only so writing it fails; fix must still mend lonely.pk3, name the
// failed pack on standard error and exit with 1.
TEST(CliFix, APackThatCannotBeWrittenFailsTheRunAndTheOthersAreMended)
{
    ScratchFolder scratch;
    buildFolders(scratch);
    chmod((scratch / "home" / "custom.pk3").c_str(), 0444);
    const CliRun run = runCli(scratch, {"--lang", "en", "fix", (scratch / "home").string(), "--base",
                                        (scratch / "base").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("custom.pk3"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("Mended the file: lonely.pk3"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("1 pack mended, 1 failed."), std::string::npos) << run.out;

    // The doctor now finds only what the read-only pack still does.
    const CliRun after = runCli(scratch, {"--lang", "en", "doctor", (scratch / "home").string(), "--base",
                                          (scratch / "base").string(), "--json"});
    // A second doctor run shows that custom.pk3 kept its arenas problem while lonely.pk3's
    // not-in-menus is gone.
    EXPECT_NE(after.out.find("arenas-file-replaces-game-list"), std::string::npos) << after.out;
    EXPECT_EQ(after.out.find("not-in-menus"), std::string::npos) << after.out;
}

} // namespace
