#pragma once
// Where the program keeps its files: the folder of its executable, the
// settings file (beside the program, or in the user's data folder when the
// program's folder cannot be written, as after a system-wide install) and the
// help files (beside the program, else in the install's data folder).

#include <filesystem>
#include <optional>
#include <string_view>

namespace korvelin {

class ProgramFolder {
public:
    // `folder` is taken as it is; tests give a temporary folder.
    explicit ProgramFolder(std::filesystem::path folder);

    // The folder of the running executable, links resolved: the folder of
    // /proc/self/exe, else of the name the program was started by (found on
    // PATH when it holds no "/"), else the current folder.
    static ProgramFolder ofRunningProgram();

    const std::filesystem::path& folder() const { return m_folder; }

    // The settings file: in the program folder when that folder (or the
    // ordinary file already in it) may be written by this user (access(2)),
    // otherwise in the per-user data folder of "korvelin" (userDataFolder),
    // which is made when missing.
    std::filesystem::path settingsFile() const;

    // The help file `name`: beside the program, else in "<prefix>/share/korvelin"
    // of an install whose executable lies in "<prefix>/bin". Empty when neither
    // holds an ordinary file of that name.
    std::optional<std::filesystem::path> helpFile(std::string_view name) const;

private:
    std::filesystem::path m_folder;
};

// The folder the archive browser opens on: the players' folder of the game
// `chosenGameId` names (chosen in the window's games list) when it is
// found; else the base folder of the game's home that holds packs, the most
// recently changed one when several do (games/GameChoice.h); else
// "<home folder>/.q3a/baseq3".
std::filesystem::path defaultGameFolder(std::string_view chosenGameId = {});

} // namespace korvelin
