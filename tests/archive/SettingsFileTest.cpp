// The settings file and the program's folder: where the settings and the
// help files are found, and how the settings are read and written.

#include "archive/ProgramFolder.h"
#include "archive/SettingsFile.h"

#include "archive/zip/ZipFixtures.h"
#include "support/FakeMachine.h"
#include "support/ScopedVariable.h"
#include "support/ArchivePrinters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace korvelin {
namespace {

using test::readBytes;
using test::ScratchFolder;
using test::writeBytes;
namespace fs = std::filesystem;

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
    ScratchFolder folder;
    const fs::path path = folder / "Korvelin.ini";
    const SettingsFile settings(path);

    EXPECT_FALSE(settings.exists());
    EXPECT_EQ(settings.read(), Language::None);
    ASSERT_TRUE(settings.createIfMissing());
    EXPECT_EQ(readBytes(path), "1\r\n");

    ASSERT_TRUE(settings.write(Language::English));
    EXPECT_EQ(readBytes(path), "2\r\n");
    EXPECT_EQ(settings.read(), Language::English);

    writeBytes(path, "7 keep me\r\n");
    ASSERT_TRUE(settings.createIfMissing());
    EXPECT_EQ(readBytes(path), "7 keep me\r\n");
    EXPECT_FALSE(settings.write(Language::None));
    EXPECT_EQ(readBytes(path), "7 keep me\r\n");
}

TEST(SettingsFile, KeepsTheGameBesideTheLanguageAndReadsAnOlderFile)
{
    ScratchFolder folder;
    const fs::path path = folder / "Korvelin.ini";
    const SettingsFile settings(path);

    writeBytes(path, "2\r\n"); // as older versions wrote it
    EXPECT_EQ(settings.readGame(), GameSettings{});
    ASSERT_TRUE(settings.write(GameSettings{"openarena", fs::path("/opt/q3/baseq3")}));
    EXPECT_EQ(readBytes(path), "2\r\ngame=openarena\r\ninstall=/opt/q3/baseq3\r\n");
    // The language read as before, and a change of it keeps the game.
    EXPECT_EQ(settings.read(), Language::English);
    ASSERT_TRUE(settings.write(Language::Polish));
    EXPECT_EQ(settings.readGame(), (GameSettings{"openarena", fs::path("/opt/q3/baseq3")}));
    EXPECT_EQ(settings.read(), Language::Polish);

    // A value that would break the file's lines is refused, the file as it was.
    const std::string before = readBytes(path);
    EXPECT_FALSE(settings.write(GameSettings{"openarena", fs::path("/opt/q3\ninstall=/etc")}));
    EXPECT_EQ(readBytes(path), before);
    // Unknown lines are passed over; an empty value is none.
    EXPECT_EQ(gameSettingsOf("1\r\nwindow=3\r\ngame=\r\ninstall=\n"), GameSettings{});
}

TEST(ProgramFolder, HelpFilesBesideTheProgramComeFirstThenTheInstallsDataFolder)
{
    ScratchFolder prefix;
    const fs::path bin = prefix / "bin";
    fs::create_directories(bin);
    const ProgramFolder folder(bin);

    EXPECT_FALSE(folder.helpFile("Korvelina.inf").has_value());

    const fs::path installed = prefix / "share/korvelin/Korvelina.inf";
    fs::create_directories(installed.parent_path());
    writeBytes(installed, "installed\r\n");
    ASSERT_TRUE(folder.helpFile("Korvelina.inf").has_value());
    EXPECT_EQ(fs::weakly_canonical(*folder.helpFile("Korvelina.inf")), fs::weakly_canonical(installed));

    writeBytes(bin / "Korvelina.inf", "beside\r\n");
    EXPECT_EQ(fs::weakly_canonical(*folder.helpFile("Korvelina.inf")), fs::weakly_canonical(bin / "Korvelina.inf"));

    // A folder of that name is no help file.
    fs::create_directories(bin / "Korvelinp.inf");
    EXPECT_FALSE(folder.helpFile("Korvelinp.inf").has_value());
}

TEST(ProgramFolder, SettingsLiveBesideAWritableProgramElseInTheUsersDataFolder)
{
    ScratchFolder program;
    const ProgramFolder writable(program.path());
    EXPECT_EQ(writable.settingsFile(), program / "Korvelin.ini");

    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser may write any folder";
    ScratchFolder dataHome;
    const char* oldValue = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> oldDataHome = oldValue ? std::optional<std::string>(oldValue) : std::nullopt;
    setenv("XDG_DATA_HOME", dataHome.path().c_str(), 1);
    chmod(program.path().c_str(), 0500);
    const std::string settings = writable.settingsFile().string();
    chmod(program.path().c_str(), 0700);
    if (oldDataHome)
        setenv("XDG_DATA_HOME", oldDataHome->c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");

    EXPECT_TRUE(settings.starts_with(dataHome.path().string() + "/")) << settings;
    EXPECT_TRUE(settings.ends_with("/Korvelin.ini"));
}

} // namespace
} // namespace korvelin

// The window opens on the game the player chose, else on the game's home
// that holds packs (an OpenArena home here), else on "~/.q3a/baseq3".
TEST(ProgramFolder, TheDefaultGameFolderIsTheHomeFoundHoldingPacks)
{
    korvelin::testsupport::FakeMachine machine;
    const korvelin::testsupport::ScopedVariable home("HOME", machine.at("~/").string());
    const korvelin::testsupport::ScopedVariable root("KORVELIN_SYSTEM_ROOT", machine.at("/").string());
    const korvelin::testsupport::ScopedVariable data("XDG_DATA_HOME", machine.at("~/.local/share").string());
    const korvelin::testsupport::ScopedVariable path("PATH", machine.folder("empty-bin").string());
    EXPECT_EQ(korvelin::defaultGameFolder(), machine.at("~/.q3a/baseq3"));
    machine.pack("~/.openarena/baseoa/map.pk3");
    EXPECT_EQ(korvelin::defaultGameFolder(), machine.at("~/.openarena/baseoa"));
    // A game chosen in the window's games list wins while it is found,
    // even with fewer packs.
    machine.program("empty-bin/quake3e");
    machine.folder("~/.q3a/baseq3");
    EXPECT_EQ(korvelin::defaultGameFolder("quake3e"), machine.at("~/.q3a/baseq3"));
    EXPECT_EQ(korvelin::defaultGameFolder("gone"), machine.at("~/.openarena/baseoa"));
}
