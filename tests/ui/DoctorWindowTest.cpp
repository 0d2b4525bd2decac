// The folder doctor's window: opened from the main window over the folder
// the archive list shows, its report, Fix with a pack that cannot be
// written, and the folder as the game reads it afterwards.

#include "PackWindow.h"

#include "archive/FolderDoctor.h"
#include "ui/DoctorWindow.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>
#include <set>

#include <sys/stat.h>

namespace korvelin::ui::testing {
namespace {

std::vector<PackEntry> mapFiles(const std::string& map)
{
    // The .bsp, .aas and levelshot .tga of one map.
    return {{"maps/" + map + ".bsp", "IBSP"}, {"maps/" + map + ".aas", "AAS"}, {"levelshots/" + map + ".tga", "TGA"}};
}

// Takes the entries by value and appends more, so calls nest as buildFolder does.
std::vector<PackEntry> withEntries(std::vector<PackEntry> entries, const std::vector<PackEntry>& more)
{
    entries.insert(entries.end(), more.begin(), more.end());
    return entries;
}

// What the report lists: "kind pack map", any order.
std::multiset<std::string> listed(const std::vector<FolderProblem>& problems)
{
    std::multiset<std::string> kinds;
    for (const FolderProblem& problem : problems)
        kinds.insert(std::string(problemKindName(problem.kind)) + " " + problem.archive + " " + problem.map);
    return kinds;
}

class DoctorWindowTest : public PackWindow {
protected:
    // The game's own pack, a custom pack searched before it whose arenas
    // file hides the game's maps, and a pack with a map without a script.
    void buildFolder()
    {
        // Two maps, an arenas.txt naming both, and a bots.txt.
        pack(QStringLiteral("pak0.pk3"),
             withEntries(withEntries(mapFiles("q3dm1"), mapFiles("q3dm2")),
                         {{"scripts/arenas.txt", arenaBlock("q3dm1", "Arena Gate") + arenaBlock("q3dm2", "House")},
                          {"scripts/bots.txt", "{\nname Sarge\n}\n{\nname Anarki\n}\n"}}));
        // Its arenas.txt names only mine, so q3dm1 and q3dm2 drop out of the game's list until
        // Fix.
        pack(QStringLiteral("zz-custom.pk3"),
             withEntries(mapFiles("mine"), {{"scripts/arenas.txt", arenaBlock("mine", "My Map")}}));
        // No script at all, which gives the not-in-menus problem.
        pack(QStringLiteral("lonely.pk3"), mapFiles("lonely"));
    }

    DoctorWindow* openDoctor()
    {
        // Does not start the window; each test calls start() first.
        button(Control::DoctorButton)->click();
        DoctorWindow* doctor = form->doctorWindow();
        EXPECT_NE(doctor, nullptr);
        return doctor;
    }

    template <typename Widget>
    Widget* inDoctor(DoctorControl control) const
    {
        auto* widget = form->doctorWindow()->findChild<Widget*>(qs(objectNameOf(control)));
        EXPECT_NE(widget, nullptr) << control;
        return widget;
    }

    // The rows as the player reads them (pack, map, whether Fix mends it), sorted.
    QStringList rows() const
    {
        QStringList texts;
        auto* list = inDoctor<QTreeWidget>(DoctorControl::ProblemList);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = list->topLevelItem(i);
            // Column 2, the problem text, is skipped here; the unwritable-pack test checks it on
            // its own.
            texts << row->text(0) + QLatin1Char('|') + row->text(1) + QLatin1Char('|') + row->text(3);
        }
        texts.sort();
        return texts;
    }
};

TEST_F(DoctorWindowTest, ListsTheFolderShownAndFixMendsItThenReadsItAgain)
{
    buildFolder();
    start();
    // English is picked first, so the tooltip, titles and summary below are in English.
    h.find<QRadioButton>(Control::EnglishOption)->click();
    EXPECT_EQ(button(Control::DoctorButton)->toolTip(), QStringLiteral("Folder doctor: what breaks the game's menus"));

    DoctorWindow* doctor = openDoctor();
    ASSERT_NE(doctor, nullptr);
    EXPECT_TRUE(doctor->isVisible());
    // The main window is disabled while the doctor is open; closing the doctor enables it again.
    EXPECT_FALSE(form->isEnabled());
    EXPECT_EQ(doctor->windowTitle(), QStringLiteral("Folder doctor"));
    EXPECT_EQ(listed(doctor->problems()),
              (std::multiset<std::string>{"arenas-file-replaces-game-list zz-custom.pk3 ", "not-in-menus lonely.pk3 lonely"}));
    // zz-custom's problem concerns the whole pack, hence its empty map column.
    EXPECT_EQ(rows(), (QStringList{"lonely.pk3|lonely|yes", "zz-custom.pk3||yes"}));
    EXPECT_EQ(inDoctor<QLabel>(DoctorControl::SummaryLabel)->text(), QStringLiteral("2 problems, Fix mends 2"));
    EXPECT_TRUE(inDoctor<QPushButton>(DoctorControl::FixButton)->isEnabled());

    inDoctor<QPushButton>(DoctorControl::FixButton)->click();
    EXPECT_TRUE(doctor->failedPacks().empty());
    auto* bar = inDoctor<QProgressBar>(DoctorControl::ProgressBar);
    EXPECT_FALSE(bar->isHidden());
    // After Fix the bar stays visible, filled to its maximum.
    EXPECT_EQ(bar->value(), bar->maximum());
    // Read again: nothing is left, and Fix has nothing more to do.
    EXPECT_TRUE(doctor->problems().empty());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(inDoctor<QLabel>(DoctorControl::SummaryLabel)->text(),
              QStringLiteral("Nothing in this folder breaks the game's menus."));
    EXPECT_FALSE(inDoctor<QPushButton>(DoctorControl::FixButton)->isEnabled());

    // The game now reads every map once: the game's own ones are back.
    const FolderReading reading = readGameFolder(fsPath(h.gamePath), std::nullopt);
    std::multiset<std::string> read;
    for (const auto& [key, block] : reading.blocks)
        read.insert(key);
    // Block keys are the map names in capitals, kept in a multiset so a map read twice would
    // appear twice.
    EXPECT_EQ(read, (std::multiset<std::string>{"LONELY", "MINE", "Q3DM1", "Q3DM2"}));
    const auto customNames = packNames(packPath(QStringLiteral("zz-custom.pk3")));
    // Fix took the arenas file out of zz-custom.pk3.
    EXPECT_EQ(std::count(customNames.begin(), customNames.end(), "scripts/arenas.txt"), 0);

    inDoctor<QPushButton>(DoctorControl::CloseButton)->click();
    EXPECT_FALSE(doctor->isVisible());
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(DoctorWindowTest, ThePlayerMayEnlargeItAndTheListGrowsWithIt)
{
    buildFolder();
    start();
    DoctorWindow* doctor = openDoctor();
    ASSERT_NE(doctor, nullptr);
    EXPECT_EQ(doctor->size(), DoctorWindow::designSize());
    auto* list = inDoctor<QTreeWidget>(DoctorControl::ProblemList);
    const QRect listAtDesign = list->geometry();
    const int problemAtDesign = list->columnWidth(2);
    std::vector<std::pair<QWidget*, QRect>> below;
    for (DoctorControl control : {DoctorControl::FixButton, DoctorControl::CloseButton, DoctorControl::OwnPackButton,
                                  DoctorControl::OwnPackNote})
        below.emplace_back(inDoctor<QWidget>(control), inDoctor<QWidget>(control)->geometry());

    // 450 pixels wider and 300 taller than the design.
    const QSize extra(450, 300);
    doctor->resize(DoctorWindow::designSize() + extra);
    QApplication::processEvents();

    // The list's top-left corner stays put, and its bottom-right corner moves by the whole extra
    // size.
    EXPECT_EQ(list->geometry(), listAtDesign.adjusted(0, 0, extra.width(), extra.height()));
    EXPECT_EQ(list->columnWidth(2), problemAtDesign + extra.width()) << "the problems' column takes the width";
    // The buttons and the note keep their distance to the bottom-right corner, moving by the full
    // 450 by 300.
    for (const auto& [widget, atDesign] : below)
        EXPECT_EQ(widget->geometry(), atDesign.translated(extra.width(), extra.height()))
            << widget->objectName().toStdString();
    // The summary label's top, px(4500) at design size, moves down by the 300.
    EXPECT_EQ(inDoctor<QWidget>(DoctorControl::SummaryLabel)->y(), px(4500) + extra.height());
    for (const QWidget* child : doctor->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(doctor->rect().contains(child->geometry())) << child->objectName().toStdString();

    // Never smaller than the design.
    doctor->resize(DoctorWindow::designSize() - QSize(200, 100));
    // A size below the design is raised back to it, and the list returns to its design geometry.
    EXPECT_EQ(doctor->size(), DoctorWindow::designSize());
    EXPECT_EQ(list->geometry(), listAtDesign);
}

TEST_F(DoctorWindowTest, APackThatCannotBeWrittenIsShownWithItsReasonAndTheOthersAreMended)
{
    buildFolder();
    const QString custom = packPath(QStringLiteral("zz-custom.pk3"));
    // Read-only on disk, so writing this pack fails during Fix; its bytes are kept to prove it is
    // left unchanged.
    ASSERT_EQ(chmod(QFile::encodeName(custom).constData(), 0444), 0);
    const QByteArray before = readFile(custom);
    start();
    // Polish, so the title is Polish and the fix column reads "tak".
    h.find<QRadioButton>(Control::PolishOption)->click();

    DoctorWindow* doctor = openDoctor();
    ASSERT_NE(doctor, nullptr);
    EXPECT_EQ(doctor->windowTitle(), QStringLiteral("Doktor folderu"));
    EXPECT_EQ(rows(), (QStringList{"lonely.pk3|lonely|tak", "zz-custom.pk3||tak"}));

    inDoctor<QPushButton>(DoctorControl::FixButton)->click();
    ASSERT_EQ(doctor->failedPacks().size(), 1u);
    // Only zz-custom.pk3 failed; lonely.pk3 was still mended, since only the arenas problem is
    // left below.
    EXPECT_EQ(doctor->failedPacks().front().first, "zz-custom.pk3");
    EXPECT_EQ(readFile(custom), before);
    // The failure first, in red, with the reason; then what is still wrong.
    auto* list = inDoctor<QTreeWidget>(DoctorControl::ProblemList);
    ASSERT_GE(list->topLevelItemCount(), 1);
    EXPECT_TRUE(list->topLevelItem(0)->text(2).contains(QStringLiteral("zz-custom.pk3")));
    EXPECT_EQ(listed(doctor->problems()), (std::multiset<std::string>{"arenas-file-replaces-game-list zz-custom.pk3 "}));
    // The failure row has an empty fix column; the other zz-custom row is the problem still
    // waiting for Fix.
    EXPECT_EQ(rows(), (QStringList{"zz-custom.pk3||", "zz-custom.pk3||tak"}));
    // Fix stays enabled for another try.
    EXPECT_TRUE(inDoctor<QPushButton>(DoctorControl::FixButton)->isEnabled());

    doctor->close();
    EXPECT_TRUE(form->isEnabled());
    // Gives the owner write permission back.
    chmod(QFile::encodeName(custom).constData(), 0644);
}

} // namespace
} // namespace korvelin::ui::testing
