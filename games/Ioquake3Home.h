#pragma once
// Which home folder (fs_homepath) an ioquake3 build uses on Linux.
//
// Up to its XDG change (2025-09-01), ioquake3 keeps the home in
// "$HOME/<com_homepath>", ".q3a" by default (code/sys/sys_unix.c
// Sys_DefaultHomePath). After it, the data home is
// "$XDG_DATA_HOME/<com_homepath>", "Quake3" by default
// (Sys_HomeDataPath), except that Sys_ShouldUseLegacyHomePath keeps
// "$HOME/.q3a" when the XDG config folder ("$XDG_CONFIG_HOME/Quake3") does
// not exist, no com_homepath is set and "$HOME/.q3a" exists: the player
// either refused the move (".xdgMigrationRefused" in it) or has not been
// asked yet; a move that was done made the config folder.

#include <filesystem>
#include <string_view>
#include <vector>

namespace korvelin {

enum class HomeLayout {
    Legacy,  // before the XDG change
    Xdg,     // after it
    Unknown, // the build cannot be told
};

// The layout of a Debian version of ioquake3 ("1.36+u20221123.70d07d9+dfsg-1"):
// a snapshot date (eight digits after the release) before 20250901, or a
// release up to 1.36 with no date, is Legacy; a later date is Xdg;
// anything else Unknown.
HomeLayout homeLayoutOfVersion(std::string_view debianVersion);

// The folders of one user that an ioquake3 home is worked out from.
struct UserHomeFolders {
    std::filesystem::path home;       // $HOME
    std::filesystem::path dataHome;   // $XDG_DATA_HOME or its default
    std::filesystem::path configHome; // $XDG_CONFIG_HOME or its default
};

// The homes the build may use, the one it uses first. `homepathName` is
// the com_homepath the game is started with ("" for none, ".openarena"
// for Debian's OpenArena). Legacy and Xdg give one; Unknown gives two: the
// Xdg answer, then the other of "$HOME/<name>" and "$XDG_DATA_HOME/<name>".
std::vector<std::filesystem::path> ioquake3Homes(HomeLayout layout, const UserHomeFolders& user,
                                                 std::string_view homepathName = {});

} // namespace korvelin
