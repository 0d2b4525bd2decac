#pragma once
// The version of an installed Debian package, as dpkg records it.

#include "games/GameEnvironment.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvelin {

// The version of `package` ("ioquake3"): from its stanza in
// /var/lib/dpkg/status when that says it is installed, else from the first
// line of /usr/share/doc/<package>/changelog.Debian.gz ("ioquake3 (1.36+u...-1)
// unstable; ..."); none when neither tells.
std::optional<std::string> installedPackageVersion(const GameEnvironment& environment,
                                                   std::string_view package);

} // namespace korvelin
