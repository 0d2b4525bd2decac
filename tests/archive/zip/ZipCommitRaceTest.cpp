// Commits that race each other or meet a replaced file: a later save of the
// same pack either includes the earlier one's result or is refused as changed
// on disk, and a save never writes its edit into a file that no longer has
// the pack's name.

#include "archive/ArchiveLoader.h"
#include "archive/ArchiveSaver.h"
#include "archive/zip/ZipArchive.h"

#include "ZipFixtures.h"
#include "support/ArchivePrinters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include <sys/stat.h>

using namespace korvelin;
using namespace korvelin::test;

namespace {

std::vector<FixtureEntry> pack()
{
    return {{"maps/m1.bsp", noiseBytes(40000, 1), true},
            {"maps/m2.bsp", noiseBytes(30000, 2), true},
            {"scripts/m1.arena", "{\r\nmap \"m1\"\r\nlongname \"One\"\r\n}\r\n"},
            {"scripts/m2.arena", "{\r\nmap \"m2\"\r\nlongname \"Two\"\r\n}\r\n"}};
}

// Runs a second commit from within the first one's observer, at `point`,
// and lets the first one go on once the second has finished or is waiting
// for the commit lock.
class SecondCommit {
public:
    explicit SecondCommit(std::function<FileOutcome(const CommitObserver&)> commit) : m_commit(std::move(commit)) {}
    ~SecondCommit()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    // Starts it and goes on at once.
    void start()
    {
        if (m_thread.joinable())
            return;
        m_thread = std::thread([this] {
            FileOutcome outcome = m_commit([this](CommitPoint point, int) {
                if (point == CommitPoint::WaitingForLock)
                    signal([this] { m_waiting = true; });
            });
            signal([&] { m_outcome = std::move(outcome); });
        });
    }

    // Starts it and waits until it has ended or waits for the commit lock.
    void startAndWait()
    {
        start();
        std::unique_lock lock(m_mutex);
        // A generous bound: a commit that neither ends nor waits is a failure of its own.
        const bool settled = m_changed.wait_for(lock, std::chrono::seconds(30),
                                                [this] { return m_waiting || m_outcome.has_value(); });
        EXPECT_TRUE(settled) << "the second commit neither ended nor waited";
    }

    FileOutcome outcome()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_outcome.value_or(FileOutcome::failure(FileProblem::Failed, "never ran"));
    }
    bool waited() const { return m_waiting; }

private:
    template <typename F>
    void signal(F change)
    {
        {
            std::lock_guard lock(m_mutex);
            change();
        }
        m_changed.notify_all();
    }

    std::function<FileOutcome(const CommitObserver&)> m_commit;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_waiting = false;
    std::optional<FileOutcome> m_outcome;
};

const char* kChanged = "the archive changed on disk since it was loaded";

} // namespace

TEST(ZipCommitRace, OfTwoSavesLoadedFromOnePackTheLaterIsRefusedNotSilentlyLost)
{
    // Both saves used to pass the "changed since loading?" check and both
    // swapped in their archive; the first one's edits were lost.
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    for (const bool rewrite : {true, false}) {
        SCOPED_TRACE(rewrite ? "rewrite (the pack open elsewhere)" : "in place");
        buildZip(file, pack());
        std::optional<OpenElsewhere> game;
        if (rewrite)
            game.emplace(file);
        const FileFingerprint loaded = loadedFingerprint(file);

        SecondCommit second([&](const CommitObserver& observer) {
            ZipUpdate update(file, loaded);
            update.addBytes("scripts/m2.arena", "{ map \"m2\" longname \"BBB\" }");
            update.observe(observer);
            return update.commit();
        });
        ZipUpdate first(file, loaded);
        first.addBytes("scripts/m1.arena", "{ map \"m1\" longname \"AAA\" }");
        // Between the check and the swap (rewrite), or with the lease held (in place).
        const CommitPoint late = rewrite ? CommitPoint::BeforeSwap : CommitPoint::TailAppended;
        first.observe([&](CommitPoint point, int) {
            if (point == late)
                second.startAndWait();
        });
        const FileOutcome firstOutcome = first.commit();
        const FileOutcome secondOutcome = second.outcome();
        game.reset();

        ASSERT_TRUE(firstOutcome) << firstOutcome.reason();
        EXPECT_TRUE(second.waited()) << "the second commit did not wait for the first one";
        EXPECT_EQ(secondOutcome.problem(), FileProblem::ChangedOnDisk) << secondOutcome.reason();
        EXPECT_EQ(secondOutcome.reason(), kChanged);
        EXPECT_EQ(zipData(file, "scripts/m1.arena"), "{ map \"m1\" longname \"AAA\" }");
        EXPECT_EQ(zipData(file, "scripts/m2.arena"), "{\r\nmap \"m2\"\r\nlongname \"Two\"\r\n}\r\n");
        EXPECT_EQ(otherFiles(scratch.path(), {"pack.pk3"}), std::vector<std::string>{});
    }
}

TEST(ZipCommitRace, TheWindowsSaveAndHideWaitForACommitAndAreRefusedAfterIt)
{
    // The window's Save and Set not visible go through the same commit.
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    for (const bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "Set not visible" : "Save");
        buildZip(file, pack());
        MapTable table;
        LoadOptions options;
        options.defaultLongName = "NO NAME";
        LoadedArchive loaded = loadArchive(file, options, table, nullptr);
        ASSERT_EQ(loaded.status, LoadStatus::Loaded);
        table.editLongName(1, "Window");
        WorkFolder work(scratch.path());

        SecondCommit second([&](const CommitObserver&) {
            // The window's commit has no observer: it cannot say it waits.
            return hide ? hideMap(loaded, 1).outcome : saveArchive(loaded, table, work).outcome;
        });
        ZipUpdate first(file, loaded.fingerprint);
        first.addBytes("scripts/m1.arena", "{ map \"m1\" longname \"AAA\" }");
        first.observe([&](CommitPoint point, int) {
            if (point == CommitPoint::TailAppended) {
                // Its load waits for this commit, which must go on meanwhile.
                second.start();
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            }
        });
        ASSERT_TRUE(first.commit());
        const FileOutcome late = second.outcome();
        EXPECT_EQ(late.problem(), FileProblem::ChangedOnDisk) << late.reason();
        EXPECT_EQ(zipData(file, "scripts/m1.arena"), "{ map \"m1\" longname \"AAA\" }");
        EXPECT_EQ(zipData(file, "scripts/m2.arena"), "{\r\nmap \"m2\"\r\nlongname \"Two\"\r\n}\r\n");
    }
}

TEST(ZipCommitRace, AnArchiveReplacedDuringASaveKeepsTheReplacementAndTheSaveIsRefused)
{
    // An in-place save slowed just after opening the pack,
    // while a download or sync tool gave the pack's name to another file,
    // wrote its edit into the old, unnamed file and reported success.
    ScratchFolder scratch;
    const auto file = scratch / "pack.pk3";
    const auto download = scratch / "download.pk3";
    const auto witness = scratch / "witness.pk3"; // a second name for the file being saved
    struct Case {
        const char* what;
        CommitPoint point;
        bool holdOpen;
    };
    const Case cases[] = {
        {"in place, before the first write", CommitPoint::InPlaceOpened, false},
        {"in place, before the new end record", CommitPoint::TailAppended, false},
        {"in place, after every write", CommitPoint::InPlaceWritten, false},
        {"rewrite, just before the swap", CommitPoint::BeforeSwap, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        buildZip(file, pack());
        std::error_code ignored;
        fs::remove(witness, ignored);
        fs::create_hard_link(file, witness);
        const std::string old = readBytes(file);
        buildZip(download, {{"maps/other.bsp", noiseBytes(5000, 9)}, {"scripts/other.arena", "{ map \"other\" }"}});
        const std::string replacement = readBytes(download);
        std::optional<OpenElsewhere> game;
        if (c.holdOpen)
            game.emplace(file);

        ZipUpdate update(file, loadedFingerprint(file));
        update.addBytes("scripts/m1.arena", "{ map \"m1\" longname \"Edited\" }");
        bool replaced = false;
        update.observe([&](CommitPoint point, int) {
            if (point == c.point && !replaced) {
                replaced = true;
                ASSERT_EQ(rename(download.c_str(), file.c_str()), 0);
            }
        });
        const FileOutcome outcome = update.commit();
        game.reset();
        ASSERT_TRUE(replaced);
        EXPECT_EQ(outcome.problem(), FileProblem::ChangedOnDisk) << outcome.reason();
        EXPECT_EQ(outcome.reason(), kChanged);
        EXPECT_TRUE(readBytes(file) == replacement) << "the file now at the pack's name was changed";
        if (c.point != CommitPoint::InPlaceWritten) {
            EXPECT_TRUE(readBytes(witness) == old) << "the replaced file was left changed";
        }
        EXPECT_EQ(otherFiles(scratch.path(), {"pack.pk3", "witness.pk3"}), std::vector<std::string>{});
    }
}
