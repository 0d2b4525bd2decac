/*
 * These tests cover launchGame and prepareLaunch. The steps run in a fixed order: refuse bad map
 * or bot names, find the executable, write Korvelin.cfg into the archive folder, then start the
 * program with "+exec Korvelin.cfg" in the folder above. A failure at any step leaves every later
 * step undone, and the outcome's status, detail and launchMessage report that failure.
 * RecordingProcessStarter records starts or fails on demand, and the RealStart cases use
 * SystemProcessStarter to check detached starts without a shell. After every test, TearDown checks
 * that the process's current folder is unchanged.
 */
#include "launch/GameLaunch.h"

#include "LaunchTestFolder.h"
#include "launch/LaunchConfig.h"
#include "launch/LaunchMessages.h"
#include "support/LaunchPrinters.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace korvelin;
using korvelin::testing::LaunchTestFolder;

namespace {

class GameLaunch : public ::testing::Test {
protected:
    LaunchTestFolder folder;
    LaunchEnvironment environment{(folder.root() / "home").string(), "", false};
    RecordingProcessStarter starter;
    // Captured when the fixture is built, before any launch, so TearDown can catch a launch that
    // changed the process's folder.
    std::filesystem::path startFolder = std::filesystem::current_path();

    LaunchRequest request(const std::string& map, const std::string& fragLimit = "15",
                          const std::vector<std::string>& bots = {"Xaero", "Anarki", "Sarge"}) const
    {
        // Both trailing options stay empty, so no found game and no memory size are given. This
        // tests the plain archive-folder start.
        return {folder.archiveFolder().string(), map, fragLimit, bots, std::nullopt, std::nullopt};
    }

    void TearDown() override
    {
        EXPECT_EQ(std::filesystem::current_path(), startFolder) << "the current folder must never change";
    }
};

TEST_F(GameLaunch, StartsTheGameFromTheFolderAboveAfterWritingTheConfiguration)
{
    LaunchTestFolder::makeProgram(folder.gameFolder() / "ioquake3");
    // The request names the bots Xaero, Anarki, Sarge.
    const LaunchOutcome outcome = launchGame(request("mymap"), environment, starter);

    ASSERT_EQ(outcome.status, LaunchStatus::Started) << outcome.detail;
    ASSERT_EQ(starter.starts.size(), 1u);
    EXPECT_EQ(starter.starts[0].program, (folder.gameFolder() / "ioquake3").string());
    EXPECT_EQ(starter.starts[0].arguments, (std::vector<std::string>{"+exec", "Korvelin.cfg"}));
    EXPECT_EQ(starter.starts[0].workingFolder, folder.gameFolder().string());
    EXPECT_EQ(outcome.program, starter.starts[0].program);
    EXPECT_EQ(outcome.arguments, starter.starts[0].arguments);
    EXPECT_EQ(outcome.workingFolder, starter.starts[0].workingFolder);
    EXPECT_EQ(outcome.configPath, folder.configPath().string());
    // The written file must equal launchConfigText of the same bots in sorted order.
    EXPECT_EQ(LaunchTestFolder::readFile(folder.configPath()),
              launchConfigText("mymap", "15", {"Anarki", "Sarge", "Xaero"}));
    // A successful start has no message.
    EXPECT_EQ(launchMessage(outcome, Language::English), "");
}

TEST_F(GameLaunch, EachStartRewritesTheFileAndStartsAgain)
{
    LaunchTestFolder::makeProgram(folder.gameFolder() / "quake3");
    // The 4000-byte leftover checks that each write replaces the whole file. After the second
    // start, only the text for "two" remains, with no tail from older content.
    LaunchTestFolder::writeFile(folder.configPath(), std::string(4000, '#'));
    EXPECT_EQ(launchGame(request("one"), environment, starter).status, LaunchStatus::Started);
    // An empty frag limit and no bots still start the game.
    EXPECT_EQ(launchGame(request("two", "", {}), environment, starter).status, LaunchStatus::Started);
    EXPECT_EQ(starter.starts.size(), 2u);
    EXPECT_EQ(LaunchTestFolder::readFile(folder.configPath()), launchConfigText("two", "", {}));
}

TEST_F(GameLaunch, NoMapChosenDoesNothing)
{
    LaunchTestFolder::makeProgram(folder.gameFolder() / "ioquake3");
    // An empty map or one made only of spaces counts as no choice. It gets no message in either
    // language, and nothing is written or started.
    for (const std::string map : {"", "   "}) {
        const LaunchOutcome outcome = launchGame(request(map), environment, starter);
        EXPECT_EQ(outcome.status, LaunchStatus::NoMapChosen);
        EXPECT_EQ(launchMessage(outcome, Language::Polish), "");
    }
    EXPECT_TRUE(starter.starts.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.configPath()));
}

TEST_F(GameLaunch, MissingExecutableWritesNothing)
{
    // The old file must survive byte for byte, which shows the executable is looked for before
    // anything is written.
    const std::string old = "/ the previous start\r\n";
    LaunchTestFolder::writeFile(folder.configPath(), old);
    const LaunchOutcome outcome = launchGame(request("mymap"), environment, starter);
    EXPECT_EQ(outcome.status, LaunchStatus::ExecutableNotFound);
    EXPECT_TRUE(starter.starts.empty());
    EXPECT_EQ(LaunchTestFolder::readFile(folder.configPath()), old);

    // The message follows the test of the English option: Polish unless English is chosen.
    EXPECT_EQ(launchMessage(outcome, Language::English), "Not found Quake3.exe !");
    EXPECT_EQ(launchMessage(outcome, Language::Polish), "Nie znalaz\xC5\x82" "em Quake3.exe !");
    EXPECT_EQ(launchMessage(outcome, Language::None), "Nie znalaz\xC5\x82" "em Quake3.exe !");
}

TEST_F(GameLaunch, UnsafeNamesAreRefusedBeforeAnythingIsWrittenOrStarted)
{
    LaunchTestFolder::makeProgram(folder.gameFolder() / "ioquake3");
    const std::string old = "/ the previous start\r\n";
    LaunchTestFolder::writeFile(folder.configPath(), old);

    // Each name adds one character that could break the configuration line: a semicolon, a quote,
    // CR/LF or LF, a tab, ESC or DEL. The failure message logs only the name's size, not its raw
    // bytes.
    for (const std::string map : {"q3dm17;quit", "q3dm17\"", "q3dm17\r\nquit", "q3dm17\nquit",
                                  "q3\tdm17", "q3dm17\x1B", "q3dm17\x7F"}) {
        const LaunchOutcome outcome = launchGame(request(map), environment, starter);
        EXPECT_EQ(outcome.status, LaunchStatus::RefusedMapName) << "map of " << map.size() << " bytes";
        EXPECT_EQ(launchMessage(outcome, Language::English), "Map name contains forbidden characters !");
        EXPECT_EQ(launchMessage(outcome, Language::Polish), "Nazwa mapy zawiera niedozwolone znaki !");
    }

    // A bad bot is caught even after a valid one, and detail names only the offending bot.
    const LaunchOutcome bot = launchGame(request("q3dm17", "10", {"Sarge", "x;quit"}), environment, starter);
    EXPECT_EQ(bot.status, LaunchStatus::RefusedBotName);
    EXPECT_EQ(bot.detail, "x;quit");
    EXPECT_EQ(launchMessage(bot, Language::English), "Bot name contains forbidden characters !");
    EXPECT_EQ(launchMessage(bot, Language::None), "Nazwa bota zawiera niedozwolone znaki !");

    EXPECT_TRUE(starter.starts.empty());
    // Even after all the refusals, the old file is untouched.
    EXPECT_EQ(LaunchTestFolder::readFile(folder.configPath()), old);
}

TEST_F(GameLaunch, ConfigurationThatCannotBeWrittenStartsNothing)
{
    // The archive folder is gone; the game beside it is still there.
    LaunchTestFolder::makeProgram(folder.gameFolder() / "ioquake3");
    // Removing the empty archive folder makes the write fail while the game folder and its program
    // remain. The message must name both the configuration path and the reason.
    std::filesystem::remove(folder.archiveFolder());
    const LaunchOutcome outcome = launchGame(request("mymap"), environment, starter);
    EXPECT_EQ(outcome.status, LaunchStatus::ConfigNotWritten);
    EXPECT_FALSE(outcome.detail.empty());
    EXPECT_TRUE(starter.starts.empty());
    const std::string message = launchMessage(outcome, Language::English);
    EXPECT_NE(message.find(folder.configPath().string()), std::string::npos) << message;
    EXPECT_NE(message.find(outcome.detail), std::string::npos) << message;
}

TEST_F(GameLaunch, StartFailureIsReportedWithItsReason)
{
    LaunchTestFolder::makeProgram(folder.gameFolder() / "ioquake3");
    // The recording starter fails with this reason. The file already exists because writing comes
    // before the start, and the message is "Cannot start: <program> (<reason>)".
    starter.failureReason = "execve: Exec format error";
    const LaunchOutcome outcome = launchGame(request("mymap"), environment, starter);
    EXPECT_EQ(outcome.status, LaunchStatus::StartFailed);
    EXPECT_TRUE(std::filesystem::exists(folder.configPath()));
    EXPECT_EQ(launchMessage(outcome, Language::English),
              "Cannot start: " + outcome.program + " (execve: Exec format error)");
}

TEST_F(GameLaunch, DryRunWritesTheFileAndStartsNothing)
{
    LaunchTestFolder::makeProgram(folder.gameFolder() / "quake3.x86_64");
    // prepareLaunch runs every step except the start and reports Prepared. It refuses the same
    // names that launchGame does.
    const LaunchOutcome outcome = prepareLaunch(request("mymap", "20", {}), environment);
    EXPECT_EQ(outcome.status, LaunchStatus::Prepared);
    EXPECT_EQ(outcome.program, (folder.gameFolder() / "quake3.x86_64").string());
    EXPECT_EQ(outcome.arguments, (std::vector<std::string>{"+exec", "Korvelin.cfg"}));
    EXPECT_EQ(outcome.workingFolder, folder.gameFolder().string());
    EXPECT_EQ(LaunchTestFolder::readFile(folder.configPath()), launchConfigText("mymap", "20", {}));

    EXPECT_EQ(prepareLaunch(request("a;b"), environment).status, LaunchStatus::RefusedMapName);
}

// The real start: the program gets each argument as it is, no shell reading
// it, and runs in the folder it was given.
class RealStart : public GameLaunch {
protected:
    std::filesystem::path record = folder.root() / "record.txt";

    void makeRecordingGame(const std::filesystem::path& path) const
    {
        // The script writes the working folder and each argument in brackets to a .part file, then
        // renames it. A reader waiting for the record therefore never sees a half-written file.
        LaunchTestFolder::makeProgram(path, "#!/bin/sh\n"
                                            "{ pwd; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > '"
                                                + record.string() + ".part'\n"
                                                "mv '" + record.string() + ".part' '" + record.string() + "'\n");
    }

    std::string waitForRecord() const
    {
        QElapsedTimer timer;
        timer.start();
        // Polls every 10 ms for up to 10 s. If the record never appears, the file is read anyway
        // and the comparison fails.
        while (!std::filesystem::exists(record) && timer.elapsed() < 10000)
            QThread::msleep(10);
        return LaunchTestFolder::readFile(record);
    }
};

TEST_F(RealStart, GameStartsInTheFolderAboveWithTheListedArguments)
{
    makeRecordingGame(folder.gameFolder() / "ioquake3");
    SystemProcessStarter realStarter;
    const LaunchOutcome outcome = launchGame(request("mymap"), environment, realStarter);
    ASSERT_EQ(outcome.status, LaunchStatus::Started) << outcome.detail;
    EXPECT_EQ(waitForRecord(), folder.gameFolder().string() + "\n[+exec]\n[Korvelin.cfg]\n");
}

TEST_F(RealStart, ArgumentsNeverPassThroughAShell)
{
    const auto program = folder.root() / "recorder";
    makeRecordingGame(program);
    SystemProcessStarter realStarter;
    std::string error;
    // A space, a command substitution and a glob must each arrive as one unchanged argument.
    ASSERT_TRUE(realStarter.startDetached(program.string(), {"a b", "$(touch x);echo y", "*"},
                                          folder.archiveFolder().string(), error))
        << error;
    EXPECT_EQ(waitForRecord(), folder.archiveFolder().string() + "\n[a b]\n[$(touch x);echo y]\n[*]\n");
    // No file x appears, so the command substitution was never run.
    EXPECT_FALSE(std::filesystem::exists(folder.archiveFolder() / "x"));
}

TEST_F(RealStart, AStartThatCannotHappenFailsWithAReason)
{
    const auto notExecutable = folder.root() / "not-executable";
    LaunchTestFolder::writeFile(notExecutable, "#!/bin/sh\n");
    const struct {
        std::string program;
        std::string workingFolder;
        std::string inReason;
    } cases[] = {
        {(folder.root() / "none").string(), folder.root().string(), "no such file"},
        {"no-such-program-anywhere", folder.root().string(), "no such file"},
        {notExecutable.string(), folder.root().string(), "permission denied"},
        {"/usr/bin/touch", (folder.root() / "no folder").string(), "no folder"},
        {"", folder.root().string(), "no program"},
    };
    SystemProcessStarter realStarter;
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(realStarter.startDetached(c.program, {"x"}, c.workingFolder, error)) << c.program;
        EXPECT_NE(error.find(c.inReason), std::string::npos) << c.program << ": " << error;
    }
    // touch would have made x in root; its absence shows that no failing case ran the program.
    EXPECT_FALSE(std::filesystem::exists(folder.root() / "x"));
    // With WNOHANG, waitpid(-1) returns -1 only when this process has no children at all, so not
    // even a finished child is left unreaped.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a failed start left a child behind";
}

// A real program, no script: the file named relative to the working folder
// appears there. The program is found by its path or, named alone, on PATH;
// it is neither a child of this process nor in its session, so nothing of
// it is left here to wait for and the player's terminal closing does not
// end the game.
TEST_F(RealStart, TheProgramRunsInItsWorkingFolderDetachedFromThisProcess)
{
    const auto waitFor = [](const std::filesystem::path& file) {
        QElapsedTimer timer;
        timer.start();
        while (!std::filesystem::exists(file) && timer.elapsed() < 10000)
            QThread::msleep(10);
        return std::filesystem::exists(file);
    };
    SystemProcessStarter realStarter;
    std::string error;
    // The name-alone start relies on the test process's own PATH containing touch. The relative
    // file names must appear in the working folder.
    ASSERT_TRUE(realStarter.startDetached("/usr/bin/touch", {"by path"}, folder.archiveFolder().string(), error))
        << error;
    ASSERT_TRUE(realStarter.startDetached("touch", {"by name"}, folder.archiveFolder().string(), error)) << error;
    EXPECT_TRUE(waitFor(folder.archiveFolder() / "by path"));
    EXPECT_TRUE(waitFor(folder.archiveFolder() / "by name"));

    const auto where = folder.root() / "where";
    // The script reads its own /proc stat line. After set --, $6 is the session field, and $PPID
    // is its parent; the script's name has no spaces, so the fields do not shift.
    LaunchTestFolder::makeProgram(folder.root() / "where-am-i",
                                  "#!/bin/sh\nread -r stat < /proc/$$/stat\nset -- $stat\n"
                                  "echo \"$PPID $6\" > where.part\nmv where.part where\n");
    ASSERT_TRUE(realStarter.startDetached((folder.root() / "where-am-i").string(), {}, folder.root().string(), error))
        << error;
    ASSERT_TRUE(waitFor(where));
    long parent = 0;
    long session = 0;
    std::istringstream(LaunchTestFolder::readFile(where)) >> parent >> session;
    // The parent differs from this test, and the session differs from the test's session.
    EXPECT_NE(parent, static_cast<long>(getpid()));
    EXPECT_NE(session, static_cast<long>(getsid(0)));
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a start left a child of this process behind";
    // ECHILD confirms that -1 meant no children, not some other waitpid failure.
    EXPECT_EQ(errno, ECHILD);
}

} // namespace
