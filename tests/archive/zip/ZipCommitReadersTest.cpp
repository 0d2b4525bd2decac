// Opening an archive while another commit of it is in progress: the reader
// waits for the commit, a short bounded wait, and then reads the archive as
// it now is, or says clearly why it could not.

#include "archive/EngineMessages.h"
#include "archive/zip/ZipArchive.h"

#include "ZipFixtures.h"
#include "support/ModelPrinters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <set>
#include <thread>

using namespace korvelin;
using namespace korvelin::test;

TEST(ZipCommitReaders, AReaderWaitsForACommitThenGivesUpWithAClearMessage)
{
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    buildZip(file, {{"maps/a.bsp", noiseBytes(9000, 1)}, {"scripts/a.arena", "{ map \"a\" }"}});
    // Holding the file open makes the commit write a new archive and swap it in. Without that, the
    // commit changes the pack in place, so both paths are covered.
    for (const bool holdOpen : {false, true}) {
        SCOPED_TRACE(holdOpen ? "rewrite" : "in place");
        std::optional<OpenElsewhere> game;
        if (holdOpen)
            game.emplace(file);
        ZipUpdate update(file, loadedFingerprint(file));
        // Each mode writes its own text, so the final read shows which commit's data the reader
        // saw.
        update.addBytes("scripts/a.arena", holdOpen ? "{ map \"a\" longname \"R\" }" : "{ map \"a\" longname \"I\" }");
        std::promise<void> reached;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        // The commit pauses at a point where it holds the commit lock, BeforeSwap for a rewrite
        // and TailAppended in place. It signals `reached` and then blocks until `release` is set.
        update.observe([&](CommitPoint point, int) {
            if (point == (holdOpen ? CommitPoint::BeforeSwap : CommitPoint::TailAppended)) {
                reached.set_value();
                released.wait();
            }
        });
        // The commit runs on its own thread because it blocks inside its observer.
        std::thread committing([&] { EXPECT_TRUE(update.commit()); });
        // The readers below start only once the commit is parked, so they always meet the held
        // lock.
        reached.get_future().wait();

        // A short wait runs out while the commit is held.
        ZipArchive reader;
        const auto started = std::chrono::steady_clock::now();
        const FileOutcome busy = reader.open(file, std::chrono::milliseconds(300));
        const auto waited = std::chrono::steady_clock::now() - started;
        EXPECT_FALSE(busy);
        EXPECT_EQ(busy.reason(), "a save of the archive by another program is still in progress");
        // At least 250 ms shows the reader waited out nearly all of its 300 ms bound. Under 5 s
        // shows it then gave up instead of waiting for the commit.
        EXPECT_GE(waited, std::chrono::milliseconds(250));
        EXPECT_LT(waited, std::chrono::seconds(5));
        EXPECT_EQ(problemText(Language::Polish, busy), "trwa zapis tego pliku przez inny program");

        // A longer one ends when the commit does, with the archive as it now is.
        std::thread releasing([&] {
            // The release comes while `later` is already waiting, well inside its 20 s bound, so
            // the open ends when the commit does.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            release.set_value();
        });
        ZipArchive later;
        const FileOutcome opened = later.open(file, std::chrono::seconds(20));
        releasing.join();
        // Both threads are joined before the file held elsewhere is closed, so it stays open for
        // the whole rewrite.
        committing.join();
        game.reset();
        ASSERT_TRUE(opened) << opened.reason();
        std::string script;
        ASSERT_TRUE(later.read(*later.find("scripts/a.arena"), 1000, script));
        EXPECT_EQ(script, holdOpen ? "{ map \"a\" longname \"R\" }" : "{ map \"a\" longname \"I\" }");
    }
}

// Each listed reason must have a Polish text that differs from the one given for an unknown reason
// with the same problem. No two reasons may share a text, and the save-failed message must contain
// that text.
TEST(ZipCommitReaders, TheNewReasonsHaveTheirOwnPolishTexts)
{
    const std::vector<std::pair<std::string, FileProblem>> reasons = {
        {"a save of the archive by another program is still in progress", FileProblem::Failed},
        {"another save of the archive is still running", FileProblem::Failed},
        {"the saved archive would need Zip64 (more than 65,535 entries or more than 4 GiB), "
         "which the game cannot read",
         FileProblem::Unsupported},
        {"an entry name holds a NUL byte, which a rewritten archive cannot keep", FileProblem::Unsupported},
        {"the archive belongs to another user, and a saved archive could not be given back to them",
         FileProblem::NoPermission},
        {"the archive belongs to a group this user is not in, and a saved archive could not be given back to it",
         FileProblem::NoPermission},
    };
    std::set<std::string> polish;
    for (const auto& [reason, problem] : reasons) {
        const FileOutcome outcome = FileOutcome::failure(problem, reason);
        EXPECT_EQ(problemText(Language::English, outcome), reason);
        const std::string text = problemText(Language::Polish, outcome);
        // "other" is a reason with no text of its own, so this compares against the fallback text
        // for the same problem.
        EXPECT_NE(text, problemText(Language::Polish, FileOutcome::failure(problem, "other")))
            << reason << " has no Polish text of its own";
        polish.insert(text);
        EXPECT_NE(saveFailedText(Language::Polish, "pack.pk3", outcome).find(text), std::string::npos);
    }
    // A set of the same size as the list means all Polish texts are distinct.
    EXPECT_EQ(polish.size(), reasons.size());
}
