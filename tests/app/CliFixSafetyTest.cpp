// korvelin-cli doctor and fix around what they must not write: a pack a
// download still writes, a pack whose file lies elsewhere, what dead saves
// left in the folder.

#include "archive/EngineFixtures.h"
#include "CliFixtures.h"
#include "support/HeldOpen.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <unistd.h>

using namespace korvelin;
using namespace korvelin::test;
using korvelin::testsupport::CliRun;
using korvelin::testsupport::HeldOpen;

using korvelin::testsupport::runCli;

namespace {

// Runs doctor --json on folder without --base and returns its problems array. Failures are
// non-fatal EXPECTs, so a bad run or unparsable output yields an empty array, and the caller's
// comparison fails instead of the test stopping here.
QJsonArray doctorProblems(const ScratchFolder& scratch, const fs::path& folder)
{
    const CliRun run = runCli(scratch, {"--lang", "en", "doctor", folder.string(), "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out;
    return json["problems"].toArray();
}

// The doctor's problems of `archive`: kind -> whether fix mends it.
std::map<std::string, bool> problemsOf(const QJsonArray& problems, const std::string& archive)
{
    // Keyed by kind, so two problems of the same kind in one archive collapse into one entry, with
    // the last one's fix flag winning.
    std::map<std::string, bool> found;
    for (const auto& value : problems) {
        const QJsonObject problem = value.toObject();
        // The match is on the exact archive name as the doctor reports it, not on a path.
        if (problem["archive"].toString().toStdString() == archive)
            found[problem["kind"].toString().toStdString()] = problem["fix"].toBool();
    }
    return found;
}

// home/: a pack whose arenas file replaces the game's list, and a map
// without a script.
void buildHome(const ScratchFolder& scratch)
{
    fs::create_directories(scratch / "home");
    // These are the same home packs as in the doctor tests, but with no base folder, so each run
    // here sees only home/.
    buildZip(scratch / "home" / "custom.pk3",
             {{"maps/mine.bsp", "IBSP"}, {"maps/mine.aas", "AAS"}, {"levelshots/mine.tga", "TGA"},
              {"scripts/arenas.txt", block("mine", "Mine", "sarge")}});
    buildZip(scratch / "home" / "lonely.pk3",
             {{"maps/lonely.bsp", "IBSP"}, {"maps/lonely.aas", "AAS"}, {"levelshots/lonely.tga", "TGA"}});
}

} // namespace

// While HeldOpen holds custom.pk3 the way a download would, the doctor must mark that pack
// unfixable, the dry run and the real fix must both exit 1 and skip it, and lonely.pk3 must still
// be mended.
TEST(CliFixSafety, APackADownloadStillWritesIsReportedAndLeftWhileTheOthersAreMended)
{
    ScratchFolder scratch;
    buildHome(scratch);
    const fs::path custom = scratch / "home" / "custom.pk3";
    const std::string bytes = readBytes(custom);
    // The pack is removed so that the file at that path is the one HeldOpen writes, with the same
    // bytes, in WritingTailFirst mode.
    fs::remove(custom);
    HeldOpen download(custom, HeldOpen::Mode::WritingTailFirst, bytes);

    const QJsonArray problems = doctorProblems(scratch, scratch / "home");
    // The arenas problem is still found but is reported with fix false, alongside
    // pack-being-written.
    const std::map<std::string, bool> expected = {{"arenas-file-replaces-game-list", false},
                                                  {"pack-being-written", false}};
    EXPECT_EQ(problemsOf(problems, "custom.pk3"), expected);
    EXPECT_EQ(problemsOf(problems, "lonely.pk3"), (std::map<std::string, bool>{{"not-in-menus", true}}));

    const CliRun dry = runCli(scratch, {"--lang", "en", "fix", (scratch / "home").string(), "--dry-run"});
    EXPECT_EQ(dry.status, 1);
    EXPECT_NE(dry.out.find("custom.pk3 - another program is still writing the archive"), std::string::npos)
        << dry.out;
    // No would-line for custom.pk3: the dry run plans nothing for a pack that is being written.
    EXPECT_EQ(dry.out.find("custom.pk3: would"), std::string::npos) << dry.out;

    const CliRun run = runCli(scratch, {"--lang", "en", "fix", (scratch / "home").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("custom.pk3 - another program is still writing the archive"), std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("Mended the file: lonely.pk3"), std::string::npos) << run.out;
    EXPECT_TRUE(readBytes(custom) == bytes) << "the download's pack was changed";

    // Once the download is done, fix mends it too.
    download.finish();
    // After finish() the same fix command exits 0 and mends custom.pk3, so the earlier refusal
    // depended only on the open writer.
    const CliRun later = runCli(scratch, {"--lang", "en", "fix", (scratch / "home").string()});
    EXPECT_EQ(later.status, 0) << later.err;
    EXPECT_NE(later.out.find("Mended the file: custom.pk3"), std::string::npos) << later.out;
}

// Files named .<pack>.korvelin-save-<suffix> are treated as leftovers of saves that never
// finished. The doctor deletes the one the test user owns and keeps the one chowned to uid 54321,
// reporting it under lonely.pk3 as save-leftover with fix false.
TEST(CliFixSafety, TheDoctorRemovesWhatDeadSavesLeftAndNamesWhatItCannot)
{
    ScratchFolder scratch;
    buildHome(scratch);
    const fs::path home = scratch / "home";
    fs::copy_file(home / "custom.pk3", home / ".custom.pk3.korvelin-save-x1Y2z3");
    fs::copy_file(home / "lonely.pk3", home / ".lonely.pk3.korvelin-save-a9B8c7");
    // chown to another uid fails for an ordinary user, so the rest of the test runs only with the
    // privilege to do it.
    if (chown((home / ".lonely.pk3.korvelin-save-a9B8c7").c_str(), 54321, 54321) != 0)
        GTEST_SKIP() << "only the superuser can make another user's file here";

    const QJsonArray problems = doctorProblems(scratch, home);
    // The doctor run itself removes the leftover; no fix command runs in this test.
    EXPECT_FALSE(fs::exists(home / ".custom.pk3.korvelin-save-x1Y2z3"));
    EXPECT_TRUE(fs::exists(home / ".lonely.pk3.korvelin-save-a9B8c7"));
    const std::map<std::string, bool> lonely = {{"not-in-menus", true}, {"save-leftover", false}};
    EXPECT_EQ(problemsOf(problems, "lonely.pk3"), lonely);
    for (const auto& value : problems) {
        const QJsonObject problem = value.toObject();
        // The leftover's problem names the leftover file as its entry and gives ownership as the
        // reason it stays.
        if (problem["kind"].toString() == "save-leftover") {
            EXPECT_EQ(problem["entry"].toString(), ".lonely.pk3.korvelin-save-a9B8c7");
            EXPECT_TRUE(problem["detail"].toString().contains("it belongs to another user"));
        }
    }
}

// home/ gets two links: zz-mymaps.pk3 points at the base folder's pak0.pk3 and linked.pk3 at a
// pack in elsewhere/. Doctor, fix and save must each resolve a link to its target before judging
// or writing.
TEST(CliFixSafety, PacksBehindLinksAreJudgedByTheirRealFileAndNothingOutsideTheFolderIsWritten)
{
    ScratchFolder scratch;
    buildHome(scratch);
    const fs::path home = scratch / "home";
    fs::create_directories(scratch / "game");
    fs::create_directories(scratch / "elsewhere");
    const fs::path pak0 = scratch / "game" / "pak0.pk3";
    buildZip(pak0, {{"maps/q3dm1.bsp", "IBSP"}, {"maps/q3dm1.aas", "AAS"}, {"levelshots/q3dm1.tga", "TGA"},
                    {"scripts/arenas.txt", block("q3dm1", "Arena Gate", "sarge")}});
    const fs::path mine = scratch / "elsewhere" / "mine.pk3";
    buildZip(mine, {{"maps/far.bsp", "IBSP"}, {"maps/far.aas", "AAS"}, {"levelshots/far.tga", "TGA"}});
    // The link targets are relative, so they resolve from home/.
    fs::create_symlink("../game/pak0.pk3", home / "zz-mymaps.pk3");
    fs::create_symlink("../elsewhere/mine.pk3", home / "linked.pk3");
    const std::string pak0Bytes = readBytes(pak0);
    const std::string mineBytes = readBytes(mine);
    // Messages are expected to name the canonical target path, so the expected text is built from
    // it too.
    const std::string realMine = fs::canonical(mine).string();
    const std::vector<std::string> fixArgs = {"--lang", "en", "fix", home.string(), "--base", (scratch / "game").string()};

    // The doctor: the link to the game's pack is the game's own; the
    // other's problems are not fix's to mend.
    const CliRun doctor = runCli(scratch, {"--lang", "en", "doctor", home.string(), "--base",
                                           (scratch / "game").string(), "--json"});
    QJsonParseError error;
    const QJsonArray problems =
        QJsonDocument::fromJson(QByteArray::fromStdString(doctor.out), &error).object()["problems"].toArray();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << doctor.out;
    // The link to pak0.pk3 counts as the game's own pack and yields no problems, although its name
    // differs.
    EXPECT_EQ(problemsOf(problems, "zz-mymaps.pk3"), (std::map<std::string, bool>{}));
    // linked.pk3's map far is not in the menus, but mending it would mean writing outside home/,
    // so fix is false.
    EXPECT_EQ(problemsOf(problems, "linked.pk3"), (std::map<std::string, bool>{{"not-in-menus", false}}));

    std::vector<std::string> dryArgs = fixArgs;
    dryArgs.push_back("--dry-run");
    const CliRun dry = runCli(scratch, dryArgs);
    EXPECT_NE(dry.out.find("fix leaves the file: linked.pk3 - it is a link to " + realMine + ", outside the folder"),
              std::string::npos)
        << dry.out;
    // The dry run does not mention the game pack's link at all.
    EXPECT_EQ(dry.out.find("zz-mymaps.pk3"), std::string::npos) << dry.out;

    const CliRun run = runCli(scratch, fixArgs);
    // Leaving linked.pk3 alone makes the run exit 1 even though custom.pk3 is mended.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("fix leaves the file: linked.pk3 - it is a link to " + realMine), std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("Mended the file: custom.pk3"), std::string::npos) << run.out;
    // Both link targets keep their bytes; these checks come before the save calls below, which
    // write mine.pk3 on purpose.
    EXPECT_TRUE(readBytes(pak0) == pak0Bytes) << "the game's own pack was written";
    EXPECT_TRUE(readBytes(mine) == mineBytes) << "a pack outside the folder was written";

    // save: never the game's own pack, whatever the link is called; another
    // pack behind a link is written where it really is, said first.
    const CliRun intoGame = runCli(scratch, {"--lang", "en", "save", (home / "zz-mymaps.pk3").string(), "--map",
                                             "q3dm1", "--longname", "Mine Now"});
    EXPECT_EQ(intoGame.status, 1);
    EXPECT_NE(intoGame.err.find("one of the game's own packs"), std::string::npos) << intoGame.err;
    EXPECT_TRUE(readBytes(pak0) == pak0Bytes) << "save wrote the game's own pack";
    const CliRun throughLink = runCli(scratch, {"--lang", "en", "save", (home / "linked.pk3").string(), "--map",
                                                "far", "--longname", "Far Away"});
    // Through linked.pk3, save exits 0 and says on standard error which real file it writes; the
    // link stays a link, and mine.pk3 gains scripts/far.arena holding the long name.
    EXPECT_EQ(throughLink.status, 0) << throughLink.err;
    EXPECT_NE(throughLink.err.find("linked.pk3 is a link - writing the file " + realMine), std::string::npos)
        << throughLink.err;
    EXPECT_TRUE(fs::is_symlink(home / "linked.pk3"));
    EXPECT_NE(zipData(mine, "scripts/far.arena").find("Far Away"), std::string::npos);
}

// The file name is raw bytes: 0xE9 alone is not valid UTF-8, and the quote must be escaped. The
// JSON must still parse, with archive holding the name with U+FFFD in place of the bad byte, and
// archive_bytes holding every byte of the name in lowercase hex.
TEST(CliFixSafety, JsonStaysJsonForAFileNameThatIsNotUtf8)
{
    ScratchFolder scratch;
    fs::create_directories(scratch / "home");
    const std::string name = "caf\xE9\".pk3"; // Latin-1, and a quote
    buildZip(scratch / "home" / name, {{"maps/cafe.bsp", "IBSP"}, {"maps/cafe.aas", "AAS"}, {"levelshots/cafe.tga", "TGA"}});
    const CliRun run = runCli(scratch, {"--lang", "en", "doctor", (scratch / "home").string(), "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error).object();
    // errorString shows where parsing broke, which matters if the quote or the byte leaked through
    // unescaped.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << run.out;
    EXPECT_FALSE(json.contains("folder_bytes"));
    const QJsonArray problems = json["problems"].toArray();
    ASSERT_EQ(problems.size(), 1) << run.out;
    const QJsonObject problem = problems[0].toObject();
    EXPECT_EQ(problem["archive"].toString(), QString::fromUtf8("caf\uFFFD\".pk3"));
    EXPECT_EQ(problem["archive_bytes"].toString(), "636166e9222e706b33");
    EXPECT_EQ(problem["kind"].toString(), "not-in-menus");
}

// The doctor's fix flag must agree with what fix then does: true and mended for split.pk3, false
// and untouched for huge.pk3.
TEST(CliFixSafety, TheDoctorSaysFixMendsItOnlyWhereFixDoes)
{
    ScratchFolder scratch;
    fs::create_directories(scratch / "home");
    // Scripts the game ignores as too large: one Korvelin reads and
    // splits, one over the size Korvelin reads at all.
    const auto blocks = [](const std::string& prefix, std::size_t bytes) {
        std::string text;
        // Appends whole blocks until the text reaches bytes, so it ends at least that long and
        // overshoots by less than one block; 5 * 1024 * 1024 is 5242880 bytes.
        for (int i = 0; text.size() < bytes; ++i)
            text += block(prefix + std::to_string(i), "Map " + std::to_string(i));
        return text;
    };
    buildZip(scratch / "home" / "split.pk3",
             {{"maps/s0.bsp", "IBSP"}, {"maps/s0.aas", "AAS"}, {"levelshots/s0.tga", "TGA"},
              {"scripts/split.arena", blocks("s", 9000)}});
    buildZip(scratch / "home" / "huge.pk3",
             {{"maps/h0.bsp", "IBSP"}, {"maps/h0.aas", "AAS"}, {"levelshots/h0.tga", "TGA"},
              {"scripts/huge.arena", blocks("h", 5 * 1024 * 1024)}});
    const QJsonArray problems = doctorProblems(scratch, scratch / "home");
    EXPECT_EQ(problemsOf(problems, "split.pk3"), (std::map<std::string, bool>{{"script-ignored-too-large", true}}));
    EXPECT_EQ(problemsOf(problems, "huge.pk3"), (std::map<std::string, bool>{{"script-ignored-too-large", false}}));

    const std::string huge = readBytes(scratch / "home" / "huge.pk3");
    const CliRun run = runCli(scratch, {"--lang", "en", "fix", (scratch / "home").string()});
    EXPECT_NE(run.out.find("Mended the file: split.pk3"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Mended the file: huge.pk3"), std::string::npos) << run.out;
    // huge.pk3 keeps every byte, so fix wrote nothing to it, not even part of a change.
    EXPECT_TRUE(readBytes(scratch / "home" / "huge.pk3") == huge);
}

namespace {

// The most memory korvelin-cli held running `args`, in kilobytes.
long peakKilobytes(const std::vector<std::string>& args)
{
    // wait4 on this one child fills usage with that child's own resource use; ru_maxrss, its peak
    // resident size, is counted in kilobytes on Linux.
    const pid_t child = testsupport::startQuietCli(args);
    int status = 0;
    struct rusage usage {};
    EXPECT_EQ(wait4(child, &status, 0, &usage), child);
    // Only a normal exit is required; the exit status itself is not checked.
    EXPECT_TRUE(WIFEXITED(status)) << status;
    return usage.ru_maxrss;
}

} // namespace

// Memory guard: with 300 healthy packs and nothing to mend, fix --dry-run may peak at most 5%
// above doctor.
TEST(CliFixSafety, AFixWithNothingToDoHoldsNoMoreThanTheDoctor)
{
    ScratchFolder scratch;
    fs::create_directories(scratch / "home");
    // Healthy packs, each with a script just under the game's limit.
    for (int p = 0; p < 300; ++p) {
        const std::string map = "m" + std::to_string(p);
        std::string script = block(map, "Map " + std::to_string(p));
        // Adds variant blocks until the script is at least 7800 bytes long, because size + 200 is
        // then no longer under 8000; it ends less than one block past that.
        for (int i = 0; script.size() + 200 < 8000; ++i)
            script += block(map + "v" + std::to_string(i), "Variant " + std::to_string(i), "sarge grunt");
        buildZip(scratch / "home" / (map + ".pk3"),
                 {{"maps/" + map + ".bsp", "IBSP"}, {"maps/" + map + ".aas", "AAS"},
                  {"levelshots/" + map + ".tga", "TGA"}, {"scripts/" + map + ".arena", script}});
    }
    const std::string folder = (scratch / "home").string();
    const long doctor = peakKilobytes({"doctor", folder});
    const long fix = peakKilobytes({"fix", folder, "--dry-run"});
    // doctor / 20 is 5% by integer division: a doctor peak of 40000 KB allows fix up to 42000 KB.
    EXPECT_LE(fix, doctor + doctor / 20) << "doctor " << doctor << " KB, fix " << fix << " KB";
}
