#include "archive/ProgramFolder.h"

#include "games/GameChoice.h"
#include "games/GameFinder.h"

#include "archive/SettingsFile.h"
#include "files/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace korvelin {

namespace {

bool isOrdinaryFile(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// What the window's toolkit calls writable: access(2) for the real user, so
// that a read-only mount or a folder of another user counts as not writable
// and the superuser may write anything the system lets it.
bool mayWrite(const std::filesystem::path& path)
{
    return access(path.c_str(), W_OK) == 0;
}

bool isExecutableFile(const std::filesystem::path& path)
{
    return isOrdinaryFile(path) && access(path.c_str(), X_OK) == 0;
}

// The executable from the name it was started by, when /proc is not there:
// a path as given (from the current folder when relative), a bare name from
// the folders of PATH.
std::filesystem::path programFromItsName()
{
    const std::string name = program_invocation_name != nullptr ? program_invocation_name : "";
    if (name.empty())
        return {};
    std::filesystem::path program;
    if (name.find('/') != std::string::npos) {
        program = name;
    } else {
        const char* searchPath = std::getenv("PATH");
        std::string_view folders = searchPath != nullptr ? searchPath : "";
        while (!folders.empty() && program.empty()) {
            const std::size_t colon = std::min(folders.find(':'), folders.size());
            const std::string_view folder = folders.substr(0, colon);
            folders.remove_prefix(std::min(colon + 1, folders.size()));
            if (!folder.empty() && isExecutableFile(std::filesystem::path(folder) / name))
                program = std::filesystem::path(folder) / name;
        }
    }
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(program, error);
    return error ? std::filesystem::path() : resolved;
}

} // namespace

ProgramFolder::ProgramFolder(std::filesystem::path folder)
    : m_folder(std::move(folder))
{
}

ProgramFolder ProgramFolder::ofRunningProgram()
{
    // The system's own link to the running executable names it with every
    // link on the way already resolved.
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !program.is_absolute())
        program = programFromItsName();
    if (program.empty())
        return ProgramFolder(".");
    return ProgramFolder(program.parent_path());
}

std::filesystem::path ProgramFolder::settingsFile() const
{
    const std::filesystem::path besideProgram = m_folder / std::string(kSettingsFileName);
    if (mayWrite(m_folder) || (isOrdinaryFile(besideProgram) && mayWrite(besideProgram)))
        return besideProgram;

    const std::filesystem::path userFolder = userDataFolder("korvelin");
    std::error_code ignored; // a folder that cannot be made fails the file's write instead
    std::filesystem::create_directories(userFolder, ignored);
    return userFolder / std::string(kSettingsFileName);
}

std::optional<std::filesystem::path> ProgramFolder::helpFile(std::string_view name) const
{
    const std::filesystem::path besideProgram = m_folder / std::string(name);
    if (isOrdinaryFile(besideProgram))
        return besideProgram;
    const std::filesystem::path installed =
        m_folder.parent_path() / "share" / "korvelin" / std::string(name);
    if (isOrdinaryFile(installed))
        return installed;
    return std::nullopt;
}

std::filesystem::path defaultGameFolder(std::string_view chosenGameId)
{
    const std::vector<FoundGame> games = findGames(GameEnvironment::fromProcess());
    if (const auto chosen = chosenGameId.empty() ? std::nullopt : playersFolderOfGame(games, chosenGameId))
        return *chosen;
    if (const auto found = preferredGameFolder(games))
        return *found;
    return homeFolder() / ".q3a" / "baseq3";
}

} // namespace korvelin
