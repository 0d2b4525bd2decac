/*
 * These tests cover findGameExecutable, which looks for a game program in the folder above an
 * archive folder, trying a fixed list of names in order. Only executable ordinary files count, and
 * links are resolved before going up. The search path is used only for a game folder inside the
 * player's home .q3a, and a program beside the folder still wins over it. With windowsNames set,
 * only quake3.exe is accepted. The fixture builds a Unix environment whose home and bin lie in a
 * temporary LaunchTestFolder.
 */
#include "launch/GameExecutable.h"

#include "LaunchTestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace korvelin;
using korvelin::testing::LaunchTestFolder;

namespace {

LaunchEnvironment unixEnvironment(const std::filesystem::path& home, const std::string& searchPath)
{
    LaunchEnvironment environment;
    environment.homeFolder = home.string();
    environment.searchPath = searchPath;
    environment.windowsNames = false;
    return environment;
}

class GameExecutable : public ::testing::Test {
protected:
    // Members are initialized in declaration order, so folder must stay above home, bin and
    // environment, which all read it.
    LaunchTestFolder folder;
    std::filesystem::path home = folder.root() / "home";
    std::filesystem::path bin = folder.root() / "bin";
    LaunchEnvironment environment = unixEnvironment(home, bin.string());

    std::optional<std::string> find(const std::filesystem::path& archiveFolder) const
    {
        return findGameExecutable(archiveFolder.string(), environment);
    }
};

TEST_F(GameExecutable, NoneBesideTheArchiveFolder)
{
    // A program inside the archive folder itself is never taken; only the folder above is
    // searched.
    LaunchTestFolder::makeProgram(folder.archiveFolder() / "ioquake3"); // inside, not above
    EXPECT_EQ(find(folder.archiveFolder()), std::nullopt);
}

TEST_F(GameExecutable, EachNameIsFoundInTheFolderAbove)
{
    for (const char* name : {"ioquake3", "ioquake3.x86_64", "quake3", "quake3.x86_64", "quake3.x86"}) {
        // Each name gets a fresh tree, so a name found earlier cannot hide the next one.
        LaunchTestFolder tree;
        LaunchTestFolder::makeProgram(tree.gameFolder() / name);
        EXPECT_EQ(findGameExecutable(tree.archiveFolder().string(), environment),
                  (tree.gameFolder() / name).string());
        // A trailing separator names the same folder.
        EXPECT_EQ(findGameExecutable(tree.archiveFolder().string() + "/", environment),
                  (tree.gameFolder() / name).string());
    }
}

TEST_F(GameExecutable, NamesAreTriedInTheirOrder)
{
    // The programs are made in a different order from the names' own order. ioquake3.x86_64 still
    // wins over quake3 and quake3.x86, so the creation order plays no part.
    for (const char* name : {"quake3.x86", "quake3", "ioquake3.x86_64"})
        LaunchTestFolder::makeProgram(folder.gameFolder() / name);
    EXPECT_EQ(find(folder.archiveFolder()), (folder.gameFolder() / "ioquake3.x86_64").string());
}

TEST_F(GameExecutable, OnlyExecutableOrdinaryFilesCount)
{
    // Neither a file without the execute bit nor a folder with a program's name counts. The lookup
    // moves on to quake3.x86.
    LaunchTestFolder::writeFile(folder.gameFolder() / "ioquake3", "not a program"); // no execute bit
    std::filesystem::create_directories(folder.gameFolder() / "ioquake3.x86_64");  // a folder
    EXPECT_EQ(find(folder.archiveFolder()), std::nullopt);
    LaunchTestFolder::makeProgram(folder.gameFolder() / "quake3.x86");
    EXPECT_EQ(find(folder.archiveFolder()), (folder.gameFolder() / "quake3.x86").string());
}

TEST_F(GameExecutable, PathIsSearchedOnlyForThePlayersOwnGameFolder)
{
    LaunchTestFolder::makeProgram(bin / "quake3");
    const auto own = home / ".q3a" / "baseq3";
    std::filesystem::create_directories(own);
    EXPECT_EQ(find(own), (bin / "quake3").string());
    // The archive folder lies outside home/.q3a, so the bin on the search path is not consulted
    // for it.
    EXPECT_EQ(find(folder.archiveFolder()), std::nullopt) << "an ordinary folder never looks on PATH";

    // Beside the folder wins over PATH.
    LaunchTestFolder::makeProgram(home / ".q3a" / "quake3.x86");
    EXPECT_EQ(find(own), (home / ".q3a" / "quake3.x86").string());
}

TEST_F(GameExecutable, PathPrefersIoquake3AndSkipsRelativeFolders)
{
    const auto own = home / ".q3a" / "baseq3";
    std::filesystem::create_directories(own);
    const auto first = folder.root() / "first";
    const auto second = folder.root() / "second";
    LaunchTestFolder::makeProgram(first / "quake3");
    LaunchTestFolder::makeProgram(second / "ioquake3");
    LaunchTestFolder::makeProgram(second / "ioquake3.x86_64"); // not a PATH name
    // The relative entry and the empty entry between the two colons are both skipped. ioquake3 in
    // the later folder beats quake3 in the earlier one, so the name's rank outweighs its place on
    // the path, and ioquake3.x86_64 is not looked for on the path at all.
    environment.searchPath = "relative/bin::" + first.string() + ":" + second.string();
    EXPECT_EQ(find(own), (second / "ioquake3").string());
}

TEST_F(GameExecutable, FolderAboveIsResolvedThroughLinks)
{
    // The player's baseq3 is a link to the installed game's folder.
    LaunchTestFolder::makeProgram(folder.gameFolder() / "ioquake3");
    std::filesystem::create_directories(home / ".q3a");
    const auto own = home / ".q3a" / "baseq3";
    // gameFolderOf resolves the link before going up. The folder above is the installed game
    // folder, not home/.q3a.
    std::filesystem::create_directory_symlink(folder.archiveFolder(), own);
    EXPECT_EQ(gameFolderOf(own.string()), folder.gameFolder().string());
    EXPECT_EQ(find(own), (folder.gameFolder() / "ioquake3").string());
}

TEST_F(GameExecutable, WindowsNamingWantsQuake3ExeOnly)
{
    // Windows naming ignores the Unix names both beside the folder and on the search path.
    // quake3.exe needs no execute bit, only to be an ordinary file.
    environment.windowsNames = true;
    LaunchTestFolder::makeProgram(folder.gameFolder() / "ioquake3");
    const auto own = home / ".q3a" / "baseq3";
    std::filesystem::create_directories(own);
    LaunchTestFolder::makeProgram(bin / "quake3");
    EXPECT_EQ(find(folder.archiveFolder()), std::nullopt);
    EXPECT_EQ(find(own), std::nullopt);

    LaunchTestFolder::writeFile(folder.gameFolder() / "quake3.exe", "MZ"); // any ordinary file
    EXPECT_EQ(find(folder.archiveFolder()), (folder.gameFolder() / "quake3.exe").string());
}

} // namespace
