/*
 * Reads an installed package's version from the first line of its gzip-compressed changelog, found
 * under the environment's system root; installedPackageVersion only forwards to that reader.
 */
#include "games/DebianPackages.h"

#include <zlib.h>

namespace korvelin {

namespace {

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
    // For "ioquake3 (1.36-1) unstable; ..." the name ends at 8, the version runs from 10 up to the
    // ")" at 16 and gives "1.36-1"; a first line that names another package gives none.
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
    return versionInChangelog(environment, package);
}

} // namespace korvelin
