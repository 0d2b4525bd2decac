/*
 * A folder doctor dialog that reads a game folder, lists the problems diagnosed in it, and mends
 * them either pack by pack or by writing the own pack. Reading runs readGameFolder on a worker
 * thread while a nested event loop drives the progress bar and still lets Close stop it. The state
 * shared between the steps is m_reading, m_problems, m_failed, m_mended and m_ownPackOffered. open
 * resets that state, reads the folder and then calls showTexts, which always rebuilds the report
 * through showReport and showOwnPackOffer. Each Fix or own-pack write rereads the folder, so the
 * report shows the folder as it now is.
 */
#include "ui/DoctorWindow.h"

#include "archive/EngineMessages.h"
#include "archive/FolderFix.h"
#include "archive/OwnPack.h"
#include "archive/OwnPackOffer.h"
#include "model/CountedWords.h"
#include "ui/Fonts.h"
#include "ui/LanguageTexts.h"
#include "ui/Pictures.h"
#include "ui/Twips.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <chrono>
#include <thread>

namespace korvelin::ui {

namespace {

// Column indices in display order. FixColumn is last, so a loop from PackColumn to FixColumn
// covers all four columns.
enum Column { PackColumn, MapColumn, ProblemColumn, FixColumn };

// Text colour for the rows of packs that the last Fix could not mend.
const QColor kFailedRed(192, 0, 0);

// How often the progress bar follows the reading.
constexpr std::chrono::milliseconds kProgressTick{50};

// The progress bar moves while the engine works; the user's input waits.
void letTheBarMove()
{
    // Paint and timer events still run, so the bar repaints, while clicks and keys wait until
    // control returns to the event loop.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The own pack's file name, for a failure to write it.
std::string ownPackNameIn(const FolderReading& reading)
{
    // The first pack that is the own pack gives the name. With no such pack, the standard own pack
    // file name is used.
    for (const DoctorPack& pack : reading.packs) {
        if (pack.isOwnPack())
            return pack.place.fileName;
    }
    return std::string(kOwnPackFileName);
}

} // namespace

// CustomizeWindowHint keeps only the hints listed, so the window has a title, a system menu,
// maximise and close, but no minimise button.
DoctorWindow::DoctorWindow()
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    // The object name from the doctor table, by which tests find the window.
    setObjectName(qs(objectNameOf(DoctorControl::Window)));
    build();
}

QSize DoctorWindow::designSize()
{
    // Serves as the minimum size and as the size that m_places scales the design places against.
    return QSize(px(12000), px(5400));
}

void DoctorWindow::build()
{
    // Long rows are read whole in a larger window: the list takes what the
    // player adds, the lines and buttons below it follow the bottom edge and
    // the buttons the right one.
    setMinimumSize(designSize());
    resize(designSize());
    setWindowIcon(pictureIcon(Picture::WindowIcon));
    setFont(dialogFont());
    using Follow = GrowingPlaces::Follow;
    // For the buttons and the note, which keep to the bottom-right corner.
    const int belowAtRight = Follow::WithRight | Follow::WithBottom;

    m_folderLabel =
        m_places.place(new QLabel(this), DoctorControl::FolderLabel, rectTw(120, 120, 11760, 255), Follow::Wider);
    // Plain text, so a folder path is never read as markup.
    m_folderLabel->setTextFormat(Qt::PlainText);

    m_problemList = m_places.place(new QTreeWidget(this), DoctorControl::ProblemList,
                                   rectTw(120, 420, 11760, 3960), Follow::Wider | Follow::Taller);
    // Flat rows in four columns. Word wrap with non-uniform row heights lets long problem texts
    // wrap into taller rows.
    m_problemList->setColumnCount(4);
    m_problemList->setRootIsDecorated(false);
    m_problemList->setWordWrap(true);
    m_problemList->setUniformRowHeights(false);
    m_problemList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the problem column stretches; the pack, map and Fix columns keep their set widths.
    m_problemList->header()->setStretchLastSection(false);
    m_problemList->header()->setSectionResizeMode(ProblemColumn, QHeaderView::Stretch);
    m_problemList->setColumnWidth(PackColumn, px(1800));
    m_problemList->setColumnWidth(MapColumn, px(1200));
    m_problemList->setColumnWidth(FixColumn, px(600));

    m_summaryLabel = m_places.place(new QLabel(this), DoctorControl::SummaryLabel, rectTw(120, 4500, 5400, 255),
                                    Follow::WithBottom);
    m_summaryLabel->setTextFormat(Qt::PlainText);

    m_progressBar = m_places.place(new QProgressBar(this), DoctorControl::ProgressBar, rectTw(120, 4860, 5400, 315),
                                   Follow::WithBottom);
    // Shown only while reading or fixing.
    m_progressBar->hide();

    m_fixButton = m_places.place(new QPushButton(this), DoctorControl::FixButton, rectTw(8700, 4800, 1500, 420),
                                 belowAtRight);
    m_fixButton->setIcon(pictureIcon(Picture::Doctor));
    connect(m_fixButton, &QPushButton::clicked, this, &DoctorWindow::onFixClicked);

    m_closeButton = m_places.place(new QPushButton(this), DoctorControl::CloseButton,
                                   rectTw(10380, 4800, 1500, 420), belowAtRight);
    m_closeButton->setIcon(pictureIcon(Picture::Close));
    connect(m_closeButton, &QPushButton::clicked, this, &DoctorWindow::onCloseClicked);

    m_ownPackNote =
        m_places.place(new QLabel(this), DoctorControl::OwnPackNote, rectTw(5640, 4410, 6240, 390), belowAtRight);
    m_ownPackNote->setTextFormat(Qt::PlainText);
    m_ownPackNote->setWordWrap(true);
    m_ownPackNote->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_ownPackNote->hide();
    m_ownPackButton = m_places.place(new QPushButton(this), DoctorControl::OwnPackButton,
                                     rectTw(6300, 4800, 2280, 420), belowAtRight);
    m_ownPackButton->hide();
    connect(m_ownPackButton, &QPushButton::clicked, this, &DoctorWindow::onOwnPackClicked);

    showTexts();
}

void DoctorWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Runs after the base resize and moves each placed control by its Follow flags.
    m_places.apply(size(), designSize());
}

void DoctorWindow::open(const std::filesystem::path& folder, const std::optional<std::filesystem::path>& base,
                        Language language)
{
    m_folder = folder;
    m_base = base;
    // Any language other than English falls back to Polish.
    m_language = language == Language::English ? Language::English : Language::Polish;
    // Failures and the mended flag from an earlier folder are not carried over.
    m_failed.clear();
    m_mended = false;
    // Hidden first, so readFolder restores a hidden bar rather than one left over from an earlier
    // Fix.
    m_progressBar->hide();
    readFolder();
    showTexts();
}

void DoctorWindow::setLanguage(Language language)
{
    m_language = language == Language::English ? Language::English : Language::Polish;
    showTexts();
}

void DoctorWindow::readFolder()
{
    // The engine reads on a thread of its own while this one shows how far
    // it is and hears Close (or the close box), which stops the reading.
    m_problemList->clear();
    m_summaryLabel->clear();
    // Disabled while reading; showReport enables it again when something can be mended.
    m_fixButton->setEnabled(false);
    // A bar that showed Fix's progress shows it again afterwards.
    const bool barShown = !m_progressBar->isHidden();
    const int barMaximum = m_progressBar->maximum();
    const int barValue = m_progressBar->value();
    // A range of 0 to 0 shows a busy bar until the engine reports a total.
    m_progressBar->setRange(0, 0);
    m_progressBar->setFormat(QStringLiteral("%v / %m"));
    m_progressBar->show();
    // A fresh stop source for each reading, since a stop once requested stays requested.
    m_stopReading = std::stop_source();
    m_readingNow = true;
    // These locals are shared by reference with the reader. The counters are atomics because the
    // timer reads them while the reader writes them. reading itself is read only after the join.
    std::atomic<std::size_t> done{0};
    std::atomic<std::size_t> total{0};
    std::atomic<bool> finished{false};
    FolderReading reading;
    std::jthread reader([&, stop = m_stopReading.get_token()] {
        // The engine's progress callback stores the latest counts for the timer to pick up.
        reading = readGameFolder(m_folder, m_base, [&](std::size_t now, std::size_t all) {
            total = all;
            done = now;
        }, {}, stop);
        finished = true;
    });
    // The nested loop keeps the window alive, so the close box still reaches closeEvent. The timer
    // polls every 50 ms and quits the loop once the reader has finished.
    QEventLoop waiting;
    QTimer tick;
    tick.setInterval(kProgressTick);
    connect(&tick, &QTimer::timeout, &waiting, [&] {
        // While total is still 0, the bar stays busy.
        if (total > 0) {
            m_progressBar->setRange(0, static_cast<int>(total));
            m_progressBar->setValue(static_cast<int>(done));
        }
        if (finished)
            waiting.quit();
    });
    tick.start();
    waiting.exec();
    // The loop quits only after finished is set, so the join waits only for the thread to end.
    reader.join();
    // From here on, closeEvent has no reading to stop.
    m_readingNow = false;
    m_progressBar->resetFormat();
    // Puts back the range, value and visibility the bar had before, so a Fix's full bar stays
    // shown.
    m_progressBar->setRange(0, barMaximum);
    m_progressBar->setValue(barValue);
    m_progressBar->setVisible(barShown);
    m_reading = std::move(reading);
    // Problems are diagnosed only when the folder was read; an unreadable folder lists none.
    m_problems = m_reading.outcome ? diagnoseFolder(m_reading) : std::vector<FolderProblem>{};
    m_ownPackOffered = ownPackOffered(m_reading, m_folder, m_problems);
}

void DoctorWindow::showTexts()
{
    // All captions follow m_language, and the report is rebuilt, so setLanguage also redraws the
    // rows.
    setWindowTitle(doctorText(DoctorControl::Window, m_language));
    m_folderLabel->setText(
        doctorText(DoctorControl::FolderLabel, m_language).arg(QString::fromStdU16String(m_folder.u16string())));
    m_fixButton->setText(doctorText(DoctorControl::FixButton, m_language));
    m_fixButton->setToolTip(doctorText(DoctorControl::FixButton, m_language, TextProperty::ToolTip));
    m_closeButton->setText(doctorText(DoctorControl::CloseButton, m_language));
    m_ownPackButton->setText(doctorText(DoctorControl::OwnPackButton, m_language));
    m_problemList->setHeaderLabels(
        {doctorText(DoctorWord::PackColumn, m_language), doctorText(DoctorWord::MapColumn, m_language),
         doctorText(DoctorWord::ProblemColumn, m_language), doctorText(DoctorWord::FixColumn, m_language)});
    // The Fix column is as wide as its header needs in either language.
    m_problemList->setColumnWidth(FixColumn,
                                  std::max(px(600), m_problemList->header()->sectionSizeHint(FixColumn)));
    showReport();
}

void DoctorWindow::showReport()
{
    // The rows are rebuilt from scratch every time.
    m_problemList->clear();
    // The packs the last Fix could not mend come first, with the reason.
    for (const auto& [pack, outcome] : m_failed) {
        auto* row = new QTreeWidgetItem(m_problemList);
        // Failed rows leave the map and Fix columns blank and are red across all four columns.
        row->setText(PackColumn, qs(pack));
        row->setText(ProblemColumn, qs(saveFailedText(m_language, pack, outcome)));
        row->setToolTip(ProblemColumn, row->text(ProblemColumn));
        for (int column = PackColumn; column <= FixColumn; ++column)
            row->setForeground(column, kFailedRed);
    }

    // Counts the problems that have a fix. For example, 3 problems of which 2 can be mended give
    // the summary "3 problems" and 2, and enable Fix.
    std::size_t mendable = 0;
    for (const FolderProblem& problem : m_problems) {
        auto* row = new QTreeWidgetItem(m_problemList);
        row->setText(PackColumn, qs(problem.archive));
        row->setText(MapColumn, qs(problem.map));
        row->setText(ProblemColumn, qs(folderProblemText(m_language, problem)));
        row->setToolTip(ProblemColumn, row->text(ProblemColumn));
        row->setText(FixColumn, doctorText(problem.fix ? DoctorWord::Mends : DoctorWord::CannotMend, m_language));
        mendable += problem.fix ? 1 : 0;
    }

    // One of three summaries: the folder is unreadable with its reason, there are no problems, or
    // the count of problems and of mendable ones.
    if (!m_reading.outcome)
        m_summaryLabel->setText(doctorText(DoctorWord::FolderUnreadable, m_language)
                                    .arg(qs(problemText(m_language, m_reading.outcome))));
    else if (m_problems.empty())
        m_summaryLabel->setText(doctorText(DoctorWord::NoProblems, m_language));
    else
        m_summaryLabel->setText(doctorText(DoctorWord::Summary, m_language)
                                    .arg(qs(m_language == Language::English
                                                ? countedEnglish(m_problems.size(), "problem", "problems")
                                                : countedPolish(m_problems.size(), "problem", "problemy",
                                                                "problemów")))
                                    .arg(mendable));
    // Fix is enabled only when at least one problem can be mended.
    m_fixButton->setEnabled(mendable > 0);
    showOwnPackOffer();
}

void DoctorWindow::showOwnPackOffer()
{
    // Only a folder that was read can have Fix go through the own pack.
    const bool through = m_reading.outcome && fixGoesThroughOwnPack(m_reading);
    m_ownPackNote->setText(through ? doctorText(DoctorWord::OwnPackFixes, m_language)
                                   : doctorText(DoctorControl::OwnPackNote, m_language));
    // Said where Fix would do something: that it leaves the map packs be.
    m_ownPackNote->setVisible(m_ownPackOffered || (through && m_fixButton->isEnabled()));
    m_ownPackButton->setVisible(m_ownPackOffered);
    m_ownPackButton->setEnabled(m_ownPackOffered);
}

bool DoctorWindow::readyToFix()
{
    // With no callback, nothing counts as written. Written rereads the folder so that Fix works
    // from its current contents. Stop cancels the fix.
    const BeforeFix before = m_beforeFix ? m_beforeFix() : BeforeFix::NothingWritten;
    if (before == BeforeFix::Written)
        readFolder();
    return before != BeforeFix::Stop;
}

void DoctorWindow::onOwnPackClicked()
{
    if (readyToFix())
        mendThroughOwnPack();
}

void DoctorWindow::mendThroughOwnPack()
{
    // The buttons stay disabled during the write. Close is enabled again afterwards; showReport
    // restores Fix and the own-pack button.
    m_fixButton->setEnabled(false);
    m_ownPackButton->setEnabled(false);
    m_closeButton->setEnabled(false);
    m_failed.clear();
    // Lets the disabled buttons repaint before the blocking write.
    letTheBarMove();
    const Result<OwnPackPlan> written = saveIntoOwnPack(m_folder, m_base, {});
    if (written)
        m_mended = m_mended || !written->unchanged;
    else
        m_failed.emplace_back(ownPackNameIn(m_reading), written.whyNot());
    // Rereads the folder first, so the report shows what was written.
    readFolder();
    m_closeButton->setEnabled(true);
    showReport();
}

void DoctorWindow::onFixClicked()
{
    if (!readyToFix())
        return;
    // The map packs stay as they are where the game reads the own pack first.
    if (fixGoesThroughOwnPack(m_reading)) {
        mendThroughOwnPack();
        return;
    }
    m_fixButton->setEnabled(false);
    m_closeButton->setEnabled(false);
    m_failed.clear();

    const FolderFixPlan plan = planFolderFix(m_reading);
    // Packs that could not be read are listed as failures before anything is written.
    for (const auto& [pack, outcome] : plan.unreadable)
        m_failed.emplace_back(m_reading.packs[pack].place.fileName, outcome);

    // One step for each pack in the plan.
    m_progressBar->setRange(0, static_cast<int>(plan.packs.size()));
    m_progressBar->setValue(0);
    m_progressBar->show();
    letTheBarMove();
    // The callback moves the bar after each pack and lets it repaint.
    const std::vector<PackFixOutcome> outcomes
        = applyFolderFix(m_reading, plan, [this](std::size_t done, std::size_t) {
              m_progressBar->setValue(static_cast<int>(done));
              letTheBarMove();
          });
    // The bar is filled at the end. Because readFolder restores the bar's state, it stays full and
    // shown.
    m_progressBar->setValue(m_progressBar->maximum());
    for (const PackFixOutcome& outcome : outcomes) {
        // Any pack mended sets m_mended; every failure is kept with its pack's file name.
        if (outcome.outcome)
            m_mended = true;
        else
            m_failed.emplace_back(m_reading.packs[outcome.pack].place.fileName, outcome.outcome);
    }

    // What the folder holds now, as the game would read it.
    readFolder();
    m_closeButton->setEnabled(true);
    showReport();
}

void DoctorWindow::onCloseClicked()
{
    close();
}

void DoctorWindow::closeEvent(QCloseEvent* event)
{
    // Asks the engine to stop early. readFolder's loop still waits for the reader to finish before
    // joining.
    if (m_readingNow)
        m_stopReading.request_stop();
    // The close is always accepted, and closed is raised on every close.
    event->accept();
    emit closed();
}

} // namespace korvelin::ui
