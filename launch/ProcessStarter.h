#pragma once
// Starting a program without waiting for it, behind an interface so that
// tests (and a dry run) can record the start instead of making it.

#include <string>
#include <vector>

namespace korvelin {

class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;

    // Starts `program` with `arguments`, each passed as it is (no shell reads
    // them), in `workingFolder`, and does not wait for it. The caller's own
    // current folder stays as it is. On failure returns false and sets `error`.
    virtual bool startDetached(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& workingFolder, std::string& error) = 0;
};

// The real start. The program is run from its path (a name without "/" is
// looked for in the folders of PATH first) with the arguments as the argument
// vector, never through a shell, after a change into `workingFolder` (when
// not empty); it inherits the standard streams and the environment. It runs
// detached: in a session of its own and not as a child of this process
// (whose exit or signals do not touch it, and which never has to wait for
// it). False when the working folder cannot be entered or the program
// cannot be run; the program's own exit status is not awaited.
class SystemProcessStarter final : public ProcessStarter {
public:
    bool startDetached(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& workingFolder, std::string& error) override;
};

// Records every start and starts nothing; fails every start with
// `failureReason` when that is not empty.
class RecordingProcessStarter final : public ProcessStarter {
public:
    struct Start {
        std::string program;
        std::vector<std::string> arguments;
        std::string workingFolder;
    };

    std::vector<Start> starts;
    std::string failureReason;

    bool startDetached(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& workingFolder, std::string& error) override;
};

} // namespace korvelin
