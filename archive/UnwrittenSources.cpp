/*
 * Reports a not-fixable problem when the arenas file the game reads comes from a readable place
 * that is neither a pack nor in the base folder.
 */
#include "archive/UnwrittenSources.h"

#include "files/Text.h"

namespace korvelin {

void addUnwrittenSourceProblems(const FolderReading& reading, std::vector<FolderProblem>& problems)
{
    if (!reading.arenasFile)
        return;
    const DoctorPack& pack = reading.packs[*reading.arenasFile];
    if (pack.place.isPack() || pack.place.inBase || !pack.readable())
        return;
    // Assumes the readable place chosen as reading.arenasFile holds an arenas file; the optional
    // is dereferenced unchecked.
    const ReadScript& script = pack.scripts.scripts[*pack.scripts.arenasFile()];
    FolderProblem problem;
    problem.kind = ProblemKind::ArenasFileReplacesGameList;
    problem.archive = pack.place.fileName;
    problem.entry = utf8FromLatin1(script.script.name);
    problem.fix = false; // Korvelin writes packs only
    problems.push_back(std::move(problem));
}

} // namespace korvelin
