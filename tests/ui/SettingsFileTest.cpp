/*
 * Checks how the settings bytes are read as a language, how a SettingsFile creates, rewrites and
 * reads its one value, and where a ProgramFolder finds help files and puts the settings file. The
 * value table pins which first lines count as Polish or English and which fall back to None. The
 * SettingsFile test runs create, write, read, then create and write again over existing content,
 * to show that creating never replaces a file and that a refused write leaves it alone. The
 * ProgramFolder tests build a temporary prefix with a bin folder and make files appear beside the
 * program or under share/korvelin, or make the program folder read-only while XDG_DATA_HOME points
 * into a temporary folder.
 */
#include "archive/ProgramFolder.h"
#include "archive/SettingsFile.h"
#include "ui/QtPaths.h"

#include "UiTestSupport.h"

#include <QStandardPaths>

#include <unistd.h>

namespace korvelin {
namespace {

using ui::testing::readFile;
using ui::testing::writeFile;

// Leading spaces, a plus sign and leading zeros are accepted, and text after a space or comma is
// ignored; digits running straight into a letter or dot, a number out of range, an overflowing
// number or a blank first line all give None, even when a later line holds a valid value.
TEST(SettingsValue, FirstValueIsReadAsWholeNumber)
{
    const struct {
        const char* bytes;
        Language expected;
    } cases[] = {
        {"1\r\n", Language::Polish},
        {"2\r\n", Language::English},
        {"2", Language::English},
        {"  2 trailing words\r\n", Language::English},
        {"1,2\r\n", Language::Polish},
        {"2\n", Language::English},
        {"02\r\n", Language::English},
        {"+1\r\n", Language::Polish},
        {"7\r\n", Language::None},
        {"0\r\n", Language::None},
        {"-1\r\n", Language::None},
        {"Polski\r\n", Language::None},
        {"1x\r\n", Language::None},
        {"1.5\r\n", Language::None},
        {"99999999999999999999999\r\n", Language::None},
        {"\r\n2\r\n", Language::None},
        {"", Language::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(languageOfSettings(c.bytes), c.expected) << '"' << c.bytes << '"';
}

TEST(SettingsFile, CreatesOneWritesWholeAndNeverOverwritesOnCreate)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Korvelin.ini"));
    const SettingsFile settings(fsPath(path));

    EXPECT_FALSE(settings.exists());
    // Reading a file that is not there gives None rather than an error.
    EXPECT_EQ(settings.read(), Language::None);
    ASSERT_TRUE(settings.createIfMissing());
    // A new file gets Polish, written with a CRLF ending.
    EXPECT_EQ(readFile(path), QByteArray("1\r\n"));

    // The write replaces the whole file, not just its first line.
    ASSERT_TRUE(settings.write(Language::English));
    EXPECT_EQ(readFile(path), QByteArray("2\r\n"));
    EXPECT_EQ(settings.read(), Language::English);

    writeFile(path, "7 keep me\r\n");
    // An unknown value with trailing text is already present, so creating succeeds without
    // touching it.
    ASSERT_TRUE(settings.createIfMissing());
    EXPECT_EQ(readFile(path), QByteArray("7 keep me\r\n"));
    // None has no value to write, so write returns false and the file keeps its bytes.
    EXPECT_FALSE(settings.write(Language::None));
    EXPECT_EQ(readFile(path), QByteArray("7 keep me\r\n"));
}

TEST(ProgramFolder, HelpFilesBesideTheProgramComeFirstThenTheInstallsDataFolder)
{
    QTemporaryDir prefix;
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    // The program folder is <prefix>/bin, so the install's data folder is <prefix>/share/korvelin.
    const ProgramFolder folder(fsPath(bin));

    EXPECT_FALSE(folder.helpFile("Korvelina.inf").has_value());

    writeFile(prefix.filePath(QStringLiteral("share/korvelin/Korvelina.inf")), "installed\r\n");
    ASSERT_TRUE(folder.helpFile("Korvelina.inf").has_value());
    EXPECT_EQ(qtPath(*folder.helpFile("Korvelina.inf")), prefix.filePath(QStringLiteral("share/korvelin/Korvelina.inf")));

    writeFile(bin + QStringLiteral("/Korvelina.inf"), "beside\r\n");
    // Once both copies exist, the one beside the program wins.
    EXPECT_EQ(qtPath(*folder.helpFile("Korvelina.inf")), bin + QStringLiteral("/Korvelina.inf"));

    // A folder of that name is no help file.
    QDir().mkpath(bin + QStringLiteral("/Korvelinp.inf"));
    EXPECT_FALSE(folder.helpFile("Korvelinp.inf").has_value());
}

TEST(ProgramFolder, SettingsLiveBesideAWritableProgramElseInTheUsersDataFolder)
{
    QTemporaryDir program;
    const ProgramFolder writable(fsPath(program.path()));
    EXPECT_EQ(qtPath(writable.settingsFile()), program.filePath(QStringLiteral("Korvelin.ini")));

    // Removing the write permission would not stop the superuser, so the fallback cannot be
    // reached.
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser may write any folder";
    QTemporaryDir dataHome;
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    // QStandardPaths takes the user's data folder from XDG_DATA_HOME, so the fallback lands inside
    // a temporary folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::ExeOwner);
    const QString settings = qtPath(writable.settingsFile());
    // The permission and the variable are put back before any check, so the temporary folder can
    // still be removed and later tests see the old environment.
    QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_DATA_HOME", oldDataHome);

    // Only the data folder prefix and the file name are checked, leaving the subfolder between
    // them free.
    EXPECT_TRUE(settings.startsWith(dataHome.path() + QLatin1Char('/'))) << settings.toStdString();
    EXPECT_TRUE(settings.endsWith(QStringLiteral("/Korvelin.ini")));
}

} // namespace
} // namespace korvelin
