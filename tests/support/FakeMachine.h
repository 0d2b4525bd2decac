#pragma once
// A fake machine in a scratch folder for the finding of games: a system
// root and a home folder, with helpers that lay out the files a game's
// install or home would leave.

#include "games/GameEnvironment.h"
#include "support/ScratchFolder.h"

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace korvelin::testsupport {

class FakeMachine {
public:
    FakeMachine()
    {
        environment.home = scratch.path() / "home" / "player";
        environment.systemRoot = scratch.path() / "root";
        std::filesystem::create_directories(environment.home);
        std::filesystem::create_directories(environment.systemRoot);
    }

    // "~/x" in the home, "/x" under the system root, anything else in the
    // scratch folder.
    std::filesystem::path at(std::string_view where) const
    {
        if (where.starts_with("~/"))
            return environment.home / where.substr(2);
        if (where.starts_with("/"))
            return systemPath(environment, where);
        return scratch.path() / where;
    }

    std::filesystem::path folder(std::string_view where) const
    {
        std::filesystem::create_directories(at(where));
        return at(where);
    }

    std::filesystem::path file(std::string_view where, std::string_view bytes = {}) const
    {
        const std::filesystem::path path = at(where);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // A pack needs only its name to count.
    std::filesystem::path pack(std::string_view where) const { return file(where, "PK\x05\x06"); }

    std::filesystem::path program(std::string_view where) const
    {
        const std::filesystem::path path = file(where, "#!/bin/sh\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }

    void link(std::string_view where, std::string_view target) const
    {
        std::filesystem::create_directories(at(where).parent_path());
        std::filesystem::create_directory_symlink(at(target), at(where));
    }

    // An installed package, as its changelog tells its version.
    void installedPackage(std::string_view package, std::string_view version) const
    {
        packageChangelog(package, version);
    }

    // The package's compressed changelog, its first line naming `version`.
    void packageChangelog(std::string_view package, std::string_view version) const
    {
        const std::filesystem::path path =
            folder("/usr/share/doc/" + std::string(package)) / "changelog.Debian.gz";
        const std::string line = std::string(package) + " (" + std::string(version) + ") unstable; urgency=medium\n";
        gzFile out = gzopen(path.c_str(), "wb");
        gzwrite(out, line.data(), static_cast<unsigned>(line.size()));
        gzclose(out);
    }

    ScratchFolder scratch{"korvelin-games"};
    GameEnvironment environment;
};

} // namespace korvelin::testsupport
