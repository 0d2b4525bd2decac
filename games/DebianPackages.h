#pragma once
// The version of an installed Debian package, as its changelog gives it
// (Debian's policy keeps programs from reading dpkg's own database).

#include "games/GameEnvironment.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvelin {

// The version of `package` ("ioquake3"): from the first line of
// /usr/share/doc/<package>/changelog.Debian.gz ("ioquake3 (1.36+u...-1)
// unstable; ..."); none when it is not there (a system that leaves out
// documentation): the game's every existing home is then listed.
std::optional<std::string> installedPackageVersion(const GameEnvironment& environment,
                                                   std::string_view package);

} // namespace korvelin
