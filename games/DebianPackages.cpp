#include "games/DebianPackages.h"

#include "files/Text.h"

#include <fstream>

#include <zlib.h>

namespace korvelin {

namespace {

// The value of "Field: value" when `line` is that field.
std::optional<std::string_view> fieldValue(std::string_view line, std::string_view field)
{
    if (line.size() <= field.size() || line[field.size()] != ':' || !startsWithNoCase(line, field))
        return std::nullopt;
    return trimCharacters(line.substr(field.size() + 1), " \t\r");
}

std::optional<std::string> versionInStatus(const GameEnvironment& environment, std::string_view package)
{
    std::ifstream status(systemPath(environment, "/var/lib/dpkg/status"));
    bool inStanza = false;
    bool installed = false;
    std::string version;
    std::string line;
    auto answer = [&]() -> std::optional<std::string> {
        if (inStanza && installed && !version.empty())
            return version;
        return std::nullopt;
    };
    while (std::getline(status, line)) {
        if (trimCharacters(line, " \t\r").empty()) {
            if (auto found = answer())
                return found;
            inStanza = installed = false;
            version.clear();
            continue;
        }
        if (auto name = fieldValue(line, "Package"))
            inStanza = *name == package;
        else if (auto state = fieldValue(line, "Status"))
            installed = state->ends_with(" installed");
        else if (auto value = fieldValue(line, "Version"))
            version = std::string(*value);
    }
    return answer();
}

std::optional<std::string> versionInChangelog(const GameEnvironment& environment, std::string_view package)
{
    const std::filesystem::path changelog = systemPath(
        environment, "/usr/share/doc/" + std::string(package) + "/changelog.Debian.gz");
    gzFile file = gzopen(changelog.c_str(), "rb");
    if (file == nullptr)
        return std::nullopt;
    char buffer[512] = {};
    const bool read = gzgets(file, buffer, sizeof buffer) != nullptr;
    gzclose(file);
    if (!read)
        return std::nullopt;
    const std::string_view line(buffer);
    const std::size_t open = line.find(" (");
    const std::size_t close = line.find(')', open);
    if (open == std::string_view::npos || close == std::string_view::npos || line.substr(0, open) != package)
        return std::nullopt;
    return std::string(line.substr(open + 2, close - open - 2));
}

} // namespace

std::optional<std::string> installedPackageVersion(const GameEnvironment& environment,
                                                   std::string_view package)
{
    if (auto version = versionInStatus(environment, package))
        return version;
    return versionInChangelog(environment, package);
}

} // namespace korvelin
