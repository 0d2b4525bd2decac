// The main window's controls: places, sizes, first states, fonts and colours,
// and which handler each user action runs.

#include "ui/MainWindow.h"

#include "model/BotRoster.h"
#include "model/ProjectInfo.h"
#include "ui/BrowserLists.h"
#include "ui/Captions.h"
#include "ui/ChoiceList.h"
#include "ui/ClickableLabel.h"
#include "ui/Fonts.h"
#include "ui/LanguageTexts.h"
#include "ui/LineShape.h"
#include "ui/Pictures.h"
#include "ui/RowHeight.h"
#include "ui/Twips.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemWatcher>
#include <QTimer>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>

namespace korvelin::ui {

namespace {

// kDarkBlue colours the title and edition labels; kWarningRed colours the two notices on the
// picture panel.
const QColor kDarkBlue(0, 0, 64);
const QColor kWarningRed(192, 0, 0);

// Gives a boxed, sunken frame. The toolbar, the browser, the language choice and the
// types-and-bots column use it as their container.
QFrame* plainFrame(QWidget* parent, Control control, QRect geometry)
{
    auto* frame = placed(new QFrame(parent), control, geometry);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

// Plain text format makes the caption show any text literally, never as rich text. Without an
// alignment argument, the text sits at the top left.
QLabel* label(QWidget* parent, Control control, QRect geometry, const QString& text,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
{
    auto* caption = placed(new QLabel(parent), control, geometry);
    caption->setTextFormat(Qt::PlainText);
    caption->setAlignment(alignment);
    caption->setText(text);
    return caption;
}

// Only the WindowText role of a copy of the widget's palette changes, so every other role the
// widget had stays as it was.
void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// Every toolbar-style button comes from here. Callers that want a different icon inset call
// setIconSize again afterwards.
QToolButton* pictureButton(QWidget* parent, Control control, QRect geometry, Picture picture)
{
    auto* button = placed(new QToolButton(parent), control, geometry);
    button->setIcon(pictureIcon(picture));
    // The icon keeps its drawn proportions inside the button's face.
    button->setIconSize(geometry.size() - QSize(8, 8));
    // A toolbar button never takes the focus, as the toolkit's own do.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The pixmap is scaled to the mark's own size and the mark starts hidden.
QLabel* visibilityMark(QWidget* parent, Control control, QRect geometry)
{
    auto* mark = placed(new QLabel(parent), control, geometry);
    mark->setScaledContents(true);
    mark->setPixmap(picturePixmap(Picture::VisibleMark, geometry.size()));
    mark->hide();
    return mark;
}

// Rows as the design's lists have them: 14 pixels in the check-lists (the
// five game types and the 32 bots fill their lists exactly), 15 in the
// folder list and 13 in the archive lists.
constexpr int kCheckRowPx = 14;
constexpr int kFolderRowPx = 15;
constexpr int kListRowPx = 13;

// Each check-list gets the same font, row height and scroll policy, so the game-type list and the
// bot list look alike.
QListWidget* checkList(QWidget* parent, Control control, QRect geometry)
{
    auto* list = placed(new QListWidget(parent), control, geometry);
    // The design's bitmap font fits its row; a substitute is held to the
    // same height in pixels.
    QFont font = namedFont(DesignFamily::Terminal, 9);
    // With kCheckRowPx at 14, the text is 11 pixels high, which leaves 3 pixels of each row free.
    font.setPixelSize(kCheckRowPx - 3);
    list->setFont(font);
    keepRowHeight(list, kCheckRowPx);
    // The horizontal scroll bar is never shown; entries wider than the list are cut off rather
    // than scrolled.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return list;
}

// Passing the list to the item's constructor appends the item as the list's last row. The flags
// leave out ItemIsEditable, so the user can tick an entry but never rename it.
void addCheckItem(QListWidget* list, std::string_view text)
{
    auto* item = new QListWidgetItem(qs(text), list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
}

} // namespace

// The steps run in order. initPictures runs before any pictureIcon or picturePixmap call. Each
// build step creates the controls that applyInitialTexts then fills, and that applyInitialTexts
// must come last. wireHandlers is separate and needs these controls to exist first.
void MainWindow::buildControls()
{
    setObjectName(qs(objectNameOf(Control::Window)));
    initPictures();
    setWindowTitle(qs(project::kTitle));
    setWindowIcon(pictureIcon(Picture::WindowIcon));
    setFont(dialogFont());
    // Sizable, with a minimise button and no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The size uses the same px conversion as the controls' rectangles, so the layout and the
    // window agree.
    resize(px(9570), px(8160));

    // The default picture's size is the picture view's width and height, 5185 by 4095, as given in
    // buildPicturePanel.
    m_defaultPicture = picturePixmap(Picture::DefaultPicture, QSize(px(5185), px(4095)));
    // These texts are taken in Polish, the same language applyInitialTexts starts the controls in.
    m_noNameText = switchedText(MainWindowText::NoName).text(Language::Polish);
    m_aboutCaption = switchedText(AboutControl::Window).text(Language::Polish);
    m_aboutDescription = switchedText(AboutControl::DescriptionLabel).text(Language::Polish);

    buildToolbar();
    buildBrowser();
    buildLanguageChoice();
    buildDetails();
    buildPicturePanel();
    buildTypesAndBots();
    buildTitle();
    buildDoctorButton();
    applyInitialTexts();
}

void MainWindow::buildToolbar()
{
    // The toolbar frame's top is at -60, so its upper edge sits above the window's top.
    m_toolbar = plainFrame(this, Control::Toolbar, rectTw(80, -60, 7575, 855));
    // All toolbar buttons share a top of 170 and a size of 735 by 615; only the left edge differs.
    const auto button = [this](Control control, int left, Picture picture) {
        return pictureButton(m_toolbar, control, rectTw(left, 170, 735, 615), picture);
    };
    m_startButton = button(Control::StartButton, 130, Picture::Start);
    m_hideButton = button(Control::HideButton, 1000, Picture::Hide);
    m_openPictureButton = button(Control::OpenPictureButton, 1860, Picture::OpenPicture);
    m_changePictureButton = button(Control::ChangePictureButton, 2580, Picture::ChangePicture);
    m_cancelPictureButton = button(Control::CancelPictureButton, 3440, Picture::Cancel);
    m_acceptPictureButton = button(Control::AcceptPictureButton, 4160, Picture::Ok);
    m_saveButton = button(Control::SaveButton, 5030, Picture::Save);
    m_aboutButton = button(Control::AboutButton, 5860, Picture::About);
    m_exitButton = button(Control::ExitButton, 6720, Picture::Exit);

    // Only About and Exit start enabled; the other seven stay off until later code enables them.
    for (QToolButton* archiveButton : {m_startButton, m_hideButton, m_openPictureButton, m_changePictureButton,
                                       m_cancelPictureButton, m_acceptPictureButton, m_saveButton})
        archiveButton->setEnabled(false);
    m_startButton->setToolTip(QStringLiteral("Start Quake3Arena +Map"));
    m_acceptPictureButton->setToolTip(QStringLiteral("OK"));
}

void MainWindow::buildDoctorButton()
{
    // Drawn like the toolbar's buttons, in the free corner between the
    // title's second line, the picture panel and the right-hand frame.
    m_doctorButton = pictureButton(this, Control::DoctorButton, rectTw(7350, 3285, 390, 405), Picture::Doctor);
    // This replaces pictureButton's 8-pixel inset with a 6-pixel one on this smaller button.
    m_doctorButton->setIconSize(m_doctorButton->size() - QSize(6, 6));
    // raise puts the button at the top of its siblings' stacking order, so neighbouring controls
    // that overlap its corner draw beneath it.
    m_doctorButton->raise();
}

void MainWindow::buildBrowser()
{
    m_browserFrame = plainFrame(this, Control::BrowserFrame, rectTw(0, 840, 2415, 6855));

    // The browser opens on the folder that is current when the window is made.
    const QString startFolder = QDir::currentPath();

    // The archive and picture drive lists share one rectangle; only one shows at a time. The
    // picture browser's lists start hidden and swap places with the archive ones when the picture
    // browser opens or closes.
    m_archiveDriveList = placed(new DriveList(m_browserFrame), Control::ArchiveDriveList, rectTw(120, 160, 2175, 315));
    m_pictureDriveList = placed(new DriveList(m_browserFrame), Control::PictureDriveList, rectTw(120, 160, 2175, 315));
    m_pictureDriveList->hide();
    m_archiveFolderList =
        placed(new FolderList(m_browserFrame), Control::ArchiveFolderList, rectTw(120, 480, 2175, 1215));
    m_pictureFolderList =
        placed(new FolderList(m_browserFrame), Control::PictureFolderList, rectTw(120, 480, 2175, 1215));
    m_pictureFolderList->hide();
    for (FolderList* folders : {m_archiveFolderList, m_pictureFolderList})
        keepRowHeight(folders, kFolderRowPx);
    // The archive file list is never shown. It holds the folder's *.pk3 files, and its pathChanged
    // signal triggers fillArchiveList in wireHandlers.
    m_archiveFileList = placed(new FileList({QStringLiteral("*.pk3")}, m_browserFrame), Control::ArchiveFileList,
                               rectTw(1080, 840, 855, 675));
    m_archiveFileList->hide();

    // The leading space is part of this first text. closePictureBrowser later writes "PK3" without
    // it.
    m_fileKindLabel = label(m_browserFrame, Control::FileKindLabel, rectTw(120, 1800, 975, 195), QStringLiteral(" PK3"),
                            Qt::AlignHCenter | Qt::AlignTop);
    m_archiveCountCaption =
        label(m_browserFrame, Control::ArchiveCountCaption, rectTw(1320, 1800, 555, 195), QString());
    setSizedToText(m_archiveCountCaption);
    m_archiveCountLabel =
        label(m_browserFrame, Control::ArchiveCountLabel, rectTw(1920, 1800, 90, 195), QStringLiteral("0"));
    setSizedToText(m_archiveCountLabel);

    // The archive list, the picture file list and the long-name list occupy nearly the same
    // rectangle; the picture list is 30 wider and 30 taller.
    m_archiveList = placed(new ChoiceList(m_browserFrame), Control::ArchiveList, rectTw(120, 2040, 2145, 3960));
    m_pictureFileList = placed(new FileList({QStringLiteral("*.gif"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                                             QStringLiteral("*.png"), QStringLiteral("*.bmp"), QStringLiteral("*.tga")},
                                            m_browserFrame),
                               Control::PictureFileList, rectTw(120, 2040, 2175, 3990));
    m_pictureFileList->hide();
    m_visibleArchiveList =
        placed(new ChoiceList(m_browserFrame), Control::VisibleArchiveList, rectTw(120, 2040, 2145, 3960));
    m_visibleArchiveList->hide();
    // The explicit initializer_list type is needed because the three pointers differ in type,
    // ChoiceList* and FileList*. A bare braced list could not deduce one element type.
    for (QListWidget* list :
         std::initializer_list<QListWidget*>{m_archiveList, m_pictureFileList, m_visibleArchiveList})
        keepRowHeight(list, kListRowPx);

    m_filterCaption = label(m_browserFrame, Control::FilterCaption, rectTw(240, 6180, 615, 255), QString());
    m_filterChoice = placed(new QComboBox(m_browserFrame), Control::FilterChoice, rectTw(840, 6120, 1455, 315));
    // The choices are added first; index -1 then leaves the box showing no selection.
    for (std::string_view choice : kFilterChoicesInitial)
        m_filterChoice->addItem(qs(choice));
    m_filterChoice->setCurrentIndex(-1);

    m_fileNamesOption = placed(new QRadioButton(m_browserFrame), Control::FileNamesOption, rectTw(120, 6480, 810, 255));
    m_longNamesOption =
        placed(new QRadioButton(m_browserFrame), Control::LongNamesOption, rectTw(1080, 6480, 1290, 255));
    // The group is exclusive by default, so File names and Long names exclude each other. Long
    // names starts disabled.
    auto* viewGroup = new QButtonGroup(this);
    viewGroup->addButton(m_fileNamesOption);
    viewGroup->addButton(m_longNamesOption);
    m_fileNamesOption->setChecked(true);
    m_longNamesOption->setEnabled(false);

    // Every drive, folder and file list is pointed at the one folder read above, so all of them
    // agree at start.
    for (DriveList* drive : {m_archiveDriveList, m_pictureDriveList})
        drive->followFolder(startFolder);
    m_archiveFolderList->setPath(startFolder);
    m_pictureFolderList->setPath(startFolder);
    m_archiveFileList->setPath(startFolder);
    m_pictureFileList->setPath(startFolder);
}

void MainWindow::buildLanguageChoice()
{
    // The language frame sits at the bottom of the left column, directly below the browser frame.
    m_languageFrame = plainFrame(this, Control::LanguageFrame, rectTw(0, 7560, 2415, 600));
    m_englishOption = placed(new QRadioButton(QStringLiteral("English"), m_languageFrame), Control::EnglishOption,
                             rectTw(120, 240, 855, 255));
    m_polishOption = placed(new QRadioButton(QStringLiteral("Polski"), m_languageFrame), Control::PolishOption,
                            rectTw(1080, 240, 735, 255));
    // In the frame's free corner, right of the languages.
    m_gamesButton = pictureButton(m_languageFrame, Control::GamesButton, rectTw(1935, 105, 390, 405), Picture::Games);
    // As with the doctor button, the icon inset is 6 pixels instead of pictureButton's 8.
    m_gamesButton->setIconSize(m_gamesButton->size() - QSize(6, 6));
    // Neither option is checked here. showLanguageAsApplied deals with the case where neither is
    // selected.
    auto* languageGroup = new QButtonGroup(this);
    languageGroup->addButton(m_englishOption);
    languageGroup->addButton(m_polishOption);
}

void MainWindow::buildDetails()
{
    m_detailsFrame =
        placed(new QGroupBox(QStringLiteral("Map Info"), this), Control::DetailsFrame, rectTw(2380, 840, 5415, 1725));

    m_mapCaption = label(m_detailsFrame, Control::MapCaption, rectTw(120, 270, 495, 255), QString());
    m_mapChoice = placed(new QComboBox(m_detailsFrame), Control::MapChoice, rectTw(1320, 240, 2775, 315));
    // At a top of 0, this caption sits on the group box's title row, above the two visibility
    // marks.
    m_visibleCaption = label(m_detailsFrame, Control::VisibleCaption, rectTw(4340, 0, 735, 195), QString(),
                             Qt::AlignHCenter | Qt::AlignTop);
    setSizedToText(m_visibleCaption);
    // This label spans the same columns as the map choice, but above it on the title row, and
    // starts hidden.
    m_mapStateLabel = label(m_detailsFrame, Control::MapStateLabel, rectTw(1320, 0, 2775, 225), QString(),
                            Qt::AlignRight | Qt::AlignTop);
    m_mapStateLabel->hide();
    // The two marks are 480 apart horizontally and share one row with the map choice.
    m_firstVisibleMark = visibilityMark(m_detailsFrame, Control::FirstVisibleMark, rectTw(4320, 240, 345, 345));
    m_secondVisibleMark = visibilityMark(m_detailsFrame, Control::SecondVisibleMark, rectTw(4800, 240, 345, 345));

    m_longNameCheck = placed(new QCheckBox(m_detailsFrame), Control::LongNameCheck, rectTw(120, 600, 1215, 255));
    // The box starts in the partial state; its clicks go to keepLongNameCheckGreyed.
    m_longNameCheck->setTristate(true);
    m_longNameCheck->setCheckState(Qt::PartiallyChecked);
    m_longNameEdit = placed(new QLineEdit(m_detailsFrame), Control::LongNameEdit, rectTw(1320, 600, 2775, 285));
    m_longNameEdit->setCursor(Qt::IBeamCursor);
    m_pasteInMapNameButton =
        pictureButton(m_detailsFrame, Control::PasteInMapNameButton, rectTw(4440, 690, 615, 380), Picture::Paste);
    m_pasteInMapNameButton->setEnabled(false);

    m_inMapNameCheck = placed(new QCheckBox(m_detailsFrame), Control::InMapNameCheck, rectTw(120, 960, 1170, 255));
    m_inMapNameEdit = placed(new QLineEdit(m_detailsFrame), Control::InMapNameEdit, rectTw(1320, 960, 2775, 285));
    // The in-map name box can be neither typed in nor focused.
    m_inMapNameEdit->setReadOnly(true);
    m_inMapNameEdit->setEnabled(false);
    {
        // Base takes the Button colour in the active, inactive and disabled groups, so the box
        // looks like a button face rather than an input field in every state.
        QPalette palette = m_inMapNameEdit->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Button));
        m_inMapNameEdit->setPalette(palette);
    }

    m_fragLimitCaption =
        label(m_detailsFrame, Control::FragLimitCaption, rectTw(120, 1365, 735, 255), QStringLiteral("Frag limit"));
    m_fragLimitEdit = placed(new QLineEdit(m_detailsFrame), Control::FragLimitEdit, rectTw(1320, 1320, 615, 285));
    m_fragLimitEdit->setCursor(Qt::IBeamCursor);
    m_mapCountCaption = label(m_detailsFrame, Control::MapCountCaption, rectTw(3360, 1365, 990, 195), QString(),
                              Qt::AlignRight | Qt::AlignTop);
    setSizedToText(m_mapCountCaption);
    // The map count box can be read but not typed in, and its number is centred.
    m_mapCountBox = placed(new QLineEdit(m_detailsFrame), Control::MapCountBox, rectTw(4440, 1320, 615, 285));
    m_mapCountBox->setReadOnly(true);
    m_mapCountBox->setAlignment(Qt::AlignCenter);
    // Beside the frag limit, only while edits go into Korvelin's own pack;
    // its tooltip says why.
    m_ownPackLabel = label(m_detailsFrame, Control::OwnPackLabel, rectTw(2040, 1365, 1380, 225), QString());
    setTextColour(m_ownPackLabel, QColor(0, 96, 0));
    m_ownPackLabel->hide();

    // The arrow from the in-map name up to the long name, with a stub to the paste button.
    const struct {
        // Worked from the numbers: a horizontal segment leaves the in-map edit near its right edge
        // (1320 + 2775 = 4095) at y 1010. It rises at x 4320 to y 720 and runs left to 4080. Two
        // short diagonals from (4080, 720) form the arrowhead. The last segment, at y 860, runs
        // from 4320 to 4560 and reaches past the paste button's left edge at 4440.
        int x1, y1, x2, y2;
    } arrow[] = {
        {4080, 1010, 4320, 1010}, {4320, 1010, 4320, 720}, {4080, 720, 4330, 720},
        {4080, 725, 4220, 645},   {4080, 720, 4220, 800},  {4320, 860, 4560, 860},
    };
    // The lines are named ArrowLine1 to ArrowLine6 in array order.
    int number = 1;
    for (const auto& line : arrow) {
        auto* shape = new LineShape(pointTw(line.x1, line.y1), pointTw(line.x2, line.y2), 1, m_detailsFrame);
        shape->setObjectName(QStringLiteral("ArrowLine%1").arg(number++));
        // lower sends each line below its sibling controls, so the edits and the button draw over
        // it where they overlap.
        shape->lower();
    }
}

void MainWindow::buildPicturePanel()
{
    m_pictureFrame = placed(new QGroupBox(this), Control::PictureFrame, rectTw(2390, 3710, 5415, 4455));

    // The view's size, 5185 by 4095, matches m_defaultPicture's. The view stretches any pixmap to
    // fill it.
    m_pictureView = placed(new ClickableLabel(m_pictureFrame), Control::PictureView, rectTw(105, 240, 5185, 4095));
    m_pictureView->setScaledContents(true);
    m_pictureView->setFrameShape(QFrame::Box);
    m_pictureView->setFrameShadow(QFrame::Plain);
    m_pictureView->setCursor(Qt::WhatsThisCursor);

    // Both notices share this bold Arial font and the warning red.
    const QFont warningFont = namedFont(DesignFamily::Arial, 9, true);
    m_arenasFileNotice = label(m_pictureFrame, Control::ArenasFileNotice, rectTw(2010, 0, 1425, 225), QString(),
                               Qt::AlignHCenter | Qt::AlignTop);
    m_arenasFileNotice->setFont(warningFont);
    setTextColour(m_arenasFileNotice, kWarningRed);
    setSizedToText(m_arenasFileNotice);
    m_arenasFileNotice->hide();
    // The kind label starts with the text "TGA" and is sized to it, but stays hidden until
    // setPictureKind shows it.
    m_pictureKindLabel = label(m_pictureFrame, Control::PictureKindLabel, rectTw(4680, 0, 375, 225),
                               QStringLiteral("TGA"), Qt::AlignRight | Qt::AlignTop);
    m_pictureKindLabel->setFont(warningFont);
    setTextColour(m_pictureKindLabel, kWarningRed);
    setSizedToText(m_pictureKindLabel);
    m_pictureKindLabel->hide();
}

void MainWindow::buildTypesAndBots()
{
    // The column's frame starts 100 above the window's top, like the toolbar's frame.
    m_typesAndBotsFrame = plainFrame(this, Control::TypesAndBotsFrame, rectTw(7760, -100, 1815, 8260));
    m_gameTypeList = checkList(m_typesAndBotsFrame, Control::GameTypeList, rectTw(120, 180, 1575, 1110));
    // Each game type becomes one unchecked, checkable row, in kGameTypes order.
    for (const GameType& type : kGameTypes)
        addCheckItem(m_gameTypeList, type.caption);
    // The roster is already in the list's sorted order: item k is roster bot k.
    m_botList = checkList(m_typesAndBotsFrame, Control::BotList, rectTw(120, 1360, 1575, 6780));
    for (std::string_view bot : kBotRoster)
        addCheckItem(m_botList, bot);
}

void MainWindow::buildTitle()
{
    m_titleLabel = label(this, Control::TitleLabel, rectTw(2595, 2640, 5055, 660), QStringLiteral("Korvelin v1.6"),
                   Qt::AlignHCenter | Qt::AlignTop);
    // The title uses a 24-point Arial Black font; the two boolean arguments to namedFont differ
    // from the edition label's.
    m_titleLabel->setFont(namedFont(DesignFamily::ArialBlack, 24, false, true));
    setTextColour(m_titleLabel, kDarkBlue);
    setSizedToText(m_titleLabel);

    m_editionLabel = label(this, Control::EditionLabel, rectTw(7200, 2980, 255, 195), QStringLiteral("SV"));
    m_editionLabel->setFont(namedFont(DesignFamily::MsSansSerif, 8.25, true));
    setTextColour(m_editionLabel, kDarkBlue);
    setSizedToText(m_editionLabel);

    // A 3-pixel line across the title's width, from x 2640 to 7560, just under the first line of
    // the title.
    auto* line1 = new LineShape(pointTw(2640, 3240), pointTw(7560, 3240), 3, this);
    line1->setObjectName(QStringLiteral("Line1"));

    m_siteIntroLabel =
        label(this, Control::SiteIntroLabel, rectTw(3075, 3360, 1500, 255), QString(), Qt::AlignRight | Qt::AlignTop);
    // Its right edge holds; a longer text than the design's font gives grows to the left.
    setSizedToText(m_siteIntroLabel);
    m_siteNameLabel = label(this, Control::SiteNameLabel, rectTw(4800, 3360, 2535, 255),
                            QStringLiteral("Brennvik Quake 3 Unofficial Page"));
}

// The table rows are applied first and the exceptions second, so an exception overrides any table
// text for the same control and property.
void MainWindow::applyInitialTexts()
{
    for (const SwitchedText& row : kSwitchedTexts)
        applySwitchedText(row.target, row.property, row.text(Language::Polish));
    for (const InitialText& row : kInitialTextExceptions)
        applySwitchedText(row.control, row.property, qs(row.text));
    // This runs after the texts are in place and the labels are sized to them, so the widths it
    // compares are the final ones.
    keepPictureNoticesApart();
}

// Worked example: with the kind label ending at 400, the widest kind measuring 90 and px(60) equal
// to 4, the limit is 306. A notice at x 250 with width 70 ends at 320, past the limit, so it moves
// to x 236. std::max keeps it from going left of 0. The measured string is the longest kind text
// the picture code shows.
void MainWindow::keepPictureNoticesApart()
{
    // The arenas notice stays centred unless it would run into the kind
    // label at its longest; then it ends just left of it.
    const int kindRight = m_pictureKindLabel->x() + m_pictureKindLabel->width();
    const int widestKind = m_pictureKindLabel->fontMetrics().horizontalAdvance(QStringLiteral(" Compres TGA !"))
        + 2 * m_pictureKindLabel->margin() + 2;
    const int limit = kindRight - widestKind - px(60);
    if (m_arenasFileNotice->x() + m_arenasFileNotice->width() > limit)
        m_arenasFileNotice->move(std::max(0, limit - m_arenasFileNotice->width()), m_arenasFileNotice->y());
}

// This must run after buildControls, because every connection dereferences a control that
// buildControls creates.
void MainWindow::wireHandlers()
{
    connect(m_exitButton, &QToolButton::clicked, this, &MainWindow::onExitClicked);
    connect(m_aboutButton, &QToolButton::clicked, this, &MainWindow::onAboutClicked);
    connect(m_doctorButton, &QToolButton::clicked, this, &MainWindow::onDoctorClicked);
    connect(m_gamesButton, &QToolButton::clicked, this, &MainWindow::onGamesClicked);
    connect(m_saveButton, &QToolButton::clicked, this, &MainWindow::onSaveClicked);
    connect(m_changePictureButton, &QToolButton::clicked, this, &MainWindow::onChangePictureClicked);
    connect(m_acceptPictureButton, &QToolButton::clicked, this, &MainWindow::onAcceptPictureClicked);
    connect(m_cancelPictureButton, &QToolButton::clicked, this, &MainWindow::onCancelPictureClicked);
    connect(m_openPictureButton, &QToolButton::clicked, this, &MainWindow::onOpenPictureClicked);
    connect(m_startButton, &QToolButton::clicked, this, &MainWindow::onStartClicked);
    connect(m_hideButton, &QToolButton::clicked, this, &MainWindow::onHideClicked);
    connect(m_pasteInMapNameButton, &QToolButton::clicked, this, &MainWindow::onPasteInMapNameClicked);

    // A change of drive or folder goes to the archive handlers. A new path in the hidden archive
    // file list refills the visible archive list.
    connect(m_archiveDriveList, &DriveList::driveChanged, this, &MainWindow::onArchiveDriveChanged);
    connect(m_archiveFolderList, &FolderList::pathChanged, this, &MainWindow::onArchiveFolderChanged);
    connect(m_archiveFileList, &FileList::pathChanged, this, &MainWindow::fillArchiveList);

    connect(m_pictureDriveList, &DriveList::driveChanged, this, &MainWindow::onPictureDriveChanged);
    connect(m_pictureFolderList, &FolderList::pathChanged, this, &MainWindow::onPictureFolderChanged);
    // The folder opened again is read again: files saved there since show up.
    connect(m_pictureFolderList, &FolderList::reentered, this, &MainWindow::onPictureFolderChanged);
    // A click on a file, also on the one already selected, shows it; a
    // selection lost (a new folder) takes OK away.
    connect(m_pictureFileList, &ChoiceList::userChoseRow, this, [this](int) { onPictureFileChosen(); });
    // Any change in selection, including a selection lost when another folder is opened,
    // re-evaluates whether OK is enabled.
    connect(m_pictureFileList, &QListWidget::itemSelectionChanged, this, &MainWindow::updateOkButton);
    connect(m_pictureView, &ClickableLabel::doubleClicked, this, &MainWindow::onPictureDoubleClicked);

    // These choices are routed through m_chains rather than connected directly.
    m_chains.onClick(m_archiveList, [this] { onArchiveChosen(); });
    m_chains.onClick(m_visibleArchiveList, [this] { onLongNameChosen(); });
    m_chains.onClick(m_mapChoice, [this] { onMapChosen(); });
    m_chains.onClick(m_filterChoice, [this] { onFilterChosen(); });
    m_chains.onClick(m_polishOption, [this] { onPolishChosen(); });
    m_chains.onClick(m_englishOption, [this] { onEnglishChosen(); });
    m_chains.onClick(m_fileNamesOption, [this] { showFileNames(); });
    m_chains.onClick(m_longNamesOption, [this] { showLongNames(); });

    // Only the user's own marks arrive here: the program sets its marks quietly.
    connect(m_botList, &QListWidget::itemChanged, this, &MainWindow::onBotToggled);
    connect(m_gameTypeList, &QListWidget::itemChanged, this, &MainWindow::onGameTypeToggled);

    // QCheckBox::clicked fires only on a user click or click(), never on setChecked, so the
    // program's own changes to these boxes run neither handler.
    connect(m_inMapNameCheck, &QCheckBox::clicked, this, &MainWindow::onInMapNameToggled);
    connect(m_longNameCheck, &QCheckBox::clicked, this, &MainWindow::keepLongNameCheckGreyed);

    // This window's event filter now receives the long name box's events, and the frag limit box's
    // events too.
    m_longNameEdit->installEventFilter(this);
    // A pack added to or removed from the folder shows in the list; a burst
    // of changes (a save's rename, a copy) is one refresh.
    m_folderWatcher = new QFileSystemWatcher(this);
    m_folderRefresh = new QTimer(this);
    m_folderRefresh->setSingleShot(true);
    // Each directoryChanged signal restarts the single-shot timer, so the refresh runs 300 ms
    // after the last change in a burst. qOverload<> selects QTimer's start overload that takes no
    // arguments.
    m_folderRefresh->setInterval(300);
    connect(m_folderWatcher, &QFileSystemWatcher::directoryChanged, m_folderRefresh, qOverload<>(&QTimer::start));
    // refreshArchiveListFromDisk runs once per burst, when the timer finally times out.
    connect(m_folderRefresh, &QTimer::timeout, this, &MainWindow::refreshArchiveListFromDisk);
    m_fragLimitEdit->installEventFilter(this);
}

} // namespace korvelin::ui
