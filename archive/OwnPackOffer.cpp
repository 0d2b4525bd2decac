#include "archive/OwnPackOffer.h"

#include "archive/OwnPackTrace.h"

#include "archive/OwnPack.h"

#include <algorithm>

namespace korvelin {

bool listsNeedOwnPack(const std::vector<FolderProblem>& problems, const FolderFixPlan& plan)
{
    return std::any_of(problems.begin(), problems.end(),
                       [](const FolderProblem& p) { return p.kind == ProblemKind::ScriptListFull; })
        || std::any_of(plan.refused.begin(), plan.refused.end(),
                       [](const FixRefusal& r) { return r.kind == FixRefusalKind::ListWouldOverflow; });
}

bool ownPackOffered(const FolderReading& reading, const std::filesystem::path& folder,
                    const std::vector<FolderProblem>& problems)
{
    if (!reading.outcome || hasOwnPack(reading) || !ownPackAllowedIn(folder))
        return false;
    // A full list says so at once; only then is Fix planned to see.
    return listsNeedOwnPack(problems, {}) || listsNeedOwnPack(problems, planFolderFix(reading));
}

bool fixGoesThroughOwnPack(const FolderReading& reading)
{
    // One deleted by hand is built anew.
    return hasOwnPack(reading) || (!reading.folder.empty() && hadOwnPack(reading.folder));
}

} // namespace korvelin
