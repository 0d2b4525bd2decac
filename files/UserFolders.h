#pragma once
// The folders the system names for the running user: the home folder, the
// temporary folder and the per-user data folder of a program. Both programs
// read them here, from the environment, so that the window and the command
// line always agree on where the settings file and the work folder live.

#include <filesystem>
#include <string_view>

namespace korvelin {

// $HOME tidied by cleanPath when it is set and not empty, else "/".
std::filesystem::path homeFolder();

// $TMPDIR (when set and not empty, else "/tmp") with every link resolved
// and made absolute; empty when that folder does not exist.
std::filesystem::path temporaryFolder();

// Where the per-user data of `program` lives: "$XDG_DATA_HOME/<program>"
// when XDG_DATA_HOME is set and not empty (taken as it is), else
// "<home folder>/.local/share/<program>". The folder is not made.
std::filesystem::path userDataFolder(std::string_view program);

} // namespace korvelin
