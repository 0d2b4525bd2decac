// The main window's controls: places, sizes, first states, fonts and colours,
// and which handler each user action runs.

#include "ui/Form1.h"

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
#include "ui/Twips.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>

namespace korvelin::ui {

namespace {

// This dark blue colours the title texts, Label2 and Label8.
const QColor kDarkBlue(0, 0, 64);
// This red colours the two picture-panel notices, Label15 and Label13.
const QColor kWarningRed(192, 0, 0);

// Names and places the widget, then returns it with its own type, so callers can keep using it as
// the class they created.
template <typename Widget>
Widget* place(Widget* widget, const char* name, QRect geometry)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

// Every frame made here is a sunken box with no title.
QFrame* plainFrame(QWidget* parent, const char* name, QRect geometry)
{
    auto* frame = place(new QFrame(parent), name, geometry);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

QLabel* label(QWidget* parent, const char* name, QRect geometry, const QString& text,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
{
    auto* caption = place(new QLabel(parent), name, geometry);
    // Plain text format shows the caption literally, so no text is read as markup.
    caption->setTextFormat(Qt::PlainText);
    caption->setAlignment(alignment);
    caption->setText(text);
    return caption;
}

// Sets the WindowText role, which a label uses for its text. Only this widget's palette changes.
void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

QToolButton* pictureButton(QWidget* parent, const char* name, QRect geometry, Picture picture)
{
    auto* button = place(new QToolButton(parent), name, geometry);
    button->setIcon(pictureIcon(picture));
    // The icon keeps its drawn proportions inside the button's face.
    button->setIconSize(geometry.size() - QSize(8, 8));
    // A toolbar button never takes the focus, as the toolkit's own do.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The pixmap is drawn at the mark's own size and scaled to it. The mark starts hidden until the
// visibility marks are shown.
QLabel* visibilityMark(QWidget* parent, const char* name, QRect geometry)
{
    auto* mark = place(new QLabel(parent), name, geometry);
    mark->setScaledContents(true);
    mark->setPixmap(picturePixmap(Picture::VisibleMark, geometry.size()));
    mark->hide();
    return mark;
}

QListWidget* checkList(QWidget* parent, const char* name, QRect geometry)
{
    auto* list = place(new QListWidget(parent), name, geometry);
    list->setFont(namedFont("Terminal", 9));
    return list;
}

void addCheckItem(QListWidget* list, std::string_view text)
{
    auto* item = new QListWidgetItem(qs(text), list);
    // Items cannot be edited as text. The user can tick them, and each tick changes the check
    // state and raises itemChanged, which reaches List2_Click or List3_Click.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
}

} // namespace

void Form1::buildControls()
{
    setObjectName(QStringLiteral("Form1"));
    // initPictures runs before any pictureIcon or picturePixmap call below.
    initPictures();
    setWindowTitle(qs(project::kTitle));
    setWindowIcon(pictureIcon(Picture::WindowIcon));
    setFont(dialogFont());
    // Sizable, with a minimise button and no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(px(9570), px(8160));

    // Picture1 is made at Image1's size and is the picture showDefaultPicture puts back.
    Picture1 = picturePixmap(Picture::DefaultPicture, QSize(px(5185), px(4095)));
    Text2 = switchedText(kNoNameText).text(Language::Polish);
    m_aboutCaption = switchedText(kAboutCaption).text(Language::Polish);
    m_aboutDescription = switchedText(kAboutDescription).text(Language::Polish);

    // applyInitialTexts comes last because it writes into controls made by every step before it.
    // The doctor button is made after the title so that its raise puts it above the title's
    // widgets.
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

void Form1::buildToolbar()
{
    // The frame starts above the window's top, so its upper border is not visible.
    Frame6 = plainFrame(this, "Frame6", rectTw(80, -60, 7575, 855));
    // Every toolbar button shares the same top and size and differs only in its left edge and
    // picture.
    const auto button = [this](const char* name, int left, Picture picture) {
        return pictureButton(Frame6, name, rectTw(left, 170, 735, 615), picture);
    };
    Command10 = button("Command10", 130, Picture::Start);
    Command11 = button("Command11", 1000, Picture::Hide);
    Command9 = button("Command9", 1860, Picture::OpenPicture);
    Command2 = button("Command2", 2580, Picture::ChangePicture);
    Command6 = button("Command6", 3440, Picture::Cancel);
    Command4 = button("Command4", 4160, Picture::Ok);
    Command1 = button("Command1", 5030, Picture::Save);
    Command5 = button("Command5", 5860, Picture::About);
    Command3 = button("Command3", 6720, Picture::Exit);

    // Seven buttons start disabled here. Only Command5 and Command3 are enabled before anything is
    // loaded.
    for (QToolButton* archiveButton : {Command10, Command11, Command9, Command2, Command6, Command4, Command1})
        archiveButton->setEnabled(false);
    Command10->setToolTip(QStringLiteral("Start Quake3Arena +Map"));
    Command4->setToolTip(QStringLiteral("OK"));
}

void Form1::buildDoctorButton()
{
    // Drawn like the toolbar's buttons, in the free corner between the
    // title's second line, the picture panel and the right-hand frame.
    CommandDoctor = pictureButton(this, "CommandDoctor", rectTw(7350, 3285, 390, 405), Picture::Doctor);
    // This overrides pictureButton's 8 pixel margin with 6 pixels, because the button is smaller.
    CommandDoctor->setIconSize(CommandDoctor->size() - QSize(6, 6));
    CommandDoctor->raise();
}

void Form1::buildBrowser()
{
    Frame3 = plainFrame(this, "Frame3", rectTw(0, 840, 2415, 6855));

    // The browser opens on the folder that is current when the window is made.
    const QString startFolder = QDir::currentPath();

    // Drive2, Dir2 and File2 share the geometry of Drive1, Dir1 and List1 and start hidden, so the
    // picture browser can take their place.
    Drive1 = place(new DriveList(Frame3), "Drive1", rectTw(120, 160, 2175, 315));
    Drive2 = place(new DriveList(Frame3), "Drive2", rectTw(120, 160, 2175, 315));
    Drive2->hide();
    Dir1 = place(new FolderList(Frame3), "Dir1", rectTw(120, 480, 2175, 1215));
    Dir2 = place(new FolderList(Frame3), "Dir2", rectTw(120, 480, 2175, 1215));
    Dir2->hide();
    // File1 stays hidden. It only lists the folder's .pk3 files, which File1_PathChange copies
    // into List1.
    File1 = place(new FileList({QStringLiteral("*.pk3")}, Frame3), "File1", rectTw(1080, 840, 855, 675));
    File1->hide();

    Label6 = label(Frame3, "Label6", rectTw(120, 1800, 975, 195), QStringLiteral(" PK3"), Qt::AlignHCenter | Qt::AlignTop);
    Label9 = label(Frame3, "Label9", rectTw(1320, 1800, 555, 195), QString());
    setSizedToText(Label9);
    Label17 = label(Frame3, "Label17", rectTw(1920, 1800, 90, 195), QStringLiteral("0"));
    setSizedToText(Label17);

    List1 = place(new ChoiceList(Frame3), "List1", rectTw(120, 2040, 2145, 3960));
    File2 = place(new FileList({QStringLiteral("*.gif"), QStringLiteral("*.jpg")}, Frame3), "File2",
                  rectTw(120, 2040, 2175, 3990));
    File2->hide();
    // List8 lies exactly over List1. Option3 and Option4 choose which of the two is shown.
    List8 = place(new ChoiceList(Frame3), "List8", rectTw(120, 2040, 2145, 3960));
    List8->hide();

    Label3 = label(Frame3, "Label3", rectTw(240, 6180, 615, 255), QString());
    Combo2 = place(new QComboBox(Frame3), "Combo2", rectTw(840, 6120, 1455, 315));
    for (std::string_view choice : kFilterChoicesInitial)
        Combo2->addItem(qs(choice));
    // Index -1 leaves no choice shown. Combo2_Click treats any text the box does not show as the
    // first choice.
    Combo2->setCurrentIndex(-1);

    Option3 = place(new QRadioButton(Frame3), "Option3", rectTw(120, 6480, 810, 255));
    Option4 = place(new QRadioButton(Frame3), "Option4", rectTw(1080, 6480, 1290, 255));
    // The group makes the two views exclusive. Option4 stays disabled until a Visible filter walk
    // enables it.
    auto* viewGroup = new QButtonGroup(this);
    viewGroup->addButton(Option3);
    viewGroup->addButton(Option4);
    Option3->setChecked(true);
    Option4->setEnabled(false);

    // The paths are set only after every browser control exists.
    for (DriveList* drive : {Drive1, Drive2})
        drive->followFolder(startFolder);
    Dir1->setPath(startFolder);
    Dir2->setPath(startFolder);
    File1->setPath(startFolder);
    File2->setPath(startFolder);
}

void Form1::buildLanguageChoice()
{
    Frame5 = plainFrame(this, "Frame5", rectTw(0, 7560, 2415, 600));
    Option2 = place(new QRadioButton(QStringLiteral("English"), Frame5), "Option2", rectTw(120, 240, 855, 255));
    Option1 = place(new QRadioButton(QStringLiteral("Polski"), Frame5), "Option1", rectTw(1080, 240, 735, 255));
    // No language button is checked here.
    auto* languageGroup = new QButtonGroup(this);
    languageGroup->addButton(Option2);
    languageGroup->addButton(Option1);
}

void Form1::buildDetails()
{
    Frame1 = place(new QGroupBox(QStringLiteral("Map Info"), this), "Frame1", rectTw(2380, 840, 5415, 1725));

    Label1 = label(Frame1, "Label1", rectTw(120, 270, 495, 255), QString());
    Combo1 = place(new QComboBox(Frame1), "Combo1", rectTw(1320, 240, 2775, 315));
    Label14 = label(Frame1, "Label14", rectTw(4340, 0, 735, 195), QString(), Qt::AlignHCenter | Qt::AlignTop);
    setSizedToText(Label14);
    Image3_0 = visibilityMark(Frame1, "Image3_0", rectTw(4320, 240, 345, 345));
    Image3_1 = visibilityMark(Frame1, "Image3_1", rectTw(4800, 240, 345, 345));

    // The tristate box starts, and is always kept by Check2_Click, in its middle state.
    Check2 = place(new QCheckBox(Frame1), "Check2", rectTw(120, 600, 1215, 255));
    Check2->setTristate(true);
    Check2->setCheckState(Qt::PartiallyChecked);
    Text3 = place(new QLineEdit(Frame1), "Text3", rectTw(1320, 600, 2775, 285));
    Text3->setCursor(Qt::IBeamCursor);
    Command7 = pictureButton(Frame1, "Command7", rectTw(4440, 690, 615, 380), Picture::Paste);
    Command7->setEnabled(false);

    Check1 = place(new QCheckBox(Frame1), "Check1", rectTw(120, 960, 1170, 255));
    Text5 = place(new QLineEdit(Frame1), "Text5", rectTw(1320, 960, 2775, 285));
    // Text5 stays read-only, and it is disabled until Check1 is ticked.
    Text5->setReadOnly(true);
    Text5->setEnabled(false);
    {
        // Giving the base the button colour in every colour group makes the field look inert,
        // whether or not it has focus or is enabled.
        QPalette palette = Text5->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Button));
        Text5->setPalette(palette);
    }

    Label4 = label(Frame1, "Label4", rectTw(120, 1365, 735, 255), QStringLiteral("Frag limit"));
    Text4 = place(new QLineEdit(Frame1), "Text4", rectTw(1320, 1320, 615, 285));
    Text4->setCursor(Qt::IBeamCursor);
    Label11 = label(Frame1, "Label11", rectTw(3360, 1365, 990, 195), QString(), Qt::AlignRight | Qt::AlignTop);
    setSizedToText(Label11);
    Text1 = place(new QLineEdit(Frame1), "Text1", rectTw(4440, 1320, 615, 285));
    Text1->setReadOnly(true);
    Text1->setAlignment(Qt::AlignCenter);

    // The arrow from the in-map name up to the long name, with a stub to the paste button.
    const struct {
        int x1, y1, x2, y2;
    } arrow[] = {
        {4080, 1010, 4320, 1010}, {4320, 1010, 4320, 720}, {4080, 720, 4330, 720},
        {4080, 725, 4220, 645},   {4080, 720, 4220, 800},  {4320, 860, 4560, 860},
    };
    // The lines are named ArrowLine1 to ArrowLine6 in array order. lower keeps each one beneath
    // the frame's controls.
    int number = 1;
    for (const auto& line : arrow) {
        auto* shape = new LineShape(pointTw(line.x1, line.y1), pointTw(line.x2, line.y2), 1, Frame1);
        shape->setObjectName(QStringLiteral("ArrowLine%1").arg(number++));
        shape->lower();
    }
}

void Form1::buildPicturePanel()
{
    Frame2 = place(new QGroupBox(this), "Frame2", rectTw(2390, 3710, 5415, 4455));

    // Image1 has the same twip size as Picture1, so the default picture fills it without
    // distortion.
    Image1 = place(new ClickableLabel(Frame2), "Image1", rectTw(105, 240, 5185, 4095));
    Image1->setScaledContents(true);
    Image1->setFrameShape(QFrame::Box);
    Image1->setFrameShadow(QFrame::Plain);
    Image1->setCursor(Qt::WhatsThisCursor);

    // Both notices share the bold red font and start hidden until there is something to warn
    // about.
    const QFont warningFont = namedFont("Arial", 9, true);
    Label15 = label(Frame2, "Label15", rectTw(2010, 0, 1425, 225), QString(), Qt::AlignHCenter | Qt::AlignTop);
    Label15->setFont(warningFont);
    setTextColour(Label15, kWarningRed);
    setSizedToText(Label15);
    Label15->hide();
    Label13 = label(Frame2, "Label13", rectTw(4680, 0, 375, 225), QStringLiteral("TGA"), Qt::AlignRight | Qt::AlignTop);
    Label13->setFont(warningFont);
    setTextColour(Label13, kWarningRed);
    setSizedToText(Label13);
    Label13->hide();
}

void Form1::buildTypesAndBots()
{
    Frame7 = plainFrame(this, "Frame7", rectTw(7760, -100, 1815, 8260));
    List3 = checkList(Frame7, "List3", rectTw(120, 180, 1575, 1110));
    for (const GameType& type : kGameTypes)
        addCheckItem(List3, type.caption);
    // The roster is already in the list's sorted order: item k is roster bot k.
    List2 = checkList(Frame7, "List2", rectTw(120, 1360, 1575, 6780));
    for (std::string_view bot : kBotRoster)
        addCheckItem(List2, bot);
}

void Form1::buildTitle()
{
    // Label2 is centred on the same span as Line1 below it, from 2640 to 7560 twips.
    Label2 = label(this, "Label2", rectTw(2595, 2640, 5055, 660), QStringLiteral("Korvelin v1.6"),
                   Qt::AlignHCenter | Qt::AlignTop);
    Label2->setFont(namedFont("Arial Black", 24, false, true));
    setTextColour(Label2, kDarkBlue);
    setSizedToText(Label2);

    Label8 = label(this, "Label8", rectTw(7200, 2980, 255, 195), QStringLiteral("SV"));
    Label8->setFont(namedFont("MS Sans Serif", 8.25, true));
    setTextColour(Label8, kDarkBlue);
    setSizedToText(Label8);

    // This is a 3 pixel line under the title, across the picture panel's width.
    auto* line1 = new LineShape(pointTw(2640, 3240), pointTw(7560, 3240), 3, this);
    line1->setObjectName(QStringLiteral("Line1"));

    Label18 = label(this, "Label18", rectTw(3075, 3360, 1500, 255), QString(), Qt::AlignRight | Qt::AlignTop);
    // Its right edge holds; a longer text than the design's font gives grows to the left.
    setSizedToText(Label18);
    Label16 = label(this, "Label16", rectTw(4800, 3360, 2535, 255), QStringLiteral("Brennvik Quake 3 Unofficial Page"));
}

void Form1::applyInitialTexts()
{
    // The Polish texts go first. The exception rows are applied after them, so they override any
    // control listed in both.
    for (const SwitchedText& row : kSwitchedTexts)
        applySwitchedText(row.control, row.property, row.text(Language::Polish));
    for (const InitialText& row : kInitialTextExceptions)
        applySwitchedText(row.control, row.property, qs(row.text));
    // This runs last so it measures the labels with their final texts and sizes.
    keepPictureNoticesApart();
}

void Form1::keepPictureNoticesApart()
{
    // The arenas notice stays centred unless it would run into the kind
    // label at its longest; then it ends just left of it.
    const int kindRight = Label13->x() + Label13->width();
    // The widest text the kind label can show is measured, plus its margins on both sides and 2
    // pixels more.
    const int widestKind = Label13->fontMetrics().horizontalAdvance(QStringLiteral(" Compres TGA !"))
        + 2 * Label13->margin() + 2;
    // For example, with a right edge of 350, a widest kind of 90 and px(60) of 4, the limit is
    // 256. A notice spanning 200 to 300 then moves so it spans 156 to 256.
    const int limit = kindRight - widestKind - px(60);
    // The clamp to 0 keeps the notice from leaving the panel's left edge when it is wider than the
    // limit allows.
    if (Label15->x() + Label15->width() > limit)
        Label15->move(std::max(0, limit - Label15->width()), Label15->y());
}

// This has to run after buildControls, because it connects the pointers that buildControls
// creates.
void Form1::wireHandlers()
{
    connect(Command3, &QToolButton::clicked, this, &Form1::Command3_Click);
    connect(Command5, &QToolButton::clicked, this, &Form1::Command5_Click);
    connect(CommandDoctor, &QToolButton::clicked, this, &Form1::CommandDoctor_Click);
    connect(Command1, &QToolButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QToolButton::clicked, this, &Form1::Command2_Click);
    connect(Command4, &QToolButton::clicked, this, &Form1::Command4_Click);
    connect(Command6, &QToolButton::clicked, this, &Form1::Command6_Click);
    connect(Command9, &QToolButton::clicked, this, &Form1::Command9_Click);
    connect(Command10, &QToolButton::clicked, this, &Form1::Command10_Click);
    connect(Command11, &QToolButton::clicked, this, &Form1::Command11_Click);
    connect(Command7, &QToolButton::clicked, this, &Form1::Command7_Click);

    connect(Drive1, &DriveList::driveChanged, this, &Form1::Drive1_Change);
    connect(Dir1, &FolderList::pathChanged, this, &Form1::Dir1_Change);
    connect(File1, &FileList::pathChanged, this, &Form1::File1_PathChange);

    connect(Drive2, &DriveList::driveChanged, this, &Form1::Drive2_Change);
    connect(Dir2, &FolderList::pathChanged, this, &Form1::Dir2_Change);
    // The folder opened again is read again: files saved there since show up.
    connect(Dir2, &FolderList::reentered, this, &Form1::Dir2_Change);
    // A click on a file, also on the one already selected, shows it; a
    // selection lost (a new folder) takes OK away.
    connect(File2, &ChoiceList::userChoseRow, this, [this](int) { File2_Click(); });
    connect(File2, &QListWidget::itemSelectionChanged, this, &Form1::updateOkButton);
    connect(Image1, &ClickableLabel::doubleClicked, this, &Form1::Image1_DblClick);

    // These clicks go through m_chains, the same object whose select calls the browser code uses
    // to choose items itself.
    m_chains.onClick(List1, [this] { List1_Click(); });
    m_chains.onClick(List8, [this] { List8_Click(); });
    m_chains.onClick(Combo1, [this] { Combo1_Click(); });
    m_chains.onClick(Combo2, [this] { Combo2_Click(); });
    m_chains.onClick(Option1, [this] { Option1_Click(); });
    m_chains.onClick(Option2, [this] { Option2_Click(); });
    m_chains.onClick(Option3, [this] { Option3_Click(); });
    m_chains.onClick(Option4, [this] { Option4_Click(); });

    // Only the user's own marks arrive here: the program sets its marks quietly.
    connect(List2, &QListWidget::itemChanged, this, &Form1::List2_Click);
    connect(List3, &QListWidget::itemChanged, this, &Form1::List3_Click);

    connect(Check1, &QCheckBox::clicked, this, &Form1::Check1_Click);
    connect(Check2, &QCheckBox::clicked, this, &Form1::Check2_Click);

    // These two calls route Text3 and Text4 focus-outs to eventFilter, which applies each box's
    // pending edit.
    Text3->installEventFilter(this);
    Text4->installEventFilter(this);
}

} // namespace korvelin::ui
