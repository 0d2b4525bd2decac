/*
 * Provides the three lists of a file browser and the step that joins two of them. DriveList offers
 * drive or volume roots and remembers, for each root, the last folder shown on it. FolderList
 * shows the current folder's ancestors and its subfolders. FileList lists the files that match its
 * patterns, putting off reading the folder while it is hidden. Every stored path goes through
 * cleanFolderPath, so paths are compared as plain strings.
 */
#include "ui/BrowserLists.h"

#include "ui/SubfolderNames.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStyle>

#include <algorithm>

namespace korvelin::ui {

namespace {

// The item data holds the full clean path, while the visible text is only an indented name or a
// native-separator path.
constexpr int kPathRole = Qt::UserRole;

// A folder is inside a root when it equals the root or begins with the root plus a separator. Thus
// "/mnt/ab" is not inside "/mnt/a", but every absolute path is inside "/". The equality test
// ignores case everywhere; the prefix test ignores case only on Windows.
bool isInside(const QString& folder, const QString& root)
{
    if (folder.compare(root, Qt::CaseInsensitive) == 0)
        return true;
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
#ifdef Q_OS_WIN
    return folder.startsWith(prefix, Qt::CaseInsensitive);
#else
    return folder.startsWith(prefix);
#endif
}

} // namespace

// The path is made absolute and then freed of ".", ".." and doubled separators; for example
// "x/../y" becomes the current directory plus "/y".
QString cleanFolderPath(const QString& folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// ---------------------------------------------------------------------------

DriveList::DriveList(QWidget* parent)
    : QComboBox(parent)
{
    fill();
    m_drive = firstDrive();
    // Only a pick of a different root changes m_drive and emits driveChanged; choosing the same
    // drive again does nothing.
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QString root = itemData(index).toString();
        if (root != m_drive) {
            m_drive = root;
            emit driveChanged();
        }
    });
}

void DriveList::fill()
{
    QStringList roots;
    const QFileInfoList drives = QDir::drives();
    for (const QFileInfo& drive : drives)
        roots << cleanFolderPath(drive.absoluteFilePath());
    // When QDir::drives gives a single root, the ready mounted volumes are added as well.
    // Duplicates and non-folders are skipped, and the volumes are sorted without regard to case
    // after the root.
    if (roots.size() == 1) {
        QStringList volumes;
        for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
            const QString root = cleanFolderPath(volume.rootPath());
            if (volume.isValid() && volume.isReady() && QFileInfo(root).isDir() && !roots.contains(root)
                && !volumes.contains(root))
                volumes << root;
        }
        std::sort(volumes.begin(), volumes.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        roots << volumes;
    }
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon);
    for (const QString& root : roots)
        addItem(icon, QDir::toNativeSeparators(root), root);
}

QString DriveList::drive() const
{
    return m_drive;
}

QString DriveList::firstDrive() const
{
    // With an empty list, the file system's root stands in as the first drive.
    return count() > 0 ? itemData(0).toString() : QDir::rootPath();
}

// This selects without emitting anything. m_drive takes the root even when the root is not in the
// list.
void DriveList::showDrive(const QString& root)
{
    const int index = findData(root);
    if (index >= 0)
        setCurrentIndex(index);
    m_drive = root;
}

void DriveList::setDrive(const QString& root)
{
    const QString wanted = cleanFolderPath(root);
    // The change is decided before showDrive overwrites m_drive.
    const bool changed = wanted != m_drive;
    showDrive(wanted);
    if (changed)
        emit driveChanged();
}

// Picks the longest containing root. Thus "/mnt/usb/maps" belongs to a volume at "/mnt/usb" rather
// than to "/"; with no match, the first drive is used.
QString DriveList::driveOf(const QString& folder) const
{
    const QString clean = cleanFolderPath(folder);
    QString best;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemData(i).toString();
        if (isInside(clean, root) && root.size() > best.size())
            best = root;
    }
    return best.isEmpty() ? firstDrive() : best;
}

void DriveList::followFolder(const QString& folder)
{
    const QString root = driveOf(folder);
    // Remembers this folder for its root; currentFolderOn returns it later, or the root itself
    // when nothing is remembered.
    m_folderOnDrive.insert(root, cleanFolderPath(folder));
    showDrive(root);
}

QString DriveList::currentFolderOn(const QString& root) const
{
    return m_folderOnDrive.value(root, root);
}

// ---------------------------------------------------------------------------

FolderList::FolderList(QWidget* parent)
    : QListWidget(parent)
{
    // Activating the current folder's own item rereads it and emits reentered, since setPath
    // ignores an unchanged path. Any other item navigates there.
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (item == nullptr)
            return;
        const QString folder = item->data(kPathRole).toString();
        if (cleanFolderPath(folder) == m_path && QFileInfo(folder).isDir()) {
            rebuild();
            emit reentered();
            return;
        }
        setPath(folder);
    });
}

bool FolderList::setPath(const QString& folder)
{
    // An empty path or one that is no folder gives false with nothing changed. The same path gives
    // true without a rebuild or signal.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    const QString clean = cleanFolderPath(folder);
    if (clean == m_path)
        return true;
    m_path = clean;
    rebuild();
    emit pathChanged();
    return true;
}

void FolderList::rebuild()
{
    clear();
    QStringList chain; // the current folder and its ancestors, upwards
    QDir walker(m_path);
    chain << m_path;
    // cdUp stops at the root. For "/home/a" the chain is "/home/a", "/home", "/", which is
    // reversed to run downwards with indents of 0, 2 and 4 spaces; subfolders then get 6.
    while (walker.cdUp())
        chain << cleanFolderPath(walker.absolutePath());
    std::reverse(chain.begin(), chain.end());

    QStyle* style = QApplication::style();
    const QIcon open = style->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style->standardIcon(QStyle::SP_DirClosedIcon);
    const QString indent = QStringLiteral("  ");
    int level = 0;
    for (const QString& folder : chain) {
        const QString name = level == 0 ? QDir::toNativeSeparators(folder) : QFileInfo(folder).fileName();
        auto* item = new QListWidgetItem(open, indent.repeated(level) + name, this);
        item->setData(kPathRole, folder);
        ++level;
    }
    // The last ancestor row is the current folder; it is selected once the subfolders are added
    // below it.
    const int currentRowIndex = count() - 1;

    // Hidden folders are listed too: the game's own user folder is one (~/.q3a).
    const QDir current(m_path);
    for (const QString& sub : subfolderNames(m_path)) {
        auto* item = new QListWidgetItem(closed, indent.repeated(level) + sub, this);
        item->setData(kPathRole, cleanFolderPath(current.filePath(sub)));
    }
    setCurrentRow(currentRowIndex);
}

// ---------------------------------------------------------------------------

FileList::FileList(const QStringList& patterns, QWidget* parent)
    : ChoiceList(parent)
    , m_patterns(patterns)
{
}

// The list is refreshed even for an unchanged path, which rereads the folder, but pathChanged is
// emitted only when the path differs.
void FileList::setPath(const QString& folder)
{
    const QString clean = cleanFolderPath(folder);
    const bool changed = clean != m_path;
    m_path = clean;
    refresh();
    if (changed)
        emit pathChanged();
}

void FileList::refresh()
{
    clear();
    // A hidden list reads its folder when it shows: the archive browser's
    // hidden list would otherwise read thousands of names no one sees.
    m_unread = !m_shown;
    // A hidden list stays empty and is marked unread; setVisible reads it the moment it is shown.
    if (!m_unread)
        addItems(folderFileNames());
}

void FileList::setVisible(bool visible)
{
    m_shown = visible;
    // The items are filled before the base class shows the list.
    if (visible && m_unread)
        refresh();
    ChoiceList::setVisible(visible);
}

QStringList FileList::folderFileNames() const
{
    if (m_path.isEmpty())
        return {};
    QDir folder(m_path);
    folder.setNameFilters(m_patterns);
    // Without QDir::CaseSensitive the patterns match without regard to case.
    return folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QStringList FileList::fileNames() const
{
    // An unread list reads the folder directly, so callers get the names even while the list is
    // hidden.
    if (m_unread)
        return folderFileNames();
    QStringList names;
    names.reserve(count());
    for (int i = 0; i < count(); ++i)
        names << item(i)->text();
    return names;
}

// The fallbacks are tried in order: the folder remembered on the chosen drive, that drive's root,
// the first drive's remembered folder, and then its root. Whatever path the folder list ends with
// is then recorded on its drive.
void openFolderOfChosenDrive(DriveList& drives, FolderList& folders)
{
    const QString drive = drives.drive();
    if (!folders.setPath(drives.currentFolderOn(drive)) && !folders.setPath(drive)) {
        const QString fallback = drives.firstDrive();
        if (!folders.setPath(drives.currentFolderOn(fallback)))
            folders.setPath(fallback);
    }
    drives.followFolder(folders.path());
}

} // namespace korvelin::ui
