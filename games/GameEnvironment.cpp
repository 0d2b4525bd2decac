/*
 * Fills a GameEnvironment from the process's variables and home folder, and derives system, data
 * and config paths from it, falling back to folders under home when an XDG variable is empty.
 */
#include "games/GameEnvironment.h"

#include "files/UserFolders.h"

#include <cstdlib>

namespace korvelin {

namespace {

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

} // namespace

GameEnvironment GameEnvironment::fromProcess()
{
    GameEnvironment environment;
    environment.home = homeFolder();
    environment.xdgDataHome = variable("XDG_DATA_HOME");
    environment.xdgConfigHome = variable("XDG_CONFIG_HOME");
    environment.searchPath = variable("PATH");
    const std::string root = variable("KORVELIN_SYSTEM_ROOT");
    if (!root.empty())
        environment.systemRoot = root;
    return environment;
}

std::filesystem::path systemPath(const GameEnvironment& environment, std::string_view absolute)
{
    // Leading slashes are dropped because joining an absolute path onto the root would replace the
    // root: "/usr/share" under "/tmp/fake" becomes "/tmp/fake/usr/share".
    while (!absolute.empty() && absolute.front() == '/')
        absolute.remove_prefix(1);
    return environment.systemRoot / std::filesystem::path(absolute);
}

std::filesystem::path dataHome(const GameEnvironment& environment)
{
    return environment.xdgDataHome.empty() ? environment.home / ".local" / "share" : environment.xdgDataHome;
}

std::filesystem::path configHome(const GameEnvironment& environment)
{
    return environment.xdgConfigHome.empty() ? environment.home / ".config" : environment.xdgConfigHome;
}

} // namespace korvelin
