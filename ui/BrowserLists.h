#pragma once
// The drive, folder and file lists of the browsers. Each raises its change
// signal whenever its drive or folder changes, by the user or by the program,
// and only then.

#include "ui/ChoiceList.h"

#include <QComboBox>
#include <QHash>
#include <QListWidget>
#include <QStringList>

namespace korvelin::ui {

// The drives: those QDir::drives() gives; on a system with a single root, that
// root and the mounted volumes. Each item's data is its root folder.
class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);

    // Root folder of the chosen drive.
    QString drive() const;
    // The fallback drive: the first of the list.
    QString firstDrive() const;

    // Chooses the drive whose root is `root`; driveChanged when it differs.
    void setDrive(const QString& root);

    // Shows the drive that holds `folder` without raising driveChanged, and
    // remembers `folder` as that drive's current folder.
    void followFolder(const QString& folder);
    // The folder last followed on `root`, or `root` itself.
    QString currentFolderOn(const QString& root) const;

    // Root of the listed drive that holds `folder`.
    QString driveOf(const QString& folder) const;

signals:
    void driveChanged();

private:
    void fill();
    void showDrive(const QString& root);

    QString m_drive;
    QHash<QString, QString> m_folderOnDrive;
};

// A folder list: the current folder's ancestors from the root down, the
// current folder, then its subfolders. A double click or Enter opens a folder.
class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);

    QString path() const { return m_path; }

    // Opens `folder`; false when it is not an existing folder, which leaves
    // the list as it was. pathChanged when the folder differs.
    bool setPath(const QString& folder);
    // Lists the folder's subfolders afresh.
    void refresh() { rebuild(); }

signals:
    void pathChanged();
    // The user opened the folder already open: it was listed afresh.
    void reentered();

private:
    void rebuild();

    QString m_path;
};

// Opens in `folders` the folder last open on the drive `drives` shows; a
// drive that is not ready falls back to the first drive. The drive list then
// shows the drive of the folder opened.
void openFolderOfChosenDrive(DriveList& drives, FolderList& folders);

// A file list: the ordinary files of its folder matching its patterns
// (without regard to case; hidden and system files left out), sorted without
// regard to case. A user's click on a file, also on the one already selected,
// raises userChoseRow. While hidden by hide() it holds no rows, and reads its
// folder when shown again.
class FileList : public ChoiceList {
    Q_OBJECT
public:
    FileList(const QStringList& patterns, QWidget* parent = nullptr);

    QString path() const { return m_path; }
    QStringList patterns() const { return m_patterns; }

    // Points the list at `folder` and lists it; pathChanged when it differs.
    void setPath(const QString& folder);
    // Lists the folder afresh, or when next shown.
    void refresh();

    // The names the list shows, or would show once shown.
    QStringList fileNames() const;

    void setVisible(bool visible) override;

signals:
    void pathChanged();

private:
    QStringList folderFileNames() const;

    QString m_path;
    QStringList m_patterns;
    bool m_shown = true;   // not hidden by hide()
    bool m_unread = false; // hidden since the folder last had to be read
};

// The absolute, cleaned form of a folder path, by which the lists compare folders.
QString cleanFolderPath(const QString& folder);

} // namespace korvelin::ui
