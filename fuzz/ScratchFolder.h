#pragma once
// A private folder for the targets whose readers work on files: each run
// writes its input there, and the folder goes when the process ends.

#include "support/ScratchFolder.h"

#include <cstdio>
#include <cstdlib>

namespace korvelin::fuzzing {

// Stops the run at once: the sanitizers' report and the input that caused it
// are what a finding needs, and abort() gives both.
[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

inline void require(bool holds, const char* what)
{
    if (!holds)
        fail(what);
}

// In memory where it can be: every run writes and reads files, and a disk
// makes that forty times slower.
class ScratchFolder : public testsupport::ScratchFolder {
public:
    ScratchFolder() : testsupport::ScratchFolder("korvelin-fuzz", true) {}
};

} // namespace korvelin::fuzzing
