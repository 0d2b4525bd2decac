/*
 * Works out from the entry names and the save's changes what each change does to the archive:
 * which entries go, which write takes the place of which entry, and the new directory order.
 * Entries are grouped by a path key so that "/" and "\" spellings meet, and each change either
 * removes every entry of its path or picks one to replace.
 */
#include "archive/zip/ZipChangePlan.h"

#include "archive/zip/EntryName.h"

#include <unordered_map>

namespace korvelin {

ZipChangePlan planChanges(const std::vector<std::string>& names, const std::vector<ZipChange>& changes)
{
    // Indices go in directory order, so matches.front() is the first entry of that path.
    std::unordered_map<std::string, std::vector<std::size_t>> byPath;
    for (std::size_t i = 0; i < names.size(); ++i)
        byPath[entryPathKey(names[i])].push_back(i);

    ZipChangePlan plan;
    std::size_t added = 0;
    for (const ZipChange& change : changes) {
        std::vector<std::size_t> matches;
        if (const auto found = byPath.find(entryPathKey(change.name)); found != byPath.end())
            matches = found->second;

        if (change.kind == ZipChange::Kind::Remove) {
            plan.removed.insert(plan.removed.end(), matches.begin(), matches.end());
            continue;
        }
        std::optional<std::size_t> kept;
        for (const std::size_t index : matches) {
            if (names[index] == change.name) {
                kept = index;
                break;
            }
        }
        // With no exact name, the first entry of the path is replaced and takes the new name.
        if (!kept && !matches.empty())
            kept = matches.front();
        for (const std::size_t index : matches) {
            if (index != *kept)
                plan.removed.push_back(index);
        }
        if (!kept)
            ++added;
        // This points into `changes`, so the plan must not outlive that vector.
        plan.writes.push_back({&change, kept, kept && names[*kept] != change.name});
    }
    // Replaced entries are not in `removed`, so they still count: 5 entries, one removed and one
    // new path gives 5 - 1 + 1 = 5.
    plan.remaining = names.size() - plan.removed.size() + added;

    plan.dropped.assign(names.size(), false);
    for (const std::size_t index : plan.removed)
        plan.dropped[index] = true;
    std::vector<std::optional<std::size_t>> writtenFor(names.size());
    for (std::size_t w = 0; w < plan.writes.size(); ++w) {
        if (const std::optional<std::size_t> replaced = plan.writes[w].replaces) {
            plan.dropped[*replaced] = true;
            writtenFor[*replaced] = w;
        }
    }
    // A replaced entry's place goes to its write, so the archive's order holds.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (writtenFor[i])
            plan.directory.push_back({std::nullopt, *writtenFor[i]});
        else if (!plan.dropped[i])
            plan.directory.push_back({i, 0});
    }
    for (std::size_t w = 0; w < plan.writes.size(); ++w) {
        if (!plan.writes[w].replaces)
            plan.directory.push_back({std::nullopt, w});
    }
    return plan;
}

} // namespace korvelin
