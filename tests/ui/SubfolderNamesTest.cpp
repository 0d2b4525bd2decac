// The folder list's subfolders are the ones QDir would list, in its order.

#include "ui/SubfolderNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvelin::ui {
namespace {

// One thing to create under a case's folder: its kind, and its name relative to that folder.
struct Entry {
    enum Kind { Folder, File, LinkToFolder, LinkToFile, BrokenLink } kind;
    const char* name;
};

// A named case; the name goes to SCOPED_TRACE, so a failed comparison says which case it came
// from.
struct FolderCase {
    const char* name;
    std::vector<Entry> entries;
};

// Creates one entry under root. A failed ASSERT_TRUE here returns from make only. The failure is
// recorded, but the test goes on with the next entry.
void make(const QString& root, const Entry& entry)
{
    const QString path = root + QLatin1Char('/') + QString::fromUtf8(entry.name);
    switch (entry.kind) {
    case Entry::Folder:
        ASSERT_TRUE(QDir().mkpath(path));
        break;
    case Entry::File: {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        break;
    }
    case Entry::LinkToFolder:
        // Every folder link in a case points at the same hidden ".target-folder". mkpath succeeds
        // when the folder already exists, so several such links work. That target is itself a
        // hidden folder, so the expected listing includes it too.
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/.target-folder")));
        ASSERT_TRUE(QFile::link(root + QStringLiteral("/.target-folder"), path));
        break;
    case Entry::LinkToFile: {
        // Every file link shares ".target-file". Opening it WriteOnly creates it, or empties it if
        // an earlier entry made it.
        QFile target(root + QStringLiteral("/.target-file"));
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        ASSERT_TRUE(QFile::link(target.fileName(), path));
        break;
    }
    case Entry::BrokenLink:
        // "nowhere" is never created, so this link dangles.
        ASSERT_TRUE(QFile::link(root + QStringLiteral("/nowhere"), path));
        break;
    }
}

// The expectation is QDir's own listing of the same folder rather than a fixed list. Sorting,
// hidden names and links therefore follow whatever QDir does on the platform running the test.
TEST(SubfolderNames, AreTheFoldersQDirListsInItsOrder)
{
    const std::vector<FolderCase> cases = {
        {"no entries", {}},
        {"only files", {{Entry::File, "a.pk3"}, {Entry::File, "B.PK3"}, {Entry::File, ".hidden.pk3"}}},
        {"folders among files",
         {{Entry::File, "kvd0001.pk3"}, {Entry::Folder, "baseq3"}, {Entry::File, "kvd0000.pk3"},
          {Entry::Folder, "Downloads"}, {Entry::Folder, "a.pk3"}}},
        {"hidden folders", {{Entry::Folder, ".q3a"}, {Entry::Folder, "..dots"}, {Entry::Folder, "visible"}}},
        {"names equal without regard to case",
         {{Entry::Folder, "maps"}, {Entry::Folder, "MAPS"}, {Entry::Folder, "Maps"}, {Entry::Folder, "mapS2"}}},
        {"letters beyond ASCII",
         {{Entry::Folder, "Żółw"}, {Entry::Folder, "ąa"}, {Entry::Folder, "Ąb"}, {Entry::Folder, "zz"},
          {Entry::Folder, "Éclair"}, {Entry::Folder, "eclair"}, {Entry::Folder, "карты"}, {Entry::Folder, "_x"},
          {Entry::Folder, "1st"}, {Entry::Folder, "[tag]"}, {Entry::Folder, "~old"}}},
        {"links", {{Entry::LinkToFolder, "linked folder"}, {Entry::LinkToFile, "linked file"},
                   {Entry::BrokenLink, "broken"}, {Entry::Folder, "plain"}}},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh temporary folder for each case, removed at the end of each pass, so no case sees
        // another case's entries.
        QTemporaryDir root;
        for (const Entry& entry : c.entries)
            make(root.path(), entry);
        // NoDotAndDotDot drops "." and "..". Hidden keeps names such as ".q3a" and "..dots". Name
        // with IgnoreCase sorts without regard to case. No NoSymLinks flag is given, so QDir alone
        // decides which links count as folders.
        const QStringList expected = QDir(root.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                                                 QDir::Name | QDir::IgnoreCase);
        EXPECT_EQ(subfolderNames(root.path()), expected);
    }
}

// Two paths that cannot be listed: one never created, and one that names a plain file.
TEST(SubfolderNames, AFolderThatCannotBeReadHasNone)
{
    QTemporaryDir root;
    // "missing" is never created under root.
    EXPECT_TRUE(subfolderNames(root.path() + QStringLiteral("/missing")).isEmpty());
    // The file is created empty, and its path is then passed as if it were a folder.
    QFile file(root.path() + QStringLiteral("/file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(subfolderNames(file.fileName()).isEmpty());
}

} // namespace
} // namespace korvelin::ui
