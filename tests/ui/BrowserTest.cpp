// The archive browser: folders, the archive list and count, the filter's
// first choice and the two views.

#include "UiTestSupport.h"

#include "ui/BrowserLists.h"

#include <QComboBox>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>

namespace korvelin::ui::testing {
namespace {

// Finds the row whose UserRole data equals the cleaned path and emits itemActivated, as a double
// click or Enter would, so the form's own handler runs. If no row matches, the test is marked
// failed but goes on.
void openFolderByUser(FolderList* dir, const QString& folder)
{
    for (int i = 0; i < dir->count(); ++i) {
        if (dir->item(i)->data(Qt::UserRole).toString() == cleanFolderPath(folder)) {
            emit dir->itemActivated(dir->item(i));
            return;
        }
    }
    ADD_FAILURE() << "no item for " << folder.toStdString();
}

TEST(Browser, OpeningASubfolderListsItsArchivesAndResetsFilterPanelAndToolbar)
{
    WindowHarness h;
    // Of the four files in sub, only one.pk3 and two.PK3 are expected. The extension matches
    // without regard to case, while the dot file and PAK0.pk3 stay out.
    h.addArchive(QStringLiteral("top.pk3"));
    writeFile(h.gamePath + QStringLiteral("/sub/one.pk3"), "PK");
    writeFile(h.gamePath + QStringLiteral("/sub/PAK0.pk3"), "PK");
    writeFile(h.gamePath + QStringLiteral("/sub/two.PK3"), "PK");
    writeFile(h.gamePath + QStringLiteral("/sub/.hidden.pk3"), "PK");
    h.start();
    // Sets up state that opening a folder must reset: the filter at its third choice, Save
    // enabled, the first-visible mark shown and a stale map entry.
    auto* combo2 = h.find<QComboBox>(Control::FilterChoice);
    combo2->setCurrentIndex(2);
    auto* save = h.find<QToolButton>(Control::SaveButton);
    save->setEnabled(true);
    h.find<QWidget>(Control::FirstVisibleMark)->show();
    h.find<QComboBox>(Control::MapChoice)->addItem(QStringLiteral("old"));

    auto* dir1 = h.find<FolderList>(Control::ArchiveFolderList);
    openFolderByUser(dir1, h.gamePath + QStringLiteral("/sub"));

    EXPECT_EQ(dir1->path(), cleanFolderPath(h.gamePath + QStringLiteral("/sub")));
    EXPECT_EQ(items(h.find<QListWidget>(Control::ArchiveList)), (QStringList{"one.pk3", "two.PK3"}));
    EXPECT_EQ(h.find<QLabel>(Control::ArchiveCountLabel)->text(), QStringLiteral("2"));
    // After the folder change, the filter is back at its first choice, Save is disabled, the mark
    // is hidden and the map choice is empty.
    EXPECT_EQ(combo2->currentIndex(), 0);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(h.find<QWidget>(Control::FirstVisibleMark)->isHidden());
    EXPECT_EQ(h.find<QComboBox>(Control::MapChoice)->count(), 0);

    // Its parent is listed above it and opens the same way.
    openFolderByUser(dir1, h.gamePath);
    EXPECT_EQ(items(h.find<QListWidget>(Control::ArchiveList)), (QStringList{"top.pk3"}));
}

TEST(Browser, FirstFilterChoiceReadsTheFolderAfreshWithNothingSelected)
{
    WindowHarness h;
    h.addArchive(QStringLiteral("a.pk3"));
    h.start();
    auto* list1 = h.find<QListWidget>(Control::ArchiveList);
    // Selects a.pk3, then adds b.pk3 behind the list's back, so only a fresh read of the folder
    // can show it.
    list1->setCurrentRow(0);
    h.addArchive(QStringLiteral("b.pk3"));
    // Enables and picks the long-names view, so that the return to the file-names view can be
    // checked.
    auto* option4 = h.find<QRadioButton>(Control::LongNamesOption);
    option4->setEnabled(true);
    option4->click();

    auto* combo2 = h.find<QComboBox>(Control::FilterChoice);
    combo2->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which QComboBox raises only on a user's choice, so
    // the test emits it to run the form's handler.
    emit combo2->activated(0);

    EXPECT_EQ(items(list1), (QStringList{"a.pk3", "b.pk3"}));
    // A fresh read leaves no row selected and the long-names option disabled. The plain archive
    // list is shown in place of the visible list.
    EXPECT_EQ(list1->currentRow(), -1);
    EXPECT_EQ(h.find<QLabel>(Control::ArchiveCountLabel)->text(), QStringLiteral("2"));
    EXPECT_TRUE(h.find<QRadioButton>(Control::FileNamesOption)->isChecked());
    EXPECT_FALSE(option4->isEnabled());
    EXPECT_FALSE(list1->isHidden());
    EXPECT_TRUE(h.find<QWidget>(Control::VisibleArchiveList)->isHidden());
    EXPECT_FALSE(h.form->filterRunning());
}

TEST(Browser, TheListFollowsTheFolderOnDiskKeepingTheChosenPack)
{
    WindowHarness h;
    h.addArchive(QStringLiteral("b.pk3"));
    h.addArchive(QStringLiteral("d.pk3"));
    h.start();
    auto* list1 = h.find<QListWidget>(Control::ArchiveList);
    // Chooses d.pk3, the second row.
    list1->setCurrentRow(1);
    // The watcher looks at the folder the list shows.
    auto* watcher = h.form->findChild<QFileSystemWatcher*>();
    ASSERT_NE(watcher, nullptr);
    EXPECT_EQ(watcher->directories(), QStringList{cleanFolderPath(h.gamePath)});

    h.addArchive(QStringLiteral("a.pk3"));
    QFile::remove(h.gamePath + QStringLiteral("/b.pk3"));
    // Calls the refresh directly instead of waiting for the watcher's signal. d.pk3 stays current
    // by its name while b.pk3 goes and a.pk3 comes in.
    h.form->refreshArchiveListFromDisk();

    EXPECT_EQ(items(list1), (QStringList{"a.pk3", "d.pk3"}));
    EXPECT_EQ(list1->currentItem()->text(), QStringLiteral("d.pk3"));
    EXPECT_EQ(h.find<QLabel>(Control::ArchiveCountLabel)->text(), QStringLiteral("2"));

    // Over a filter's result the list stays as the filter left it.
    auto* combo2 = h.find<QComboBox>(Control::FilterChoice);
    combo2->setCurrentIndex(2);
    // Runs the third filter choice through its handler. A later refresh must leave the filtered
    // list as it is, even with e.pk3 added on disk.
    emit combo2->activated(2);
    const QStringList filtered = items(list1);
    h.addArchive(QStringLiteral("e.pk3"));
    h.form->refreshArchiveListFromDisk();
    EXPECT_EQ(items(list1), filtered);

    // Another folder is watched instead.
    writeFile(h.gamePath + QStringLiteral("/sub/x.pk3"), "PK");
    // Setting the folder list's path moves the watcher to the new folder, which replaces the old
    // one.
    h.find<FolderList>(Control::ArchiveFolderList)->setPath(h.gamePath + QStringLiteral("/sub"));
    EXPECT_EQ(watcher->directories(), QStringList{cleanFolderPath(h.gamePath + QStringLiteral("/sub"))});
}

TEST(Browser, DriveThatIsNotReadyFallsBackToTheFirstDrive)
{
    WindowHarness h;
    h.start();
    auto* drive1 = h.find<DriveList>(Control::ArchiveDriveList);
    auto* dir1 = h.find<FolderList>(Control::ArchiveFolderList);

    // A drive path that does not exist. The list falls back, so the folder list still shows a real
    // folder, and the drive list reports that folder's drive.
    drive1->setDrive(h.gamePath + QStringLiteral("/not mounted"));

    EXPECT_TRUE(QFileInfo(dir1->path()).isDir());
    EXPECT_EQ(drive1->drive(), drive1->driveOf(dir1->path()));
    EXPECT_NE(drive1->drive(), cleanFolderPath(h.gamePath + QStringLiteral("/not mounted")));
}

TEST(BrowserLists, FileListMatchesPatternsWithoutRegardToCaseAndSkipsHiddenFiles)
{
    QTemporaryDir folder;
    // d.png fails both patterns, .e.jpg is hidden and folder.jpg is a folder, so only three files
    // are expected.
    for (const char* name : {"b.GIF", "a.jpg", "C.Jpg", "d.png", ".e.jpg"})
        writeFile(folder.filePath(QString::fromLatin1(name)), "x");
    QDir().mkpath(folder.filePath(QStringLiteral("folder.jpg")));

    FileList files({QStringLiteral("*.gif"), QStringLiteral("*.jpg")});
    int changes = 0;
    QObject::connect(&files, &FileList::pathChanged, [&changes] { ++changes; });
    files.setPath(folder.path());
    // Setting the same path a second time raises no second pathChanged.
    files.setPath(folder.path());

    // The order ignores case: in plain byte order, C.Jpg would come before a.jpg.
    EXPECT_EQ(files.fileNames(), (QStringList{"a.jpg", "b.GIF", "C.Jpg"}));
    EXPECT_EQ(changes, 1);
}

TEST(BrowserLists, AHiddenFileListReadsItsFolderWhenShown)
{
    QTemporaryDir folder;
    writeFile(folder.filePath(QStringLiteral("a.pk3")), "x");
    FileList files({QStringLiteral("*.pk3")});
    files.hide();
    files.setPath(folder.path());
    writeFile(folder.filePath(QStringLiteral("b.pk3")), "x");

    // Hidden, the list has no rows, but fileNames reads the folder at once and so includes b.pk3,
    // which was written after setPath.
    EXPECT_EQ(files.count(), 0);
    EXPECT_EQ(files.fileNames(), (QStringList{"a.pk3", "b.pk3"}));
    files.show();
    EXPECT_EQ(testing::items(&files), (QStringList{"a.pk3", "b.pk3"}));
    // Shown, it reads the folder when told to, and only then.
    writeFile(folder.filePath(QStringLiteral("c.pk3")), "x");
    // Shown, the list keeps its two rows until refresh, although c.pk3 is now on disk.
    EXPECT_EQ(files.count(), 2);
    files.refresh();
    EXPECT_EQ(files.fileNames(), (QStringList{"a.pk3", "b.pk3", "c.pk3"}));
}

TEST(BrowserLists, FolderListShowsAncestorsAndSubfoldersAndRaisesOnlyOnChange)
{
    QTemporaryDir root;
    QDir().mkpath(root.filePath(QStringLiteral("game/baseq3")));
    QDir().mkpath(root.filePath(QStringLiteral("game/.q3a")));

    FolderList dir;
    int changes = 0;
    QObject::connect(&dir, &FolderList::pathChanged, [&changes] { ++changes; });
    ASSERT_TRUE(dir.setPath(root.filePath(QStringLiteral("game"))));
    // The same path again returns true without a signal. A missing folder returns false, and the
    // path stays at game.
    EXPECT_TRUE(dir.setPath(root.filePath(QStringLiteral("game"))));
    EXPECT_FALSE(dir.setPath(root.filePath(QStringLiteral("missing"))));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(dir.path(), cleanFolderPath(root.filePath(QStringLiteral("game"))));

    QStringList paths;
    for (int i = 0; i < dir.count(); ++i)
        paths << dir.item(i)->data(Qt::UserRole).toString();
    // The first row is the file system root, and the ancestors lead down to the current folder,
    // which is the selected row.
    EXPECT_EQ(paths.first(), QDir::rootPath());
    const int current = static_cast<int>(paths.indexOf(cleanFolderPath(root.filePath(QStringLiteral("game")))));
    ASSERT_GE(current, 0);
    EXPECT_EQ(dir.currentRow(), current);
    // Subfolders follow the current row, sorted, with the hidden .q3a included; it sorts before
    // baseq3.
    EXPECT_EQ(paths.mid(current + 1), (QStringList{cleanFolderPath(root.filePath(QStringLiteral("game/.q3a"))),
                                                   cleanFolderPath(root.filePath(QStringLiteral("game/baseq3")))}));
}

} // namespace
} // namespace korvelin::ui::testing
