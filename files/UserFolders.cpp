#include "files/UserFolders.h"

#include "files/CleanPath.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace korvelin {

namespace {

// The variable's value; empty when it is unset.
std::string_view environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

} // namespace

std::filesystem::path homeFolder()
{
    // No look-up of the user's entry in the password file: the window's
    // toolkit does none either, and both must name one settings folder.
    const std::string_view home = environmentValue("HOME");
    return home.empty() ? std::filesystem::path("/") : std::filesystem::path(cleanPath(home));
}

std::filesystem::path temporaryFolder()
{
    std::string_view folder = environmentValue("TMPDIR");
    if (folder.empty())
        folder = "/tmp";
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::canonical(std::filesystem::path(folder), error);
    return error ? std::filesystem::path() : resolved;
}

std::filesystem::path userDataFolder(std::string_view program)
{
    // A relative value is used as it is, as the window's toolkit uses it:
    // ignoring it would give the two programs different settings files.
    const std::string_view dataHome = environmentValue("XDG_DATA_HOME");
    const std::filesystem::path base = dataHome.empty() ? homeFolder() / ".local" / "share"
                                                        : std::filesystem::path(dataHome);
    return base / std::string(program);
}

} // namespace korvelin
