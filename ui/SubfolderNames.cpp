#include "ui/SubfolderNames.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace korvelin::ui {

#ifdef Q_OS_UNIX

namespace {

// The entry's type as the folder tells it, or, for a link or a file system
// that does not tell, as the entry it leads to is.
bool isFolder(int folderHandle, const dirent& entry)
{
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    struct stat status {};
    return fstatat(folderHandle, entry.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

QStringList subfolderNames(const QString& folder)
{
    DIR* dir = opendir(QFile::encodeName(folder).constData());
    if (dir == nullptr)
        return {};
    QStringList names;
    while (const dirent* entry = readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        if (isFolder(dirfd(dir), *entry))
            names << QFile::decodeName(entry->d_name);
    }
    closedir(dir);
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

#else

QStringList subfolderNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

#endif

} // namespace korvelin::ui
