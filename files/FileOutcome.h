#pragma once
// What came of an operation on an archive or a file: success, or the kind of
// problem and a plain English reason ("no write permission", "not a zip
// archive"). The caller adds the file's name and picks the text in the
// user's language by the kind; the reason carries the detail.

#include <string>
#include <utility>

namespace korvelin {

enum class FileProblem {
    None,
    Missing,        // the file or a folder on its path is not there
    NotAZip,        // not a zip archive at all (empty, truncated, other data)
    Damaged,        // a zip archive whose directory or entry data is broken
    Unsupported,    // encrypted entries, unknown compression, split archives
    TooLarge,       // an entry larger than the caller allows
    UnsafeName,     // an entry that may not be written to disk
    NoPermission,   // the file, its folder or its file system may not be written
    ChangedOnDisk,  // the archive changed or vanished since it was loaded
    NoSpace,        // the disk (or the user's quota) is full
    Failed,         // any other failure of the system or the library
};

class FileOutcome {
public:
    FileOutcome() = default;

    static FileOutcome success() { return {}; }
    static FileOutcome failure(FileProblem problem, std::string reason)
    {
        FileOutcome outcome;
        outcome.m_problem = problem == FileProblem::None ? FileProblem::Failed : problem;
        outcome.m_reason = reason.empty() ? std::string("unknown error") : std::move(reason);
        return outcome;
    }

    bool ok() const { return m_problem == FileProblem::None; }
    explicit operator bool() const { return ok(); }
    FileProblem problem() const { return m_problem; }
    // Empty on success.
    const std::string& reason() const { return m_reason; }

private:
    FileProblem m_problem = FileProblem::None;
    std::string m_reason;
};

} // namespace korvelin
