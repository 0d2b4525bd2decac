#pragma once
// What `doctor` and `fix` share: FOLDER, --base FOLDER, --engine NAME and
// one flag of their own, and the progress they show on a terminal.

#include "Commands.h"

#include "archive/FolderDoctor.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin::cli {

struct DoctorOptions {
    std::string folder; // as given
    std::optional<std::string> base;
    bool flag = false;  // the command's first flag: --json for doctor, --dry-run for fix
    std::vector<std::string> flags; // every flag of the command given
    bool has(std::string_view flagName) const;
    bool ownPacksAside = false; // read the folder with Korvelin's own packs set aside
    GameEngine engine = GameEngine::Ioquake3; // --engine ioquake3|quake3e
    // The game whose install gave `base` when --base was not given.
    std::optional<std::string> foundGame;
};

// Parses the arguments of `command`; an error text for wrong usage.
std::optional<std::string> parseDoctorOptions(const Arguments& args, const std::string& command,
                                              const std::string& flagName, DoctorOptions& options);
// The same with several flags of its own, the first setting `flag`.
std::optional<std::string> parseDoctorOptions(const Arguments& args, const std::string& command,
                                              const std::vector<std::string>& flagNames, DoctorOptions& options);

// Without --base: the install folder of the game whose home holds the
// folder becomes `base` (archive/InstallOfFolder.h), and standard error
// says which.
void takeFoundInstall(DoctorOptions& options, Language language);
// The same for one folder, the note printed; none when no game's is found.
std::optional<std::filesystem::path> foundInstallFor(const std::filesystem::path& folder, Language language,
                                                     std::optional<std::string>* gameId = nullptr);

// Reads the folders; on failure prints the message and returns nothing.
std::optional<FolderReading> readFolderOrReport(const DoctorOptions& options, Language language);

// A progress line on standard error, rewritten in place, when standard error
// is a terminal; nothing otherwise.
DoctorProgress terminalProgress(const char* what);

} // namespace korvelin::cli
