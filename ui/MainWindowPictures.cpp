// The picture panel: the chosen map's picture (a TGA level shot through its
// BMP twin), the picture browser that records a replacement picture, opening
// the picture in the user's viewer and the site's page.

#include "ui/MainWindow.h"

#include "archive/ArchiveLoader.h"
#include "archive/WorkFolder.h"
#include "model/ProjectInfo.h"
#include "files/Text.h"
#include "pictures/TgaToBmp.h"
#include "ui/BrowserLists.h"
#include "ui/Captions.h"
#include "ui/ChoiceList.h"
#include "ui/ClickableLabel.h"
#include "ui/Dialogs.h"
#include "ui/LanguageTexts.h"
#include "ui/Messages.h"
#include "ui/UrlOpener.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>
#include <QUrl>

namespace korvelin::ui {

namespace {

const QString kCompressedTga = QStringLiteral(" Compres TGA !");

// The kinds of picture the browser lists, a viewer shows and the converter
// reads (Qt's own PNG and BMP readers, its GIF, JPEG and TGA plug-ins).
const QStringList kPictureKinds = {QStringLiteral("JPG"), QStringLiteral("GIF"), QStringLiteral("PNG"),
                                   QStringLiteral("BMP"), QStringLiteral("TGA")};

// The picture's kind, named by its file's extension in capitals ("JPEG" is JPG).
QString kindOf(const QString& path)
{
    const QString kind = QFileInfo(path).suffix().toUpper();
    return kind == QStringLiteral("JPEG") ? QStringLiteral("JPG") : kind;
}

} // namespace

QString MainWindow::picturePathOnDisk(const std::string& picture) const
{
    const QString path = QString::fromStdString(picture);
    if (path.isEmpty() || !QDir::isRelativePath(path))
        return path;
    const WorkFolder* work = workFolder();
    return work != nullptr ? QDir(qtPath(work->root())).filePath(path) : QString();
}

bool MainWindow::isLevelShotTga(const std::string& picture) const
{
    // Only a level shot the load unpacked into the work folder (a relative
    // path) is converted; a picture chosen from disk never is.
    return !picture.empty() && QDir::isRelativePath(QString::fromStdString(picture))
        && endsWithNoCase(picture, "TGA");
}

bool MainWindow::showPictureFile(const QString& path)
{
    QPixmap picture;
    if (path.isEmpty() || !picture.load(path) || picture.isNull())
        return false;
    m_pictureView->setPixmap(picture);
    return true;
}

void MainWindow::setPictureKind(const QString& kind)
{
    setCaption(m_pictureKindLabel, kind);
    m_pictureKindLabel->show();
}

void MainWindow::keepShownPicture()
{
    m_keptPicture = m_pictureView->pixmap();
    m_keptKind = m_pictureKindLabel->isHidden() ? QString() : m_pictureKindLabel->text();
}

void MainWindow::showKeptPicture()
{
    m_pictureView->setPixmap(m_keptPicture);
    if (m_keptKind.isEmpty())
        m_pictureKindLabel->hide();
    else
        setPictureKind(m_keptKind);
}

void MainWindow::showLevelShot(std::size_t position)
{
    // A level shot that is no TGA, as the load unpacked it.
    const std::vector<std::string>& levelShots = m_session.entryLists().levelShotEntries;
    const LoadedArchive* archive = m_session.loadedArchive();
    if (position < levelShots.size() && !endsWithNoCase(levelShots[position], "TGA") && archive != nullptr) {
        for (const LoadedMap& map : archive->maps) {
            if (map.pictureEntry == levelShots[position] && !map.picture.empty()
                && showPictureFile(picturePathOnDisk(map.picture))) {
                keepShownPicture();
                return;
            }
        }
    }
    // Otherwise the default picture; the kept picture does not change.
    showDefaultPicture();
}

void MainWindow::showMapPicture(std::size_t map)
{
    const std::string& picture = m_session.mapTable().row(map).picture;
    const QString path = picturePathOnDisk(picture);
    if (!isLevelShotTga(picture)) {
        // No picture: the default one, with no kind.
        if (picture.empty()) {
            showDefaultPicture();
            return;
        }
        // A picture the loader reads. One it cannot read shows the default
        // picture rather than the last map's. A picture saved into the
        // archive is named by the level shot the archive holds.
        const LoadedArchive* archive = m_session.loadedArchive();
        const LoadedMap* loaded = archive != nullptr && map < archive->maps.size() ? &archive->maps[map] : nullptr;
        const bool saved = loaded != nullptr && loaded->picture == picture && !loaded->pictureEntry.empty();
        setPictureKind(kindOf(saved ? QString::fromStdString(loaded->pictureEntry) : path));
        if (showPictureFile(path))
            keepShownPicture();
        else
            showDefaultPicture();
        return;
    }
    // A TGA level shot shows through its BMP twin; the converter
    // writes none for a compressed one.
    const std::string tga = path.toStdString();
    const std::string twin = bmpTwinPath(tga);
    if (twin.empty() || convertTgaToBmp(tga).result != twin) {
        setPictureKind(kCompressedTga);
        showDefaultPicture();
        return;
    }
    if (showPictureFile(QString::fromStdString(twin))) {
        setPictureKind(QStringLiteral("TGA"));
    } else {
        // Nothing new to show: the picture area keeps the default picture
        // a map choice put there first.
        setPictureKind(kCompressedTga);
    }
    keepShownPicture();
}

// --- The picture browser ------------------------------------------------------

QString MainWindow::selectedPictureFile() const
{
    const QListWidgetItem* item = m_pictureFileList->currentItem();
    if (item == nullptr || !item->isSelected())
        return {};
    return QDir(m_pictureFileList->path()).filePath(item->text());
}

void MainWindow::updateOkButton()
{
    // OK records a file, never a folder: only while a file is selected.
    m_acceptPictureButton->setEnabled(m_session.pictureBrowserOpen() && !selectedPictureFile().isEmpty());
}

void MainWindow::onChangePictureClicked()
{
    applyPendingEdits();
    keepShownPicture();
    m_session.openPictureBrowser();
    for (QWidget* archiveBrowser :
         std::initializer_list<QWidget*>{m_archiveDriveList, m_archiveFolderList, m_archiveList, m_visibleArchiveList,
                                         m_archiveCountCaption, m_archiveCountLabel})
        archiveBrowser->hide();
    for (QWidget* pictureBrowser :
         std::initializer_list<QWidget*>{m_pictureDriveList, m_pictureFolderList, m_pictureFileList})
        pictureBrowser->show();
    setCaption(m_fileKindLabel, QStringLiteral("JPG/PNG/GIF"));
    for (QToolButton* button : {m_saveButton, m_changePictureButton, m_openPictureButton, m_startButton, m_hideButton})
        button->setEnabled(false);
    m_cancelPictureButton->setEnabled(true);
    // The browser opens on the folder left last time, read afresh (files
    // saved there since show up), with no file chosen yet.
    m_pictureFolderList->refresh();
    m_pictureFileList->refresh();
    m_pictureFileList->setCurrentRow(-1);
    m_pictureFileList->clearSelection();
    updateOkButton();
}

void MainWindow::onPictureFileChosen()
{
    applyPendingEdits();
    // The kind label names the file shown.
    const QString file = selectedPictureFile();
    if (showPictureFile(file))
        setPictureKind(kindOf(file));
    updateOkButton();
    m_cancelPictureButton->setEnabled(true);
}

void MainWindow::closePictureBrowser()
{
    m_session.closePictureBrowser();
    for (QWidget* pictureBrowser :
         std::initializer_list<QWidget*>{m_pictureDriveList, m_pictureFolderList, m_pictureFileList})
        pictureBrowser->hide();
    for (QWidget* archiveBrowser : std::initializer_list<QWidget*>{m_archiveDriveList, m_archiveFolderList,
                                                                   m_archiveList, m_archiveCountCaption,
                                                                   m_archiveCountLabel})
        archiveBrowser->show();
    setCaption(m_fileKindLabel, QStringLiteral("PK3"));
    // The file names option shows the archive list and hides the long names.
    m_chains.select(m_fileNamesOption);
    m_visibleArchiveList->hide();
    m_acceptPictureButton->setEnabled(false);
    m_cancelPictureButton->setEnabled(false);
    // The archive buttons come back only while an archive is loaded.
    const bool loaded = m_session.archiveLoaded();
    for (QToolButton* button : {m_saveButton, m_changePictureButton, m_openPictureButton})
        button->setEnabled(loaded);
}

void MainWindow::onAcceptPictureClicked()
{
    applyPendingEdits();
    // Recorded for the map chosen at this moment; saving puts it in the archive.
    const QString file = selectedPictureFile();
    m_session.acceptPicture(chosenMap(), file.toStdString());
    closePictureBrowser();
    // Start stays off until the picture is saved or another archive is loaded.
    m_startButton->setEnabled(false);
    updateHideButton();
}

void MainWindow::onCancelPictureClicked()
{
    applyPendingEdits();
    closePictureBrowser();
    showKeptPicture();
    m_startButton->setEnabled(m_session.archiveLoaded());
    updateHideButton();
}

void MainWindow::onPictureFolderChanged()
{
    m_pictureFileList->setPath(m_pictureFolderList->path());
    m_pictureDriveList->followFolder(m_pictureFolderList->path());
    // The files of another folder: nothing is selected now.
    updateOkButton();
}

void MainWindow::onPictureDriveChanged()
{
    openFolderOfChosenDrive(*m_pictureDriveList, *m_pictureFolderList);
    updateOkButton();
}

// --- Opening pictures and pages ---------------------------------------------------

void MainWindow::onOpenPictureClicked()
{
    applyPendingEdits();
    const std::optional<std::size_t> map = chosenMap();
    if (!map || *map >= m_session.mapTable().mapCount())
        return;
    // The browser's file while it is open, else the map's picture.
    QString path;
    std::string picture;
    if (m_session.pictureBrowserOpen()) {
        path = selectedPictureFile();
    } else {
        picture = m_session.mapTable().row(*map).picture;
        path = picturePathOnDisk(picture);
    }
    if (path.isEmpty())
        return;
    // A TGA level shot opens as its BMP twin; a picture from disk opens as it is.
    const QString kind = kindOf(path);
    if (isLevelShotTga(picture))
        path = QString::fromStdString(bmpTwinPath(path.toStdString()));
    // Only the kinds the picture browser lists.
    if (!kPictureKinds.contains(kind))
        return;
    // As a file URL, never through a shell; a twin never written opens nothing.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    if (!m_urls.openUrl(QUrl::fromLocalFile(path)))
        m_dialogs.tell(cannotOpenPictureMessage(language(), QDir::toNativeSeparators(path)));
}

void MainWindow::onPictureDoubleClicked()
{
    const QString page = qs(project::kSitePage);
    if (!m_urls.openUrl(QUrl(page)))
        m_dialogs.tell(cannotOpenPageMessage(language(), page));
}

} // namespace korvelin::ui
