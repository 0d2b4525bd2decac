#pragma once
// Everything the finding of installed games reads from outside the file
// system's contents, taken as values so that tests can point it at a fake
// machine in a temporary folder.

#include <filesystem>
#include <string>
#include <string_view>

namespace korvelin {

struct GameEnvironment {
    std::filesystem::path home;          // $HOME
    std::filesystem::path xdgDataHome;   // $XDG_DATA_HOME, empty when unset or empty
    std::filesystem::path xdgConfigHome; // $XDG_CONFIG_HOME, empty when unset or empty
    std::string searchPath;              // $PATH: where self-built engines are looked for
    // Put in front of every absolute system path ("/usr/...", "/var/...");
    // "/" on a real machine.
    std::filesystem::path systemRoot = "/";

    // The running process's values. Test seam: KORVELIN_SYSTEM_ROOT, when
    // set and not empty, replaces the system root, so that a test can run
    // korvelin-cli against a fake machine; nothing else sets it.
    static GameEnvironment fromProcess();
};

// `absolute` ("/usr/lib/openarena") under the environment's system root.
std::filesystem::path systemPath(const GameEnvironment& environment, std::string_view absolute);

// $XDG_DATA_HOME, or "<home>/.local/share" when it is not set.
std::filesystem::path dataHome(const GameEnvironment& environment);
// $XDG_CONFIG_HOME, or "<home>/.config" when it is not set.
std::filesystem::path configHome(const GameEnvironment& environment);

} // namespace korvelin
