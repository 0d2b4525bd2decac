// Startup, size limits, exit and the About button.

#include "ui/MainWindow.h"

#include "archive/ArchiveLoader.h"
#include "archive/SettingsFile.h"
#include "ui/BrowserLists.h"
#include "ui/ChoiceList.h"
#include "ui/Dialogs.h"
#include "ui/DoctorWindow.h"
#include "ui/GamesWindow.h"
#include "ui/AboutWindow.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WorkFolderHooks.h"

#include <QCloseEvent>
#include <QApplication>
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

MainWindow::MainWindow(ProgramFolder programFolder, Dialogs& dialogs, UrlOpener& urls, ProcessStarter& starter,
             MainWindowOptions options)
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

MainWindow::~MainWindow() = default;

QRect MainWindow::screenGeometry() const
{
    if (m_options.screenGeometry)
        return m_options.screenGeometry();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->geometry();
    return QRect(0, 0, px(kDesignOuterWidthTw), px(kDesignOuterHeightTw));
}

QSize MainWindow::frameExtra() const
{
    // Before the window is shown, or on a platform without frames, the
    // design's frame stands in for the real one.
    const QSize extra = frameGeometry().size() - geometry().size();
    if (extra.width() > 0 || extra.height() > 0)
        return extra;
    return QSize(px(kDesignFrameWidthTw), px(kDesignFrameHeightTw));
}

void MainWindow::placeWindow()
{
    const QRect screen = screenGeometry();
    const QSize outer = size() + frameExtra();
    const int left = (screen.width() - outer.width()) / 2;
    const int top = (screen.height() - outer.height()) / 2 - px(kAboveCentreTw);
    move(screen.x() + left, screen.y() + top);
}

StartupOutcome MainWindow::start()
{
    // Centred across, 210 twips above the centre.
    placeWindow();
    // Every path is made absolute against the program folder, so the
    // process's current folder is left alone.
    setCursor(Qt::ArrowCursor);
    m_archiveList->clear();
    // The settings file, made when missing, names the language.
    const SettingsFile settings(m_programFolder.settingsFile());
    settings.createIfMissing();
    switch (settings.read()) {
    case Language::Polish:
        m_chains.select(m_polishOption);
        break;
    case Language::English:
        m_chains.select(m_englishOption);
        break;
    case Language::None:
        break;
    }
    m_session.setNamedInstall(settings.readGame().install);
    // A screen lower than the window ends the program, in the language just chosen.
    const int outerHeight = (size() + frameExtra()).height();
    if (outerHeight > screenGeometry().height()) {
        m_dialogs.tell(screenTooSmallMessage(language()));
        return StartupOutcome::EndProgram;
    }
    // From here on a step that fails is passed over. A change of folder
    // runs onArchiveFolderChanged, which fills the list; when the game
    // folder is the folder already shown, the list is filled here, once.
    const QString shownFolder = m_archiveFileList->path();
    m_archiveFolderList->setPath(m_options.defaultGameFolder);
    if (m_archiveFileList->path() == shownFolder)
        fillArchiveList();
    showDefaultPicture();
    if (m_options.workFolder != nullptr)
        m_options.workFolder->prepare();
    return StartupOutcome::ShowWindow;
}

void MainWindow::keepSizeWithinLimits()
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

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    keepSizeWithinLimits();
}

void MainWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Restoring from the task bar is a change of size as well.
    if (event->type() == QEvent::WindowStateChange)
        keepSizeWithinLimits();
}

void MainWindow::onExitClicked()
{
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Nothing may run inside a load, a walk or a save: the window closes
    // when the work has ended.
    if (m_session.holdClose()) {
        event->ignore();
        return;
    }
    // Edits not yet saved are offered a save; Yes (saved) and No close the
    // window, Cancel keeps it open with the edits. A session that ends
    // gives no time to ask.
    if (!m_session.closed() && !qApp->isSavingSession() && offerToSaveEdits() == EditsOutcome::Kept) {
        event->ignore();
        return;
    }
    cleanUpOnClose();
    event->accept();
}

void MainWindow::cleanUpOnClose()
{
    if (!m_session.beginClosing())
        return;
    // An edit still in its box goes into the table first, as on any way out.
    applyPendingEdits();
    if (m_options.workFolder != nullptr)
        m_options.workFolder->empty();
    if (m_about != nullptr)
        m_about->close();
    if (m_doctor != nullptr)
        m_doctor->close();
    if (m_games != nullptr)
        m_games->close();
}

void MainWindow::onAboutClicked()
{
    setEnabled(false);
    if (m_about == nullptr) {
        m_about = std::make_unique<AboutWindow>(m_programFolder, m_urls, m_dialogs);
        connect(m_about.get(), &AboutWindow::closed, this, [this] {
            setEnabled(true);
            activateWindow();
            setFocus(Qt::OtherFocusReason);
        });
    }
    AboutWindow::Opening opening;
    opening.caption = m_aboutCaption;
    opening.description = m_aboutDescription;
    opening.siteIntro = m_siteIntroLabel->text();
    opening.language = language();
    m_about->open(opening);

    showAboveThisWindow(*m_about);
}

void MainWindow::onDoctorClicked()
{
    applyPendingEdits();
    // The picture browser closes as Cancel closes it: the list it covers is
    // the folder the doctor reads.
    if (m_session.pictureBrowserOpen()) {
        closePictureBrowser();
        showKeptPicture();
    }
    setEnabled(false);
    if (m_doctor == nullptr) {
        m_doctor = std::make_unique<DoctorWindow>();
        // Fix may rewrite the loaded archive and the folder is read afresh
        // afterwards: the edits not yet saved are offered a save first, and
        // kept, Fix does not run.
        m_doctor->setBeforeFix([this] {
            switch (offerToSaveEdits()) {
            case EditsOutcome::Saved:
                return BeforeFix::Written;
            case EditsOutcome::Kept:
                return BeforeFix::Stop;
            case EditsOutcome::NoneToAsk:
            case EditsOutcome::Dropped:
                break;
            }
            return BeforeFix::NothingWritten;
        });
        connect(m_doctor.get(), &DoctorWindow::closed, this, [this] {
            setEnabled(true);
            // Packs the doctor mended are read afresh when chosen again.
            if (m_doctor->mendedSomething()) {
                m_archiveFileList->refresh();
                fillArchiveList();
                disableArchiveButtons();
                showNoArchive();
            }
            activateWindow();
            setFocus(Qt::OtherFocusReason);
        });
    }
    // Shown first: it tells its progress while it reads the folder.
    showAboveThisWindow(*m_doctor);
    const std::filesystem::path folder = fsPath(m_archiveFolderList->path());
    m_doctor->open(folder, m_session.installFor(folder), language());
}

void MainWindow::showAboveThisWindow(QWidget& window)
{
    // Centred on the screen, kept above the main window and out of the task bar.
    const QRect screen = screenGeometry();
    window.move(screen.x() + (screen.width() - window.width()) / 2,
                screen.y() + (screen.height() - window.height()) / 2);
    window.winId();
    if (QWindow* own = windowHandle(); own != nullptr && window.windowHandle() != nullptr)
        window.windowHandle()->setTransientParent(own);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace korvelin::ui
