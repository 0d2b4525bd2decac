// korvelin: the window.

#include "archive/ProgramFolder.h"
#include "ui/Form1.h"
#include "ui/QtDialogs.h"
#include "ui/UrlOpener.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvelin"));

    using namespace korvelin;
    ui::QtDialogs dialogs;
    ui::DesktopUrlOpener urls;

    ui::Form1Options options;
    // A folder given as the first argument replaces the default game folder.
    const QStringList arguments = QApplication::arguments();
    options.defaultGameFolder = arguments.size() > 1 ? arguments.at(1) : defaultGameFolder();

    ui::Form1 window(ProgramFolder::ofRunningProgram(), dialogs, urls, options);
    dialogs.setOwner(&window);
    if (window.Form_Load() == ui::StartupOutcome::EndProgram)
        return 1;
    window.show();
    return app.exec();
}
