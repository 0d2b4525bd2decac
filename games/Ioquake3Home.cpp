#include "games/Ioquake3Home.h"

#include <charconv>
#include <string>
#include <system_error>

namespace korvelin {

namespace {

// The date of ioquake3's XDG change, as Debian's snapshot versions write it.
constexpr std::string_view kXdgChangeDate = "20250901";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The upstream part: no epoch ("1:"), no Debian revision ("-1").
std::string_view upstreamOf(std::string_view version)
{
    const std::size_t colon = version.find(':');
    if (colon != std::string_view::npos)
        version.remove_prefix(colon + 1);
    const std::size_t dash = version.rfind('-');
    return dash == std::string_view::npos ? version : version.substr(0, dash);
}

// The first run of exactly eight digits after the release number.
std::string_view snapshotDate(std::string_view rest)
{
    for (std::size_t i = 0; i < rest.size();) {
        if (!isDigit(rest[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < rest.size() && isDigit(rest[end]))
            ++end;
        if (end - i == 8)
            return rest.substr(i, 8);
        i = end;
    }
    return {};
}

// Whether the release ("1.36", "1.35.1") is at most 1.36; false when it is
// not a release number.
bool releaseUpTo136(std::string_view release)
{
    int major = 0;
    int minor = 0;
    const char* end = release.data() + release.size();
    auto [afterMajor, majorError] = std::from_chars(release.data(), end, major);
    if (majorError != std::errc() || afterMajor == end || *afterMajor != '.')
        return false;
    auto [afterMinor, minorError] = std::from_chars(afterMajor + 1, end, minor);
    if (minorError != std::errc())
        return false;
    return major < 1 || (major == 1 && minor <= 36);
}

std::filesystem::path xdgAnswer(const UserHomeFolders& user, std::string_view homepathName)
{
    if (!homepathName.empty())
        return user.dataHome / std::string(homepathName);
    std::error_code error;
    const std::filesystem::path legacy = user.home / ".q3a";
    if (!std::filesystem::exists(user.configHome / "Quake3", error) && std::filesystem::exists(legacy, error))
        return legacy;
    return user.dataHome / "Quake3";
}

} // namespace

HomeLayout homeLayoutOfVersion(std::string_view debianVersion)
{
    const std::string_view upstream = upstreamOf(debianVersion);
    std::size_t releaseEnd = 0;
    while (releaseEnd < upstream.size() && (isDigit(upstream[releaseEnd]) || upstream[releaseEnd] == '.'))
        ++releaseEnd;
    const std::string_view date = snapshotDate(upstream.substr(releaseEnd));
    if (!date.empty())
        return date < kXdgChangeDate ? HomeLayout::Legacy : HomeLayout::Xdg;
    return releaseUpTo136(upstream.substr(0, releaseEnd)) ? HomeLayout::Legacy : HomeLayout::Unknown;
}

std::vector<std::filesystem::path> ioquake3Homes(HomeLayout layout, const UserHomeFolders& user,
                                                 std::string_view homepathName)
{
    const std::filesystem::path legacy = user.home / std::string(homepathName.empty() ? ".q3a" : homepathName);
    switch (layout) {
    case HomeLayout::Legacy:
        return {legacy};
    case HomeLayout::Xdg:
        return {xdgAnswer(user, homepathName)};
    case HomeLayout::Unknown:
        break;
    }
    // Either layout may be the build's: its answer first, then the other
    // folder it could have used.
    const std::filesystem::path xdg = xdgAnswer(user, homepathName);
    const std::filesystem::path xdgData = user.dataHome / std::string(homepathName.empty() ? "Quake3" : homepathName);
    return {xdg, xdg == legacy ? xdgData : legacy};
}

} // namespace korvelin
