// The rules the finding reads from text: ioquake3's home layout by its
// Debian version, and Steam's list of libraries.

#include "games/Ioquake3Home.h"
#include "games/SteamLibraries.h"

#include <gtest/gtest.h>

using namespace korvelin;

namespace {

// The cases show that an epoch prefix is skipped and that other 1.36 builds without a snapshot
// stamp, and earlier releases, are Legacy. A later release (1.37) and text that is not a version
// are Unknown.
TEST(HomeRules, LayoutOfADebianVersion)
{
    const struct {
        const char* version;
        HomeLayout layout;
    } cases[] = {
        {"1.36+u20221123.70d07d9+dfsg-1", HomeLayout::Legacy}, // Debian 12
        {"1.36+u20250831.0+dfsg-1", HomeLayout::Legacy},
        {"1.36+u20250901.0ebf1df+dfsg-1", HomeLayout::Xdg},
        {"1:1.36+u20260115+dfsg-2", HomeLayout::Xdg},          // an epoch
        {"1.36-1", HomeLayout::Legacy},
        {"1.35+dfsg-3", HomeLayout::Legacy},
        {"1.37-1", HomeLayout::Unknown},
        {"2:1.36.1", HomeLayout::Legacy},
        {"git-20", HomeLayout::Unknown},
        {"", HomeLayout::Unknown},
    };
    for (const auto& one : cases)
        EXPECT_EQ(homeLayoutOfVersion(one.version), one.layout) << one.version;
}

TEST(HomeRules, LibraryFoldersOfBothLayouts)
{
    // The current form nests a "path" key inside numbered blocks, and its other keys and the
    // comment line are skipped. The escaped quotes in the second path are expected unescaped.
    const char* current = R"("libraryfolders"
{
	"0"
	{
		"path"		"/home/player/.local/share/Steam"
		"label"		""
		"apps"
		{
			"2200"		"482334720"
		}
	}
	// a comment
	"1" { "path" "/mnt/games/Steam \"Library\"" "contentid" "42" }
})";
    EXPECT_EQ(libraryFoldersIn(current),
              (std::vector<std::filesystem::path>{"/home/player/.local/share/Steam",
                                                  "/mnt/games/Steam \"Library\""}));
    // The older form gives each library directly as a numbered value, and the non-number key is
    // not taken as a library.
    const char* older = R"("LibraryFolders"
{
	"TimeNextStatsReport"		"1563025345"
	"1"		"/mnt/old library"
})";
    EXPECT_EQ(libraryFoldersIn(older), (std::vector<std::filesystem::path>{"/mnt/old library"}));
    // Text cut off before a value yields no paths at all.
    EXPECT_TRUE(libraryFoldersIn("\"libraryfolders\" { \"0\" { \"path\"").empty());
}

} // namespace
