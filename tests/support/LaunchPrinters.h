#pragma once
// How a failed check prints the values of launch/ it compares (see
// FilesPrinters.h); the printers of the layers below come with it.

#include "launch/GameLaunch.h"
#include "support/EnumNames.h"
#include "support/FilesPrinters.h"
#include "support/ModelPrinters.h"

#include <ostream>

namespace korvelin {

inline void PrintTo(LaunchStatus status, std::ostream* out)
{
    static constexpr std::string_view kNames[] = {"NoMapChosen",       "RefusedMapName",     "RefusedBotName",
                                                  "RefusedFolderName", "ExecutableNotFound", "ConfigNotWritten",
                                                  "StartFailed",       "Started",            "Prepared"};
    static_assert(testsupport::namesEvery(LaunchStatus::Prepared, kNames));
    testsupport::printEnumName(status, kNames, out);
}

} // namespace korvelin
