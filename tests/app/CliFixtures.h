#pragma once
// korvelin-cli as the app tests run it: to its end with its output kept, or
// started in the background with nothing to say to.

#include "support/CliRun.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace korvelin::testsupport {

// Runs korvelin-cli with `args`; its output is kept in `folder` (a scratch
// folder) while it runs.
template <typename Folder>
CliRun runCli(const Folder& folder, const std::vector<std::string>& args)
{
    return runProgram(KORVELIN_CLI, folder.path(), args);
}

// Starts korvelin-cli with `args`, its input and output /dev/null; with
// `tmpdir`, its work folder goes there (a killed program cannot remove it).
inline pid_t startQuietCli(const std::vector<std::string>& args, const std::filesystem::path& tmpdir = {})
{
    const pid_t child = fork();
    if (child == 0) {
        if (!tmpdir.empty())
            setenv("TMPDIR", tmpdir.c_str(), 1);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(KORVELIN_CLI));
        for (const auto& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(KORVELIN_CLI, argv.data());
        _exit(127);
    }
    return child;
}

} // namespace korvelin::testsupport
