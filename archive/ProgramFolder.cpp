#include "archive/ProgramFolder.h"

#include "archive/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <system_error>

namespace korvelin {

namespace {

bool isOrdinaryFile(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

QString qtPath(const std::filesystem::path& path)
{
    return QFileInfo(path).filePath();
}

std::filesystem::path fsPath(const QString& path)
{
    return QFileInfo(path).filesystemFilePath();
}

ProgramFolder::ProgramFolder(std::filesystem::path folder)
    : m_folder(std::move(folder))
{
}

ProgramFolder ProgramFolder::ofRunningProgram()
{
    return ProgramFolder(fsPath(QCoreApplication::applicationDirPath()));
}

std::filesystem::path ProgramFolder::settingsFile() const
{
    const std::filesystem::path besideProgram = m_folder / std::string(kSettingsFileName);
    const QFileInfo file(qtPath(besideProgram));
    if (QFileInfo(qtPath(m_folder)).isWritable() || (file.isFile() && file.isWritable()))
        return besideProgram;

    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (userFolder.isEmpty())
        return besideProgram;
    QDir().mkpath(userFolder);
    return fsPath(userFolder) / std::string(kSettingsFileName);
}

std::optional<std::filesystem::path> ProgramFolder::helpFile(std::string_view name) const
{
    const std::filesystem::path besideProgram = m_folder / std::string(name);
    if (isOrdinaryFile(besideProgram))
        return besideProgram;
    const std::filesystem::path installed =
        m_folder.parent_path() / "share" / "korvelin" / std::string(name);
    if (isOrdinaryFile(installed))
        return installed;
    return std::nullopt;
}

QString defaultGameFolder()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\Program Files\\Quake III Arena\\baseq3");
#else
    return QDir::homePath() + QStringLiteral("/.q3a/baseq3");
#endif
}

} // namespace korvelin
