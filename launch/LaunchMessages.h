#pragma once
// The texts shown for the outcome of a game start, in both languages.

#include "launch/GameLaunch.h"
#include "model/Language.h"

#include <string>

namespace korvelin {

// The message for `outcome` (UTF-8), empty when there is none to show (no map
// chosen, started, prepared). Its language follows the test of the English
// option: English only when English is chosen.
std::string launchMessage(const LaunchOutcome& outcome, Language language);

} // namespace korvelin
