// korvelin-window-timing: how long the window takes from a click on an archive
// in the archive list to its map 0 shown (the map chosen in Combo1, its details
// filled and the picture drawn), on the offscreen platform.
//
// Usage: korvelin-window-timing FOLDER ARCHIVE [RUNS]
// The window starts on FOLDER as the window program does; each run clicks
// ARCHIVE's row in List1 with the mouse, handles the events that follow and
// paints the window once. Prints {"first_ms": ..., "times_ms": [...]}: the
// first run (cold), then RUNS more (default 7). Exit status 3 when the window
// did not show map 0, or showed a message box, 1 on wrong usage.
//
// Usage: korvelin-window-timing --filter FOLDER [RUNS]
// The filter walk instead: each run chooses "all archives" in Combo2 (not
// timed), then the visible ones, and times from that choice until the walk
// has ended and the window is painted. Prints the same figures and "kept",
// the archives List1 then holds.
//
// Usage: korvelin-window-timing --open FOLDER [RUNS]
// The window's start instead: each run makes the window, starts it on FOLDER
// as the window program does, shows it and paints it once, the time running
// from the making until then; and the same on an empty folder, the two in
// turn (the order flipping each run). Prints the figures on FOLDER, the same
// on the empty folder ("empty_first_ms", "empty_times_ms") and "listed", the
// rows List1 held, which must be every archive of FOLDER.

#include "archive/ArchiveFolder.h"
#include "archive/ProgramFolder.h"
#include "launch/ProcessStarter.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "ui/MainWindow.h"
#include "ui/QtPaths.h"
#include "ui/TemporaryWorkFolder.h"
#include "ui/UrlOpener.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace korvelin;

// A message box during a timed run means the archive was not loaded as
// expected; the box is recorded instead of waiting for an answer.
class RecordingDialogs final : public ui::Dialogs {
public:
    bool ask(const ui::MessageBoxSpec& box) override
    {
        shown.push_back(box.text);
        return false;
    }
    ui::Answer askOrCancel(const ui::MessageBoxSpec& box) override
    {
        shown.push_back(box.text);
        return ui::Answer::No;
    }
    void tell(const ui::MessageBoxSpec& box) override { shown.push_back(box.text); }
    std::vector<QString> shown;
};

class NoUrls final : public ui::UrlOpener {
public:
    bool openUrl(const QUrl&) override { return true; }
};

int fail(const std::string& message)
{
    std::fprintf(stderr, "korvelin-window-timing: %s\n", message.c_str());
    return 3;
}

void printTimes(const std::vector<double>& times, const char* extra = "")
{
    std::printf("{\"first_ms\": %.3f, \"times_ms\": [", times.front());
    for (std::size_t i = 1; i < times.size(); ++i)
        std::printf("%s%.3f", i > 1 ? ", " : "", times[i]);
    std::printf("]%s}\n", extra);
}

// Chooses item `index` of Combo2 as a user does, which runs its handler.
void chooseFilter(QComboBox* combo2, int index)
{
    combo2->setCurrentIndex(index);
    emit combo2->activated(index);
    QCoreApplication::processEvents();
}

int timeFilterWalk(ui::MainWindow& window, const RecordingDialogs& dialogs, int runs)
{
    auto* list1 = window.findChild<QListWidget*>(QStringLiteral("List1"));
    auto* combo2 = window.findChild<QComboBox*>(QStringLiteral("Combo2"));
    if (list1 == nullptr || combo2 == nullptr || combo2->count() < 2)
        return fail("the window has no List1 or no filter choices in Combo2");
    std::vector<double> times;
    int kept = 0;
    for (int run = 0; run <= runs; ++run) {
        chooseFilter(combo2, 0); // every archive back in the list
        const int all = list1->count();
        QElapsedTimer timer;
        timer.start();
        chooseFilter(combo2, 1); // the visible ones
        window.repaint();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        kept = list1->count();
        if (!dialogs.shown.empty())
            return fail("the window showed a message: " + dialogs.shown.front().toStdString());
        if (kept == 0 || kept >= all)
            return fail("the filter kept " + std::to_string(kept) + " of " + std::to_string(all)
                        + " archives");
    }
    printTimes(times, (", \"kept\": " + std::to_string(kept)).c_str());
    return 0;
}

// What a window needs besides its folder, shared by the windows of --open.
struct WindowParts {
    QTemporaryDir programDir; // no settings file lands beside the harness
    RecordingDialogs dialogs;
    NoUrls urls;
    RecordingProcessStarter starter; // nothing is started
    ui::TemporaryWorkFolder workFolder;
};

// One start of the window on `folder`, made, shown and painted: the time in
// ms, or a negative time when it ended at startup; `rows` is what List1 holds.
double openOnce(WindowParts& parts, const QString& folder, int& rows)
{
    QElapsedTimer timer;
    timer.start();
    ui::MainWindowOptions options;
    options.defaultGameFolder = folder;
    options.workFolder = &parts.workFolder;
    ui::MainWindow window(ProgramFolder(fsPath(parts.programDir.path())), parts.dialogs, parts.urls, parts.starter,
                          options);
    if (window.start() == ui::StartupOutcome::EndProgram)
        return -1;
    window.show();
    QCoreApplication::processEvents();
    window.repaint();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    auto* list1 = window.findChild<QListWidget*>(QStringLiteral("List1"));
    rows = list1 == nullptr ? -1 : list1->count();
    return ms;
}

int timeFolderOpen(const QString& folder, int runs)
{
    WindowParts parts;
    QTemporaryDir empty;
    const int archives = static_cast<int>(archiveListNames(fsPath(folder)).size());
    std::vector<double> full;
    std::vector<double> bare;
    for (int run = 0; run <= runs; ++run) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool onFolder = (turn == 0) == (run % 2 == 0);
            int rows = -1;
            const double ms = openOnce(parts, onFolder ? folder : empty.path(), rows);
            if (ms < 0)
                return fail("the window ended at startup");
            if (!parts.dialogs.shown.empty())
                return fail("the window showed a message: " + parts.dialogs.shown.front().toStdString());
            if (rows != (onFolder ? archives : 0))
                return fail("List1 held " + std::to_string(rows) + " rows, not "
                            + std::to_string(onFolder ? archives : 0));
            (onFolder ? full : bare).push_back(ms);
        }
    }
    std::string extra = ", \"empty_first_ms\": " + std::to_string(bare.front()) + ", \"empty_times_ms\": [";
    for (std::size_t i = 1; i < bare.size(); ++i)
        extra += (i > 1 ? ", " : "") + std::to_string(bare[i]);
    extra += "], \"listed\": " + std::to_string(archives);
    printTimes(full, extra.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const bool filterWalk = argc >= 2 && std::string(argv[1]) == "--filter";
    const bool folderOpen = argc >= 2 && std::string(argv[1]) == "--open";
    const int first = filterWalk || folderOpen ? 2 : 1; // FOLDER
    // The program and two more (--filter FOLDER, or FOLDER ARCHIVE), then RUNS.
    constexpr int needed = 3;
    if (argc < needed || argc > needed + 1) {
        std::fprintf(stderr, "usage: korvelin-window-timing FOLDER ARCHIVE [RUNS]\n"
                             "       korvelin-window-timing --filter FOLDER [RUNS]\n"
                             "       korvelin-window-timing --open FOLDER [RUNS]\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The time zone named as the window program names it: one read of it,
    // not one per archive entry.
    setenv("TZ", ":/etc/localtime", 0);
    const int runs = argc == needed + 1 ? std::atoi(argv[needed]) : 7;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvelin"));
    // The window's own faces, as the window program loads them.
    if (const auto problem = ui::useDesignFonts(ui::fontFolder()))
        return fail("the font file cannot be used: " + problem->file.toStdString());
    const QString folder = QString::fromLocal8Bit(argv[first]);
    if (folderOpen)
        return timeFolderOpen(folder, runs);
    const QString archive = filterWalk ? QString() : QString::fromLocal8Bit(argv[2]);

    // A program folder of its own, so no settings file lands beside the harness.
    QTemporaryDir programDir;
    RecordingDialogs dialogs;
    NoUrls urls;
    RecordingProcessStarter starter; // nothing is started
    // The private work folder, as the window program makes it: every load
    // unpacks the level shots into it.
    ui::TemporaryWorkFolder workFolder;
    ui::MainWindowOptions options;
    options.defaultGameFolder = folder;
    options.workFolder = &workFolder;
    ui::MainWindow window(ProgramFolder(fsPath(programDir.path())), dialogs, urls, starter, options);
    if (window.start() == ui::StartupOutcome::EndProgram)
        return fail("the window ended at startup");
    window.show();
    QCoreApplication::processEvents();
    if (filterWalk)
        return timeFilterWalk(window, dialogs, runs);

    auto* list1 = window.findChild<QListWidget*>(QStringLiteral("List1"));
    auto* combo1 = window.findChild<QComboBox*>(QStringLiteral("Combo1"));
    auto* image1 = window.findChild<QLabel*>(QStringLiteral("Image1"));
    if (list1 == nullptr || combo1 == nullptr || image1 == nullptr)
        return fail("the window has no List1, Combo1 or Image1");
    const auto found = list1->findItems(archive, Qt::MatchFixedString);
    if (found.isEmpty())
        return fail("the archive list does not hold " + archive.toStdString());
    QListWidgetItem* item = found.first();

    std::vector<double> times;
    for (int run = 0; run <= runs; ++run) {
        // No row chosen, so the click moves the choice as a user's first click does.
        list1->setCurrentRow(-1);
        QCoreApplication::processEvents();
        const QPoint where = list1->visualItemRect(item).center();

        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(list1->viewport(), Qt::LeftButton, Qt::NoModifier, where);
        QCoreApplication::processEvents();
        window.repaint();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);

        if (list1->currentItem() != item)
            return fail("the click did not choose " + archive.toStdString() + " in List1");
        if (!dialogs.shown.empty())
            return fail("the window showed a message: " + dialogs.shown.front().toStdString());
        if (combo1->count() == 0 || combo1->currentIndex() != 0)
            return fail("the window did not show map 0 of " + archive.toStdString()
                        + " (archive loading not in place?)");
        if (image1->pixmap().isNull())
            return fail("the window showed no picture for map 0");
    }

    printTimes(times);
    return 0;
}
