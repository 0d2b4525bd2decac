// korvelin: the window.

#include "archive/ProgramFolder.h"
#include "archive/SettingsFile.h"
#include "launch/ProcessStarter.h"
#include "ui/Fonts.h"
#include "ui/MainWindow.h"
#include "ui/Messages.h"
#include "ui/QtDialogs.h"
#include "ui/QtPaths.h"
#include "ui/TemporaryWorkFolder.h"
#include "ui/UrlOpener.h"

#include <QApplication>
#include <QStringList>

#include <cstdlib>

int main(int argc, char** argv)
{
    // One read of the time zone, not one per archive entry (see korvelin-cli).
    setenv("TZ", ":/etc/localtime", 0);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvelin"));
    // Wayland matches a window to its desktop entry by this id.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.korvelin"));

    using namespace korvelin;
    ui::QtDialogs dialogs;
    const ProgramFolder programFolder = ProgramFolder::ofRunningProgram();
    // The windows' layout was measured with these faces; without one it
    // would take whatever the machine has, so the program names the file it
    // cannot use and ends.
    if (const auto problem = ui::useDesignFonts(ui::fontFolder())) {
        dialogs.tell(ui::fontFileMessage(SettingsFile(programFolder.settingsFile()).read(), *problem));
        return 1;
    }
    ui::DesktopUrlOpener urls;
    SystemProcessStarter starter;
    // The private work folder: made by startup, emptied by every load and at
    // exit, removed with everything in it when main returns.
    ui::TemporaryWorkFolder workFolder;

    ui::MainWindowOptions options;
    // A folder given as the first argument replaces the default game folder.
    const QStringList arguments = QApplication::arguments();
    options.defaultGameFolder = arguments.size() > 1
        ? arguments.at(1)
        : qtPath(defaultGameFolder(SettingsFile(programFolder.settingsFile()).readGame().gameId));
    options.workFolder = &workFolder;

    ui::MainWindow window(programFolder, dialogs, urls, starter, options);
    dialogs.setOwner(&window);
    if (window.start() == ui::StartupOutcome::EndProgram)
        return 1;
    window.show();
    return app.exec();
}
