// Other korvelin-cli processes while a commit of a pack is in progress: a
// reader waits for the commit (a short bounded wait) and then reads the
// archive as it now is; `filter` never drops a pack silently, it names every
// pack it could not read on standard error.

#include "archive/EngineFixtures.h"
#include "CliFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include <sys/stat.h>

using namespace korvelin;
using namespace korvelin::test;
using korvelin::testsupport::CliRun;

using korvelin::testsupport::runCli;

namespace {

ino_t inodeOf(const fs::path& file)
{
    struct stat st {};
    EXPECT_EQ(stat(file.c_str(), &st), 0);
    return st.st_ino;
}

// A commit of `pack` in this process that stops for `pause` at `point` (in
// place: the pack leased), while the test runs korvelin-cli.
class PausedCommit {
public:
    PausedCommit(const fs::path& pack, std::string script, std::string bytes, CommitPoint point,
                 std::chrono::milliseconds pause)
        : m_update(pack, loadedFingerprint(pack))
    {
        m_update.addBytes(std::move(script), std::move(bytes));
        m_update.observe([this, point, pause](CommitPoint reached, int) {
            if (reached != point)
                return;
            m_reached.set_value();
            std::this_thread::sleep_for(pause);
        });
        m_thread = std::thread([this] { m_outcome = m_update.commit(); });
        // The test goes on once the commit is paused.
        EXPECT_EQ(m_reached.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    }
    ~PausedCommit() { finish(); }

    const FileOutcome& finish()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_outcome;
    }

private:
    ZipUpdate m_update;
    std::promise<void> m_reached;
    std::thread m_thread;
    FileOutcome m_outcome;
};

} // namespace

TEST(CommitInProgressCli, ShowWaitsForACommitAndShowsTheArchiveAsItNowIs)
{
    ScratchFolder scratch;
    const auto pack = scratch / "pack.pk3";
    buildZip(pack, {{"maps/m1.bsp", makeBsp(worldspawn("One"))}, {"scripts/m1.arena", block("m1", "Before")}});
    const ino_t inode = inodeOf(pack);

    CliRun run;
    {
        PausedCommit commit(pack, "scripts/m1.arena", block("m1", "After"), CommitPoint::TailAppended,
                            std::chrono::milliseconds(700));
        run = runCli(scratch, {"show", pack.string(), "--lang", "en"});
        ASSERT_TRUE(commit.finish()) << commit.finish().reason();
    }
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("longname: After"), std::string::npos) << run.out << run.err;
    // The reader waited without opening the pack: the commit stayed in place.
    EXPECT_EQ(inodeOf(pack), inode);
}

TEST(CommitInProgressCli, TheLaterSaveIncludesTheEarlierOnesResult)
{
    // Two saves of one pack at nearly the same moment, from two processes. The second one, started while the first
    // commits, loads the pack once that commit is done.
    ScratchFolder scratch;
    const auto pack = scratch / "pack.pk3";
    buildZip(pack, {{"maps/m1.bsp", makeBsp(worldspawn("One"))},
                    {"maps/m2.bsp", makeBsp(worldspawn("Two"))},
                    {"scripts/m1.arena", block("m1", "One")},
                    {"scripts/m2.arena", block("m2", "Two")}});
    for (const bool holdOpen : {true, false}) {
        SCOPED_TRACE(holdOpen ? "the pack open elsewhere (rewrite)" : "in place");
        std::optional<OpenElsewhere> game;
        if (holdOpen)
            game.emplace(pack);
        CliRun run;
        {
            PausedCommit commit(pack, "scripts/m1.arena", block("m1", "AAA" + std::to_string(holdOpen)),
                                holdOpen ? CommitPoint::BeforeSwap : CommitPoint::TailAppended,
                                std::chrono::milliseconds(700));
            run = runCli(scratch, {"save", pack.string(), "--map", "m2", "--longname", "BBB", "--lang", "en"});
            ASSERT_TRUE(commit.finish()) << commit.finish().reason();
        }
        game.reset();
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(zipData(pack, "scripts/m1.arena").find("AAA" + std::to_string(holdOpen)), std::string::npos)
            << "the first save's edit was lost";
        EXPECT_NE(zipData(pack, "scripts/m2.arena").find("BBB"), std::string::npos) << run.err;
    }
}

TEST(CommitInProgressCli, FilterWaitsForACommitAndNamesEveryPackItCouldNotRead)
{
    ScratchFolder scratch;
    buildZip(scratch / "busy.pk3", {{"maps/b.bsp", "x"}, {"scripts/b.arena", block("b", "Busy")}});
    buildZip(scratch / "quiet.pk3", {{"maps/q.bsp", "x"}, {"scripts/q.arena", block("q", "Quiet")}});
    writeBytes(scratch / "broken.pk3", "not a zip archive");
    for (const bool visible : {true, false}) {
        SCOPED_TRACE(visible ? "--visible" : "--not-visible");
        CliRun run;
        {
            // The commit keeps busy.pk3 visible, under another long name.
            PausedCommit commit(scratch / "busy.pk3", "scripts/b.arena", block("b", visible ? "Busier" : "Busiest"),
                                CommitPoint::TailAppended, std::chrono::milliseconds(700));
            run = runCli(scratch, {"filter", scratch.path().string(), visible ? "--visible" : "--not-visible",
                                   "--lang", "en"});
            ASSERT_TRUE(commit.finish());
        }
        EXPECT_EQ(run.status, 0) << run.err;
        if (visible) {
            EXPECT_EQ(run.out, "busy.pk3\tBusier\nquiet.pk3\tQuiet\n");
        } else {
            EXPECT_EQ(run.out, "");
        }
        // The broken pack is named with the reason, in both directions.
        EXPECT_NE(run.err.find("broken.pk3"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("not a zip archive"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("busy.pk3"), std::string::npos) << run.err;

        const CliRun polish = runCli(scratch, {"filter", scratch.path().string(), "--visible", "--lang", "pl"});
        EXPECT_NE(polish.err.find("Nie mogę odczytać pliku: broken.pk3"), std::string::npos) << polish.err;
    }
}
