// The picture panel: the picture browser's control states, Cancel and OK,
// the TGA roads of a map choice, and opening the picture or the site's page.

#include "PackWindow.h"

#include "archive/WorkFolder.h"
#include "model/ProjectInfo.h"
#include "ui/BrowserLists.h"

#include <QDir>
#include <QRadioButton>

namespace korvelin::ui::testing {
namespace {

// Distinct colours let middleColour tell which picture is shown; closeColour is used since JPG
// compression shifts pixel values.
const QRgb kRed = qRgb(220, 20, 20);
const QRgb kBlue = qRgb(20, 40, 220);
const QRgb kGreen = qRgb(20, 200, 40);
const QRgb kYellow = qRgb(230, 220, 30);

class Pictures : public PackWindow {
protected:
    // Each test starts with shots.pk3 loaded and map a chosen, so the red level shot is shown at
    // first.
    void SetUp() override
    {
        // Map a: a JPG level shot and a script; b: a plain TGA; c: a
        // compressed TGA; d: no level shot.
        pack(QStringLiteral("shots.pk3"), {{"maps/a.bsp", "x"},
                                           {"maps/b.bsp", "x"},
                                           {"maps/c.bsp", "x"},
                                           {"maps/d.bsp", "x"},
                                           {"scripts/a.arena", arenaBlock("a", "Alpha")},
                                           {"levelshots/a.jpg", pictureBytes("JPG", kRed)},
                                           {"levelshots/B.TGA", tgaBytes(kBlue)},
                                           {"levelshots/c.tga", tgaBytes(kGreen, true)}});
        // Two JPGs at the top of the picture folder and a third in a subfolder, for tests that
        // change folder.
        pictureFolder = h.gamePath + QStringLiteral("/pictures");
        writeFile(pictureFolder + QStringLiteral("/one.jpg"), QByteArray::fromStdString(pictureBytes("JPG", kYellow)));
        writeFile(pictureFolder + QStringLiteral("/two.jpg"), QByteArray::fromStdString(pictureBytes("JPG", kGreen)));
        writeFile(pictureFolder + QStringLiteral("/other/three.jpg"), QByteArray::fromStdString(pictureBytes("JPG", kBlue)));
        start();
        load(QStringLiteral("shots.pk3"));
    }

    FileList* file2() const { return h.find<FileList>(Control::PictureFileList); }

    // Change picture, then the browser's folder set as the user opens it.
    void openBrowserOn(const QString& folder)
    {
        // Clicking Change picture opens the browser; setting the folder list's path then stands
        // for the user opening that folder.
        button(Control::ChangePictureButton)->click();
        h.find<FolderList>(Control::PictureFolderList)->setPath(folder);
    }

    void clickFile(const QString& name)
    {
        // Exact match on the file name; the assert fails the test unless exactly one row matches.
        const auto found = file2()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        clickRow(file2(), file2()->row(found.front()));
    }

    // isHidden checks the widget's own hidden flag, so the answer does not depend on whether its
    // parents are visible.
    bool shown(Control control) const { return !h.find<QWidget>(control)->isHidden(); }
    bool enabled(Control control) const { return button(control)->isEnabled(); }

    // A path inside the work folder's root, where the checks expect unpacked and converted level
    // shots.
    QString workFile(const char* relative) const
    {
        return QDir(qtPath(h.work.folder()->root())).filePath(QString::fromLatin1(relative));
    }

    QString pictureFolder;
};

TEST_F(Pictures, BrowserControlsFollowTheTableRowByRow)
{
    // Change picture.
    button(Control::ChangePictureButton)->click();
    // While the picture browser is open, every archive browser control is hidden.
    for (Control name : {Control::ArchiveDriveList, Control::ArchiveFolderList, Control::ArchiveList,
                         Control::VisibleArchiveList, Control::ArchiveCountCaption, Control::ArchiveCountLabel})
        EXPECT_FALSE(shown(name)) << name;
    for (Control name : {Control::PictureDriveList, Control::PictureFolderList, Control::PictureFileList})
        EXPECT_TRUE(shown(name)) << name;
    // The kind label lists the picture formats instead of PK3.
    EXPECT_EQ(label(Control::FileKindLabel)->text(), QStringLiteral("JPG/PNG/GIF"));
    // In the open browser every listed button is disabled; only Cancel can be used.
    for (Control name : {Control::SaveButton, Control::ChangePictureButton, Control::AcceptPictureButton,
                         Control::OpenPictureButton, Control::StartButton, Control::HideButton})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(enabled(Control::CancelPictureButton));
    // What stays usable.
    for (Control name : {Control::FilterChoice, Control::FileNamesOption, Control::MapChoice})
        EXPECT_TRUE(h.find<QWidget>(name)->isEnabled()) << name;

    // A click on a file.
    h.find<FolderList>(Control::PictureFolderList)->setPath(pictureFolder);
    // A click on a file enables OK and previews the picture at once.
    clickFile(QStringLiteral("one.jpg"));
    EXPECT_TRUE(enabled(Control::AcceptPictureButton));
    EXPECT_TRUE(enabled(Control::CancelPictureButton));
    EXPECT_TRUE(closeColour(middleColour(shownPicture()), kYellow));

    // OK.
    button(Control::AcceptPictureButton)->click();
    // OK brings back the archive browser; VisibleArchiveList stays hidden.
    for (Control name : {Control::ArchiveDriveList, Control::ArchiveFolderList, Control::ArchiveList,
                         Control::ArchiveCountCaption, Control::ArchiveCountLabel})
        EXPECT_TRUE(shown(name)) << name;
    for (Control name :
         {Control::VisibleArchiveList, Control::PictureDriveList, Control::PictureFolderList, Control::PictureFileList})
        EXPECT_FALSE(shown(name)) << name;
    EXPECT_EQ(label(Control::FileKindLabel)->text(), QStringLiteral("PK3"));
    EXPECT_TRUE(h.find<QRadioButton>(Control::FileNamesOption)->isChecked());
    for (Control name : {Control::SaveButton, Control::ChangePictureButton, Control::OpenPictureButton})
        EXPECT_TRUE(enabled(name)) << name;
    for (Control name :
         {Control::AcceptPictureButton, Control::CancelPictureButton, Control::StartButton, Control::HideButton})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(closeColour(middleColour(shownPicture()), kYellow));

    // Cancel, from a browser opened again.
    button(Control::ChangePictureButton)->click();
    // Change picture reopens the browser, and Cancel closes it again with nothing chosen.
    button(Control::CancelPictureButton)->click();
    EXPECT_TRUE(shown(Control::ArchiveList));
    EXPECT_FALSE(shown(Control::PictureFileList));
    EXPECT_EQ(label(Control::FileKindLabel)->text(), QStringLiteral("PK3"));
    for (Control name :
         {Control::SaveButton, Control::ChangePictureButton, Control::OpenPictureButton, Control::StartButton})
        EXPECT_TRUE(enabled(name)) << name;
    EXPECT_FALSE(enabled(Control::AcceptPictureButton));
    EXPECT_FALSE(enabled(Control::CancelPictureButton));
    // The picture accepted with OK still awaits its save.
    EXPECT_FALSE(enabled(Control::HideButton));
}

TEST_F(Pictures, CancelPutsTheKeptPictureBackAndLeavesTheTable)
{
    // The kept picture is map a's red level shot.
    ASSERT_TRUE(closeColour(middleColour(shownPicture()), kRed));
    openBrowserOn(pictureFolder);
    clickFile(QStringLiteral("one.jpg"));
    clickFile(QStringLiteral("two.jpg"));
    // Two files clicked in turn; the last one is the one previewed.
    ASSERT_TRUE(closeColour(middleColour(shownPicture()), kGreen));

    button(Control::CancelPictureButton)->click();

    // Cancel shows the kept red picture again, and the table row still names the level shot inside
    // the pack.
    EXPECT_TRUE(closeColour(middleColour(shownPicture()), kRed));
    EXPECT_EQ(form->mapTable().row(0).picture, "levelshots/a.jpg");
    // Nothing is waiting to be saved, so Hide is enabled.
    EXPECT_TRUE(enabled(Control::HideButton));
}

TEST_F(Pictures, OkRecordsThePictureForTheMapChosenAtThatMomentAndSaveStoresIt)
{
    openBrowserOn(pictureFolder);
    // The map is chosen after the browser opened: map 3 is d, which has no level shot.
    chooseMap(3);
    clickFile(QStringLiteral("one.jpg"));
    button(Control::AcceptPictureButton)->click();

    // Until saved, the table holds the chosen file's full path on disk.
    const std::string chosen = QDir(pictureFolder).filePath(QStringLiteral("one.jpg")).toStdString();
    EXPECT_EQ(form->mapTable().row(3).picture, chosen);
    EXPECT_EQ(form->mapTable().row(0).picture, "levelshots/a.jpg");
    // Shown again from the table, with its kind.
    chooseMap(0);
    // Switching away and back makes the window show map 3 from its table row.
    chooseMap(3);
    EXPECT_EQ(pictureKind(), QStringLiteral("JPG"));
    EXPECT_TRUE(closeColour(middleColour(shownPicture()), kYellow));

    h.dialogs.answer(true);
    button(Control::SaveButton)->click();
    const QString archive = packPath(QStringLiteral("shots.pk3"));
    // Save stores the picture as levelshots/d.jpg, with the same bytes as one.jpg.
    EXPECT_EQ(packData(archive, "levelshots/d.jpg"),
              readFile(QDir(pictureFolder).filePath(QStringLiteral("one.jpg"))).toStdString());
    EXPECT_TRUE(enabled(Control::StartButton));
    EXPECT_TRUE(enabled(Control::HideButton));
}

TEST_F(Pictures, AChangeOfFolderAfterAClickTakesOkAway)
{
    openBrowserOn(pictureFolder);
    clickFile(QStringLiteral("one.jpg"));
    ASSERT_TRUE(enabled(Control::AcceptPictureButton));

    // Switching to the subfolder lists only three.jpg and clears the chosen file, so OK is
    // disabled.
    h.find<FolderList>(Control::PictureFolderList)->setPath(pictureFolder + QStringLiteral("/other"));

    EXPECT_EQ(file2()->fileNames(), (QStringList{"three.jpg"}));
    EXPECT_FALSE(enabled(Control::AcceptPictureButton));
    // A folder is never recorded: OK cannot be pressed, and called anyway records nothing.
    form->onAcceptPictureClicked();
    // Row 0 still names its original level shot after the direct call.
    EXPECT_EQ(form->mapTable().row(0).picture, "levelshots/a.jpg");
}

TEST_F(Pictures, MapChoiceTakesTheRoadItsOwnPictureNeeds)
{
    const struct {
        int map;
        const char* kind; // "" while Label13 is hidden
        QRgb colour;      // 0: the default picture
    } cases[] = {
        {0, "JPG", kRed},
        {1, "TGA", kBlue},             // shown through its BMP twin
        {2, " Compres TGA !", 0},      // no twin for a compressed TGA
        {3, "", 0},                    // no level shot
    };
    // Each case chooses a map and checks the kind label and the picture shown.
    for (const auto& c : cases) {
        // SCOPED_TRACE adds the map index to any failure inside this iteration.
        SCOPED_TRACE(c.map);
        chooseMap(c.map);
        EXPECT_EQ(pictureKind(), QString::fromLatin1(c.kind));
        // A colour of 0 in the table means the default picture is expected.
        if (c.colour == 0)
            EXPECT_TRUE(showsDefaultPicture());
        else
            EXPECT_TRUE(closeColour(middleColour(shownPicture()), c.colour));
    }
    // The plain TGA got a BMP copy in the work folder, keeping its base name B; the compressed one
    // got none.
    EXPECT_TRUE(QFileInfo::exists(workFile("levelshots/B.bmp")));
    EXPECT_FALSE(QFileInfo::exists(workFile("levelshots/c.bmp")));
}

TEST_F(Pictures, OpenPictureOpensTheRightFileAsAFileUrl)
{
    const struct {
        int map;
        QString opened; // empty: nothing opens
    } cases[] = {
        {0, workFile("levelshots/a.jpg")},
        {1, workFile("levelshots/B.bmp")},
        {2, QString()},
        {3, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        // Opened URLs are cleared before each case, so each check sees only this case's opening.
        h.urls.opened.clear();
        chooseMap(c.map);
        // The button is enabled by hand so the click reaches the window even for maps with nothing
        // to open.
        button(Control::OpenPictureButton)->setEnabled(true);
        button(Control::OpenPictureButton)->click();
        // For maps 2 and 3 nothing must be opened.
        if (c.opened.isEmpty())
            EXPECT_TRUE(h.urls.opened.empty());
        else
            EXPECT_EQ(h.urls.opened, (std::vector<QString>{QUrl::fromLocalFile(c.opened).toString()}));
    }

    // While the browser is open: the file selected there.
    h.urls.opened.clear();
    openBrowserOn(pictureFolder);
    clickFile(QStringLiteral("two.jpg"));
    // Open picture is disabled while the browser is open, so the slot is called directly.
    form->onOpenPictureClicked();
    EXPECT_EQ(h.urls.opened,
              (std::vector<QString>{QUrl::fromLocalFile(QDir(pictureFolder).filePath(QStringLiteral("two.jpg"))).toString()}));

    // A double click on the picture opens the site's page.
    h.urls.opened.clear();
    // A left-button double click at (5, 5), sent straight to the picture view.
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(h.find<QWidget>(Control::PictureView), &twice);
    EXPECT_EQ(h.urls.opened, (std::vector<QString>{QString::fromLatin1(project::kSitePage.data())}));
}

TEST_F(Pictures, DriveThatIsNotReadyLeavesTheBrowserOnTheFirstDrive)
{
    openBrowserOn(pictureFolder);
    auto* drive2 = h.find<DriveList>(Control::PictureDriveList);
    auto* dir2 = h.find<FolderList>(Control::PictureFolderList);

    // The given drive does not exist, so the browser must fall back to a real folder.
    drive2->setDrive(pictureFolder + QStringLiteral("/not mounted"));

    // The folder list, drive list and file list all end on the same existing folder, with nothing
    // chosen for OK.
    EXPECT_TRUE(QFileInfo(dir2->path()).isDir());
    EXPECT_EQ(drive2->drive(), drive2->driveOf(dir2->path()));
    EXPECT_EQ(file2()->path(), dir2->path());
    EXPECT_FALSE(enabled(Control::AcceptPictureButton));
}

TEST_F(Pictures, AFilterChosenWhileTheBrowserIsOpenClosesItFirst)
{
    openBrowserOn(pictureFolder);
    auto* combo2 = h.find<QComboBox>(Control::FilterChoice);
    // A filter choice made the way a user makes it, with activated emitted by hand.
    combo2->setCurrentIndex(0);
    emit combo2->activated(0);

    // The browser is closed first, and the listed buttons all end disabled.
    EXPECT_FALSE(form->pictureBrowserOpen());
    EXPECT_FALSE(shown(Control::PictureFileList));
    EXPECT_TRUE(shown(Control::ArchiveList));
    for (Control name : {Control::SaveButton, Control::ChangePictureButton, Control::CancelPictureButton,
                         Control::OpenPictureButton, Control::StartButton, Control::HideButton})
        EXPECT_FALSE(enabled(name)) << name;
}

TEST_F(Pictures, TheBrowserReadsItsFolderAgainEachTimeItOpensAndWhenTheFolderIsOpenedAgain)
{
    openBrowserOn(pictureFolder);
    // File names are listed in sorted order.
    ASSERT_EQ(file2()->fileNames(), (QStringList{"one.jpg", "two.jpg"}));
    button(Control::CancelPictureButton)->click();

    // A file and a folder added while the browser is closed must show when it opens again.
    writeFile(pictureFolder + QStringLiteral("/saved meanwhile.jpg"), QByteArray::fromStdString(pictureBytes("JPG", kBlue)));
    QDir(pictureFolder).mkdir(QStringLiteral("new folder"));
    button(Control::ChangePictureButton)->click();
    EXPECT_EQ(file2()->fileNames(), (QStringList{"one.jpg", "saved meanwhile.jpg", "two.jpg"}));
    auto* dir2 = h.find<FolderList>(Control::PictureFolderList);
    // MatchEndsWith is used because the folder item's text may hold more than the folder's name.
    EXPECT_FALSE(dir2->findItems(QStringLiteral("new folder"), Qt::MatchEndsWith).isEmpty());

    // Opening the folder already open (a double click on it) reads it again.
    QFile::remove(pictureFolder + QStringLiteral("/one.jpg"));
    // The item for the folder already open; activating it stands for a double click.
    QListWidgetItem* current = dir2->currentItem();
    ASSERT_NE(current, nullptr);
    emit dir2->itemActivated(current);
    // one.jpg was deleted, so the reread list drops it while the path stays the same.
    EXPECT_EQ(file2()->fileNames(), (QStringList{"saved meanwhile.jpg", "two.jpg"}));
    EXPECT_EQ(dir2->path(), cleanFolderPath(pictureFolder));
}

TEST_F(Pictures, TheKindLabelNamesThePictureShownAndCancelBringsBackTheKeptOne)
{
    chooseMap(1);
    // Map 1 shows the plain TGA.
    ASSERT_EQ(pictureKind(), QStringLiteral("TGA"));
    openBrowserOn(pictureFolder);
    clickFile(QStringLiteral("one.jpg"));
    // The kind label follows the picture previewed in the browser.
    EXPECT_EQ(pictureKind(), QStringLiteral("JPG"));

    button(Control::CancelPictureButton)->click();
    // Cancel restores both the kind and the blue picture of the kept level shot.
    EXPECT_EQ(pictureKind(), QStringLiteral("TGA"));
    EXPECT_TRUE(closeColour(middleColour(shownPicture()), kBlue));

    // A map without a picture has no kind to come back to.
    chooseMap(3);
    // Map 3 has no level shot, so its label starts hidden.
    openBrowserOn(pictureFolder);
    clickFile(QStringLiteral("two.jpg"));
    EXPECT_EQ(pictureKind(), QStringLiteral("JPG"));
    button(Control::CancelPictureButton)->click();
    // After Cancel the label is hidden again, so pictureKind is empty.
    EXPECT_EQ(pictureKind(), QString());
}

TEST_F(Pictures, EveryKindAPlayerHasIsListedNamedAndOpened)
{
    const QString folder = h.gamePath + QStringLiteral("/kinds");
    const struct {
        const char* file;
        QByteArray bytes;
        const char* kind;
    } cases[] = {
        {"a.gif", QByteArray("GIF89a"), "GIF"},
        {"b.jpeg", QByteArray::fromStdString(pictureBytes("JPG", kRed)), "JPG"},
        {"c.PNG", QByteArray::fromStdString(pictureBytes("PNG", kGreen)), "PNG"},
        {"d.bmp", QByteArray::fromStdString(pictureBytes("BMP", kBlue)), "BMP"},
        {"e.tga", QByteArray::fromStdString(tgaBytes(kYellow)), "TGA"},
        {"f.jpg", QByteArray::fromStdString(pictureBytes("JPG", kYellow)), "JPG"},
    };
    // Every picture kind written to one folder; the GIF holds only a header.
    for (const auto& c : cases)
        writeFile(folder + QLatin1Char('/') + QLatin1String(c.file), c.bytes);
    // A text file that must not be listed.
    writeFile(folder + QStringLiteral("/notes.txt"), "text");
    chooseMap(3);
    openBrowserOn(folder);
    // Extensions match in any case (c.PNG) and .jpeg counts; notes.txt is left out.
    EXPECT_EQ(file2()->fileNames(), (QStringList{"a.gif", "b.jpeg", "c.PNG", "d.bmp", "e.tga", "f.jpg"}));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        clickFile(QLatin1String(c.file));
        // A picture Qt cannot read here leaves the last one shown; the kind
        // label follows every picture it shows.
        if (!QPixmap(folder + QLatin1Char('/') + QLatin1String(c.file)).isNull())
            EXPECT_EQ(pictureKind(), QLatin1String(c.kind));
        h.urls.opened.clear();
        // Called directly because Open picture is disabled in the open browser; it must open each
        // file as clicked, readable or not.
        form->onOpenPictureClicked();
        EXPECT_EQ(h.urls.opened, (std::vector<QString>{QUrl::fromLocalFile(folder + QLatin1Char('/') + QLatin1String(c.file)).toString()}));
    }
}

TEST_F(Pictures, AfterASaveTheKindLabelNamesTheLevelShotTheArchiveHolds)
{
    const QString png = pictureFolder + QStringLiteral("/shot.png");
    writeFile(png, QByteArray::fromStdString(pictureBytes("PNG", kGreen)));
    chooseMap(3);
    openBrowserOn(pictureFolder);
    clickFile(QStringLiteral("shot.png"));
    button(Control::AcceptPictureButton)->click();
    // Before saving, the label names the PNG that was chosen.
    ASSERT_EQ(pictureKind(), QStringLiteral("PNG"));

    h.dialogs.answer(true);
    button(Control::SaveButton)->click();

    const auto names = packNames(packPath(QStringLiteral("shots.pk3")));
    // The PNG is stored under the name levelshots/d.jpg, and from then on the label names JPG.
    EXPECT_NE(std::find(names.begin(), names.end(), "levelshots/d.jpg"), names.end());
    EXPECT_EQ(pictureKind(), QStringLiteral("JPG"));
    chooseMap(0);
    chooseMap(3);
    EXPECT_EQ(pictureKind(), QStringLiteral("JPG"));
    EXPECT_TRUE(closeColour(middleColour(shownPicture()), kGreen));
    // Saved once: the next save has nothing to write.
    const QByteArray saved = readFile(packPath(QStringLiteral("shots.pk3")));
    h.dialogs.answer(true);
    button(Control::SaveButton)->click();
    EXPECT_EQ(readFile(packPath(QStringLiteral("shots.pk3"))), saved);

    // Hidden and shown again, the map keeps the level shot saved, named as stored.
    const std::string shot = packData(packPath(QStringLiteral("shots.pk3")), "levelshots/d.jpg");
    // Two Hide clicks, each with a Yes queued: the map is hidden and then shown again, and the
    // saved level shot stays in the pack.
    h.dialogs.answer(true);
    button(Control::HideButton)->click();
    h.dialogs.answer(true);
    button(Control::HideButton)->click();
    EXPECT_EQ(label(Control::MapStateLabel)->text(), QStringLiteral("w menu gry"));
    EXPECT_EQ(packData(packPath(QStringLiteral("shots.pk3")), "levelshots/d.jpg"), shot);
    EXPECT_EQ(pictureKind(), QStringLiteral("JPG"));
    chooseMap(0);
    chooseMap(3);
    EXPECT_EQ(pictureKind(), QStringLiteral("JPG"));
}

TEST_F(Pictures, APictureOrPageThatCannotBeOpenedIsToldInTheChosenLanguage)
{
    // Opening any URL now fails, so each attempt raises a message box.
    h.urls.opens = false;
    chooseMap(0);
    // Clears earlier boxes, so only the two from opening are counted.
    takeBoxes();
    button(Control::OpenPictureButton)->click();
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(h.find<QWidget>(Control::PictureView), &twice);

    const auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    // The message shows the picture's path with native separators.
    const QString picture = QDir::toNativeSeparators(workFile("levelshots/a.jpg"));
    EXPECT_EQ(boxes[0].box.text,
              QStringLiteral("Nie mogę otworzyć obrazu: ") + picture + QStringLiteral("\nBrak programu do oglądania obrazów."));
    EXPECT_EQ(boxes[1].box.text, QStringLiteral("Nie mogę otworzyć strony: ") + QString::fromLatin1(project::kSitePage.data())
                                     + QStringLiteral("\nBrak przeglądarki internetowej."));
    // Both boxes are plain messages, not questions, under the program's title.
    for (const auto& shown : boxes) {
        EXPECT_FALSE(shown.question);
        EXPECT_EQ(shown.box.title, QStringLiteral("Korvelin v1.6 SV"));
    }
}

} // namespace
} // namespace korvelin::ui::testing
