#pragma once
// One game found on the machine: how it starts, where it is installed and
// the home folder it keeps downloads in, which is where Korvelin writes.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvelin {

struct FoundGame {
    // Which build: "ioquake3", "quake3e", "openarena", "openarena-engine",
    // "openarena-server", "quake3-server", "ioquake3-flatpak",
    // "openarena-flatpak", "steam-quake3".
    std::string id;
    std::string engine; // "ioquake3" or "quake3e"
    // The program that starts it, when it is a file of this machine.
    std::optional<std::filesystem::path> executable;
    // The command that starts it: the executable alone, or "flatpak run
    // <id>", or Steam's; empty when none was found.
    std::vector<std::string> command;
    // The install folder (fs_basepath), holding the game's own packs in its
    // base folder; none when not found.
    std::optional<std::filesystem::path> install;
    std::filesystem::path home; // fs_homepath
    std::string baseFolderName; // "baseq3" or "baseoa"
    // The other game folders of the home: its subfolders holding ".pk3"
    // files, besides the base folder, sorted.
    std::vector<std::string> mods;
    bool homeExists = false;
    // An engine or install of this game was found; false for a home left
    // without one.
    bool installFound = false;
};

} // namespace korvelin
