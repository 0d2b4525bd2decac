#include "launch/GameExecutable.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace korvelin {

namespace {

// A path made absolute and resolved as the system resolves it, ".." after a
// symbolic link included; cleaned by its text alone when it does not exist.
QString resolvedPath(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir(path).absolutePath() : canonical;
}

QString folderAbove(const std::string& archiveFolder)
{
    const QString folder = archiveFolder.empty() ? QStringLiteral(".") : QString::fromStdString(archiveFolder);
    return resolvedPath(folder + QStringLiteral("/.."));
}

bool isExecutableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

bool isPlayersOwnGameFolder(const std::string& archiveFolder, const std::string& homeFolder)
{
    if (homeFolder.empty())
        return false;
    const QString own = QString::fromStdString(homeFolder) + QStringLiteral("/.q3a/baseq3");
    return resolvedPath(QString::fromStdString(archiveFolder)) == resolvedPath(own);
}

std::string nativeUtf8(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdString();
}

} // namespace

LaunchEnvironment LaunchEnvironment::ofThisProcess()
{
    LaunchEnvironment environment;
    environment.homeFolder = QDir::homePath().toStdString();
    environment.searchPath =
        QProcessEnvironment::systemEnvironment().value(QStringLiteral("PATH")).toStdString();
#ifdef Q_OS_WIN
    environment.windowsNames = true;
#endif
    return environment;
}

std::string gameFolderOf(const std::string& archiveFolder)
{
    return nativeUtf8(folderAbove(archiveFolder));
}

std::optional<std::string> findGameExecutable(const std::string& archiveFolder,
                                              const LaunchEnvironment& environment)
{
    const QDir above(folderAbove(archiveFolder));

    if (environment.windowsNames) {
        const QString path = above.filePath(QStringLiteral("quake3.exe"));
        if (QFileInfo(path).isFile())
            return nativeUtf8(path);
        return std::nullopt;
    }

    static const char* const besideNames[] = {"ioquake3", "ioquake3.x86_64", "quake3",
                                              "quake3.x86_64", "quake3.x86"};
    for (const char* name : besideNames) {
        const QString path = above.filePath(QString::fromLatin1(name));
        if (isExecutableFile(path))
            return nativeUtf8(path);
    }

    if (!isPlayersOwnGameFolder(archiveFolder, environment.homeFolder))
        return std::nullopt;

    // Empty and relative entries of PATH are skipped: they name the current
    // folder, which is no place to take a program from.
    const QStringList folders =
        QString::fromStdString(environment.searchPath).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    static const char* const pathNames[] = {"ioquake3", "quake3"};
    for (const char* name : pathNames) {
        for (const QString& folder : folders) {
            if (QDir::isRelativePath(folder))
                continue;
            const QString path = QDir(folder).filePath(QString::fromLatin1(name));
            if (isExecutableFile(path))
                return nativeUtf8(path);
        }
    }
    return std::nullopt;
}

} // namespace korvelin
