// Startup, size limits, exit and the About button.

#include "ui/Form1.h"

#include "archive/ArchiveLoader.h"
#include "archive/SettingsFile.h"
#include "ui/BrowserLists.h"
#include "ui/ChoiceList.h"
#include "ui/Dialogs.h"
#include "ui/DoctorWindow.h"
#include "ui/Form2.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WorkFolderHooks.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWindow>

namespace korvelin::ui {

namespace {
// Frame and caption of the window at design: outer size less client area.
constexpr int kDesignFrameWidthTw = 9690 - 9570;
constexpr int kDesignFrameHeightTw = 8565 - 8160;
constexpr int kMinimumOuterWidthTw = 2400;
constexpr int kMinimumOuterHeightTw = 360;
constexpr int kAboveCentreTw = 210;
} // namespace

Form1::Form1(ProgramFolder programFolder, Dialogs& dialogs, UrlOpener& urls, ProcessStarter& starter,
             Form1Options options)
    : QWidget(nullptr)
    , m_programFolder(std::move(programFolder))
    , m_dialogs(dialogs)
    , m_urls(urls)
    , m_starter(starter)
    , m_options(std::move(options))
{
    buildControls();
    wireHandlers();
}

Form1::~Form1() = default;

QRect Form1::screenGeometry() const
{
    if (m_options.screenGeometry)
        return m_options.screenGeometry();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->geometry();
    return QRect(0, 0, px(kDesignOuterWidthTw), px(kDesignOuterHeightTw));
}

QSize Form1::frameExtra() const
{
    // Before the window is shown, or on a platform without frames, the
    // design's frame stands in for the real one.
    const QSize extra = frameGeometry().size() - geometry().size();
    if (extra.width() > 0 || extra.height() > 0)
        return extra;
    return QSize(px(kDesignFrameWidthTw), px(kDesignFrameHeightTw));
}

void Form1::placeWindow()
{
    const QRect screen = screenGeometry();
    const QSize outer = size() + frameExtra();
    const int left = (screen.width() - outer.width()) / 2;
    const int top = (screen.height() - outer.height()) / 2 - px(kAboveCentreTw);
    move(screen.x() + left, screen.y() + top);
}

StartupOutcome Form1::Form_Load()
{
    // 1. Centred across, 210 twips above the centre.
    placeWindow();
    // 2. The program folder: every path is made absolute against it, so the
    //    process's current folder is left alone.
    // 3. The pointer.
    setCursor(Qt::ArrowCursor);
    // 4.
    List1->clear();
    // 5. and 6. The settings file and the language it names.
    const SettingsFile settings(m_programFolder.settingsFile());
    settings.createIfMissing();
    switch (settings.read()) {
    case Language::Polish:
        m_chains.select(Option1);
        break;
    case Language::English:
        m_chains.select(Option2);
        break;
    case Language::None:
        break;
    }
    // 7. The screen test.
    const int outerHeight = (size() + frameExtra()).height();
    if (outerHeight > screenGeometry().height()) {
        m_dialogs.tell(screenTooSmallMessage(language()));
        return StartupOutcome::EndProgram;
    }
    // 8. From here on a step that fails is passed over.
    // 9. The default game folder; a change of folder runs Dir1_Change.
    Dir1->setPath(m_options.defaultGameFolder);
    // 10.
    File1_PathChange();
    // 11.
    showDefaultPicture();
    // 12.
    if (m_options.workFolder != nullptr)
        m_options.workFolder->prepare();
    return StartupOutcome::ShowWindow;
}

void Form1::Form_Resize()
{
    if (isMinimized())
        return;
    const QSize extra = frameExtra();
    const QSize outer = size() + extra;
    const int designWidth = px(kDesignOuterWidthTw);
    const int designHeight = px(kDesignOuterHeightTw);
    QSize wanted = outer;
    if (outer.width() < px(kMinimumOuterWidthTw) || outer.width() > designWidth)
        wanted.setWidth(designWidth);
    if (outer.height() < px(kMinimumOuterHeightTw) || outer.height() > designHeight)
        wanted.setHeight(designHeight);
    if (wanted != outer)
        resize(wanted - extra);
}

void Form1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void Form1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Restoring from the task bar is a change of size as well.
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void Form1::Command3_Click()
{
    close();
}

void Form1::closeEvent(QCloseEvent* event)
{
    // Nothing may run inside a load, a walk or a save: the window closes
    // when the work has ended.
    if (busy()) {
        m_closeWaiting = true;
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void Form1::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    // An edit still in its box goes into the table first, as on any way out.
    applyPendingEdits();
    if (m_options.workFolder != nullptr)
        m_options.workFolder->empty();
    if (m_about != nullptr)
        m_about->close();
    if (m_doctor != nullptr)
        m_doctor->close();
}

void Form1::Command5_Click()
{
    setEnabled(false);
    if (m_about == nullptr) {
        m_about = std::make_unique<Form2>(m_programFolder, m_urls);
        connect(m_about.get(), &Form2::closed, this, [this] {
            setEnabled(true);
            activateWindow();
            setFocus(Qt::OtherFocusReason);
        });
    }
    Form2::Opening opening;
    opening.caption = m_aboutCaption;
    opening.description = m_aboutDescription;
    opening.siteIntro = Label18->text();
    opening.language = language();
    m_about->Form_Load(opening);

    // Centred on the screen, kept above the main window and out of the task bar.
    const QRect screen = screenGeometry();
    m_about->move(screen.x() + (screen.width() - m_about->width()) / 2,
                  screen.y() + (screen.height() - m_about->height()) / 2);
    m_about->winId();
    if (QWindow* own = windowHandle(); own != nullptr && m_about->windowHandle() != nullptr)
        m_about->windowHandle()->setTransientParent(own);
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void Form1::CommandDoctor_Click()
{
    applyPendingEdits();
    // The picture browser closes as Cancel closes it: the list it covers is
    // the folder the doctor reads.
    if (m_browserOpen) {
        closePictureBrowser();
        showKeptPicture();
    }
    setEnabled(false);
    if (m_doctor == nullptr) {
        m_doctor = std::make_unique<DoctorWindow>();
        connect(m_doctor.get(), &DoctorWindow::closed, this, [this] {
            setEnabled(true);
            // Packs the doctor mended are read afresh when chosen again.
            if (m_doctor->mendedSomething()) {
                File1->refresh();
                File1_PathChange();
                showDefaultPicture();
                disableArchiveButtons();
                resetPanels();
            }
            activateWindow();
            setFocus(Qt::OtherFocusReason);
        });
    }
    m_doctor->open(fsPath(Dir1->path()), language());

    const QRect screen = screenGeometry();
    m_doctor->move(screen.x() + (screen.width() - m_doctor->width()) / 2,
                   screen.y() + (screen.height() - m_doctor->height()) / 2);
    m_doctor->winId();
    if (QWindow* own = windowHandle(); own != nullptr && m_doctor->windowHandle() != nullptr)
        m_doctor->windowHandle()->setTransientParent(own);
    m_doctor->show();
    m_doctor->raise();
    m_doctor->activateWindow();
}

} // namespace korvelin::ui
