// The picture panel: the chosen map's picture (a TGA level shot through its
// BMP twin), the picture browser that records a replacement picture, opening
// the picture in the user's viewer and the site's page.

#include "ui/Form1.h"

#include "archive/ArchiveLoader.h"
#include "archive/WorkFolder.h"
#include "model/ProjectInfo.h"
#include "model/Text.h"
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

// The last three characters of a path, in capitals: the picture's kind.
QString kindOf(const QString& path)
{
    return path.right(3).toUpper();
}

} // namespace

QString Form1::picturePathOnDisk(const std::string& picture) const
{
    const QString path = QString::fromStdString(picture);
    if (path.isEmpty() || !QDir::isRelativePath(path))
        return path;
    const WorkFolder* work = workFolder();
    return work != nullptr ? QDir(qtPath(work->root())).filePath(path) : QString();
}

bool Form1::isLevelShotTga(const std::string& picture) const
{
    // Only a level shot the load unpacked into the work folder (a relative
    // path) is converted; a picture chosen from disk never is.
    return !picture.empty() && QDir::isRelativePath(QString::fromStdString(picture))
        && endsWithNoCase(picture, "TGA");
}

bool Form1::showPictureFile(const QString& path)
{
    QPixmap picture;
    if (path.isEmpty() || !picture.load(path) || picture.isNull())
        return false;
    Image1->setPixmap(picture);
    return true;
}

void Form1::setPictureKind(const QString& kind)
{
    setCaption(Label13, kind);
    Label13->show();
}

void Form1::keepShownPicture()
{
    Picture2 = Image1->pixmap();
    m_keptKind = Label13->isHidden() ? QString() : Label13->text();
}

void Form1::showKeptPicture()
{
    Image1->setPixmap(Picture2);
    if (m_keptKind.isEmpty())
        Label13->hide();
    else
        setPictureKind(m_keptKind);
}

void Form1::PokazObraz(std::size_t position)
{
    // 1. A level shot that is no TGA, as the load unpacked it.
    if (position < m_lists.levelShotEntries.size() && !endsWithNoCase(m_lists.levelShotEntries[position], "TGA") && m_loaded != nullptr) {
        for (const LoadedMap& map : m_loaded->maps) {
            if (map.pictureEntry == m_lists.levelShotEntries[position] && !map.picture.empty()
                && showPictureFile(picturePathOnDisk(map.picture))) {
                keepShownPicture();
                return;
            }
        }
    }
    // 2. The kept picture does not change.
    showDefaultPicture();
}

void Form1::pictureStep(std::size_t map)
{
    const std::string& picture = m_mapTable.row(map).picture;
    const QString path = picturePathOnDisk(picture);
    if (!isLevelShotTga(picture)) {
        // 2. No picture: the default one, with no kind.
        if (picture.empty()) {
            showDefaultPicture();
            return;
        }
        // 1. A picture the loader reads. One it cannot read shows the default
        // picture rather than the last map's.
        setPictureKind(kindOf(path));
        if (showPictureFile(path))
            keepShownPicture();
        else
            showDefaultPicture();
        return;
    }
    // 3. and 4. A TGA level shot shows through its BMP twin; the converter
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
        // The picture area keeps what it showed.
        setPictureKind(kCompressedTga);
    }
    keepShownPicture();
}

// --- The picture browser ------------------------------------------------------

QString Form1::selectedPictureFile() const
{
    const QListWidgetItem* item = File2->currentItem();
    if (item == nullptr || !item->isSelected())
        return {};
    return QDir(File2->path()).filePath(item->text());
}

void Form1::updateOkButton()
{
    // OK records a file, never a folder: only while a file is selected.
    Command4->setEnabled(m_browserOpen && !selectedPictureFile().isEmpty());
}

void Form1::Command2_Click()
{
    applyPendingEdits();
    keepShownPicture();
    m_browserOpen = true;
    for (QWidget* archiveBrowser : std::initializer_list<QWidget*>{Drive1, Dir1, List1, List8, Label9, Label17})
        archiveBrowser->hide();
    for (QWidget* pictureBrowser : std::initializer_list<QWidget*>{Drive2, Dir2, File2})
        pictureBrowser->show();
    setCaption(Label6, QStringLiteral("JPG/GIF"));
    for (QToolButton* button : {Command1, Command2, Command9, Command10, Command11})
        button->setEnabled(false);
    Command6->setEnabled(true);
    // The browser opens on the folder left last time, read afresh (files
    // saved there since show up), with no file chosen yet.
    Dir2->refresh();
    File2->refresh();
    File2->setCurrentRow(-1);
    File2->clearSelection();
    updateOkButton();
}

void Form1::File2_Click()
{
    applyPendingEdits();
    // The kind label names the file shown.
    const QString file = selectedPictureFile();
    if (showPictureFile(file))
        setPictureKind(kindOf(file));
    updateOkButton();
    Command6->setEnabled(true);
}

void Form1::closePictureBrowser()
{
    m_browserOpen = false;
    for (QWidget* pictureBrowser : std::initializer_list<QWidget*>{Drive2, Dir2, File2})
        pictureBrowser->hide();
    for (QWidget* archiveBrowser : std::initializer_list<QWidget*>{Drive1, Dir1, List1, Label9, Label17})
        archiveBrowser->show();
    setCaption(Label6, QStringLiteral("PK3"));
    // Option3 shows List1 and hides List8.
    m_chains.select(Option3);
    List8->hide();
    Command4->setEnabled(false);
    Command6->setEnabled(false);
    // The archive buttons come back only while an archive is loaded.
    const bool loaded = archiveLoaded();
    for (QToolButton* button : {Command1, Command2, Command9})
        button->setEnabled(loaded);
}

void Form1::Command4_Click()
{
    applyPendingEdits();
    // Recorded for the map chosen at this moment; saving puts it in the archive.
    const QString file = selectedPictureFile();
    if (const auto map = chosenMap(); map && *map < m_mapTable.mapCount() && !file.isEmpty()) {
        m_mapTable.row(*map).picture = file.toStdString();
        m_pictureAwaitingSave = true;
    }
    closePictureBrowser();
    // Start stays off until the picture is saved or another archive is loaded.
    Command10->setEnabled(false);
    updateHideButton();
}

void Form1::Command6_Click()
{
    applyPendingEdits();
    closePictureBrowser();
    showKeptPicture();
    Command10->setEnabled(archiveLoaded());
    updateHideButton();
}

void Form1::Dir2_Change()
{
    File2->setPath(Dir2->path());
    Drive2->followFolder(Dir2->path());
    // The files of another folder: nothing is selected now.
    updateOkButton();
}

void Form1::Drive2_Change()
{
    // The folder last open on that drive; a drive that is not ready falls
    // back to the first drive.
    const QString drive = Drive2->drive();
    if (!Dir2->setPath(Drive2->currentFolderOn(drive)) && !Dir2->setPath(drive)) {
        const QString fallback = Drive2->firstDrive();
        if (!Dir2->setPath(Drive2->currentFolderOn(fallback)))
            Dir2->setPath(fallback);
    }
    Drive2->followFolder(Dir2->path());
    updateOkButton();
}

// --- Opening pictures and pages ---------------------------------------------------

void Form1::Command9_Click()
{
    applyPendingEdits();
    // 1.
    const std::optional<std::size_t> map = chosenMap();
    if (!map || *map >= m_mapTable.mapCount())
        return;
    // 2. The browser's file while it is open, else the map's picture.
    QString path;
    std::string picture;
    if (m_browserOpen) {
        path = selectedPictureFile();
    } else {
        picture = m_mapTable.row(*map).picture;
        path = picturePathOnDisk(picture);
    }
    if (path.isEmpty())
        return;
    // 3. A TGA level shot opens as its BMP twin.
    QString kind = kindOf(path);
    if (kind == QStringLiteral("TGA")) {
        if (!isLevelShotTga(picture))
            return;
        path = QString::fromStdString(bmpTwinPath(path.toStdString()));
    }
    // 4.
    if (kind != QStringLiteral("BMP") && kind != QStringLiteral("GIF") && kind != QStringLiteral("JPG")
        && kind != QStringLiteral("TGA"))
        return;
    // 5. As a file URL, never through a shell; a twin never written opens nothing.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    if (!m_urls.openUrl(QUrl::fromLocalFile(path)))
        m_dialogs.tell(cannotOpenPictureMessage(language(), QDir::toNativeSeparators(path)));
}

void Form1::Image1_DblClick()
{
    const QString page = qs(project::kSitePage);
    if (!m_urls.openUrl(QUrl(page)))
        m_dialogs.tell(cannotOpenPageMessage(language(), page));
}

} // namespace korvelin::ui
