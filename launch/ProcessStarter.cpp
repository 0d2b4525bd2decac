#include "launch/ProcessStarter.h"

#include "files/DiskFile.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvelin {

namespace {

// `program` as it is when it holds a "/"; else the first executable ordinary
// file of that name in the folders of PATH, or the name as it is when there
// is none (and the start then fails).
std::string programPath(const std::string& program)
{
    if (program.find('/') != std::string::npos)
        return program;
    const char* searchPath = std::getenv("PATH");
    std::string_view folders = searchPath != nullptr ? searchPath : "";
    while (!folders.empty()) {
        const std::size_t colon = std::min(folders.find(':'), folders.size());
        const std::string_view folder = folders.substr(0, colon);
        folders.remove_prefix(std::min(colon + 1, folders.size()));
        if (folder.empty())
            continue;
        const std::string path = std::string(folder) + "/" + program;
        struct stat st {};
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0)
            return path;
    }
    return program;
}

// What the started process reports back through the pipe when it fails:
// the step and the system's error number.
struct StartFailure {
    int step; // kEnterFolder, kRun or kFork
    int error;
};
constexpr int kEnterFolder = 1;
constexpr int kRun = 2;
constexpr int kFork = 3;

// Only async-signal-safe calls from here on: the window forks with other
// threads running.
[[noreturn]] void reportAndExit(int pipe, int step)
{
    const StartFailure failure{step, errno};
    (void)!::write(pipe, &failure, sizeof failure);
    _exit(127);
}

} // namespace

bool SystemProcessStarter::startDetached(const std::string& program,
                                         const std::vector<std::string>& arguments,
                                         const std::string& workingFolder, std::string& error)
{
    if (program.empty()) {
        error = "no program given";
        return false;
    }
    // Everything the child needs is made before the fork.
    const std::string path = programPath(program);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str())); // the program's name for itself: its path
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // Closed on a successful exec: an end of the pipe with nothing in it
    // means the program runs.
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) {
        error = failureFromErrno(errno, "cannot start the program").reason();
        return false;
    }
    const pid_t middle = fork();
    if (middle < 0) {
        const int failed = errno;
        close(channel[0]);
        close(channel[1]);
        error = failureFromErrno(failed, "cannot start the program").reason();
        return false;
    }
    if (middle == 0) {
        // The go-between: a session of its own, then one more fork so the
        // program is nobody's child here and is adopted by the system.
        close(channel[0]);
        (void)setsid();
        const pid_t game = fork();
        if (game < 0)
            reportAndExit(channel[1], kFork);
        if (game > 0)
            _exit(0);
        // A broken pipe kills the program as it would when started from a
        // shell, whatever this process chose for itself.
        (void)signal(SIGPIPE, SIG_DFL);
        if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0)
            reportAndExit(channel[1], kEnterFolder);
        execv(path.c_str(), argv.data());
        reportAndExit(channel[1], kRun);
    }

    close(channel[1]);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    StartFailure failure{};
    std::size_t got = 0;
    while (got < sizeof failure) {
        const ssize_t n = ::read(channel[0], reinterpret_cast<char*>(&failure) + got, sizeof failure - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    close(channel[0]);
    if (got == 0)
        return true;
    if (got < sizeof failure) {
        error = "the program stopped before it could start";
        return false;
    }
    switch (failure.step) {
    case kEnterFolder:
        error = failureFromErrno(failure.error, "cannot enter the folder " + workingFolder).reason();
        break;
    case kFork:
        error = failureFromErrno(failure.error, "cannot start the program").reason();
        break;
    default:
        error = failureFromErrno(failure.error).reason();
        break;
    }
    return false;
}

bool RecordingProcessStarter::startDetached(const std::string& program,
                                            const std::vector<std::string>& arguments,
                                            const std::string& workingFolder, std::string& error)
{
    starts.push_back({program, arguments, workingFolder});
    if (failureReason.empty())
        return true;
    error = failureReason;
    return false;
}

} // namespace korvelin
