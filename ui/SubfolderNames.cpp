#include "ui/SubfolderNames.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#ifdef Q_OS_UNIX
#include "files/ListedKind.h"

#include <dirent.h>
#endif

namespace korvelin::ui {

#ifdef Q_OS_UNIX

// Reads the entries straight from readdir, skipping "." and "..", and asks listedKind, given the
// open directory's descriptor, whether each entry is a folder.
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
        if (listedKind(dirfd(dir), *entry).folder)
            names << QFile::decodeName(entry->d_name);
    }
    closedir(dir);
    // stable_sort keeps readdir's order for names equal apart from case: "Maps" and "maps" stay in
    // the order the folder gave them.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

#else

// QDir lists the subfolders here, with the flags the header names.
QStringList subfolderNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

#endif

} // namespace korvelin::ui
