#pragma once
// Finding the game's executable for a folder of archives.

#include <optional>
#include <string>

namespace korvelin {

// What the search for the game's executable reads from outside: taken as
// values so that tests can set them.
struct LaunchEnvironment {
    std::string homeFolder; // the player's home folder
    std::string searchPath; // the value of PATH
    // Windows naming: only "quake3.exe" in the folder above, no PATH search.
    bool windowsNames = false;

    // The running process's home folder (homeFolder) and PATH.
    static LaunchEnvironment ofThisProcess();
};

// The folder above the archive folder, as the system resolves
// "<archive folder>/.." (no trailing "/"). Paths here are the file system's
// bytes, as given.
// The game starts there.
std::string gameFolderOf(const std::string& archiveFolder);

// The game's executable for `archiveFolder`, or nothing:
// - Windows naming: "quake3.exe" in the folder above, an ordinary file;
// - otherwise the first of "ioquake3", "ioquake3.x86_64", "quake3",
//   "quake3.x86_64", "quake3.x86" that is an executable ordinary file in the
//   folder above; and only when the archive folder is the player's own
//   "~/.q3a/baseq3" (which the game reads wherever it is installed),
//   "ioquake3", then "quake3", in the absolute folders of PATH.
std::optional<std::string> findGameExecutable(const std::string& archiveFolder,
                                              const LaunchEnvironment& environment);

} // namespace korvelin
