/*
 * Converts paths both ways through QFileInfo, which leaves the file system's encoding to Qt.
 */
#include "ui/QtPaths.h"

#include <QFileInfo>

namespace korvelin {

QString qtPath(const std::filesystem::path& path)
{
    return QFileInfo(path).filePath();
}

std::filesystem::path fsPath(const QString& path)
{
    return QFileInfo(path).filesystemFilePath();
}

} // namespace korvelin
