/*
 * Runs the fix command. It reads the folder and plans the fix, then takes one of three paths: it
 * hands everything to buildOwnPack, or (in a dry run) prints each planned change, or applies the
 * plan pack by pack. On the last two paths, unreadable packs and refused fixes are reported first,
 * and every pack that cannot be handled counts as failed. Any failure makes the exit status
 * kExitFailed.
 */
#include "CliSupport.h"
#include "DoctorOptions.h"

#include "OwnPackRun.h"

#include "archive/EngineMessages.h"
#include "archive/FolderFix.h"
#include "archive/OwnPack.h"
#include "archive/OwnPackMessages.h"
#include "archive/OwnPackOffer.h"

#include <algorithm>

#include <iostream>

namespace korvelin::cli {

// Mends what the doctor finds that Korvelin can mend, one commit per pack;
// with --dry-run prints what it would change and writes nothing.
int runFix(const Arguments& args, Language language)
{
    DoctorOptions options;
    // options.flag then serves as the dry-run switch, as the buildOwnPack call below shows.
    if (auto error = parseDoctorOptions(args, "fix", std::vector<std::string>{"--dry-run", "--own-pack"}, options))
        return usageError(*error);
    takeFoundInstall(options, language);
    const auto reading = readFolderOrReport(options, language);
    if (!reading)
        return kExitFailed;
    const FolderFixPlan plan = planFolderFix(*reading);
    // A folder with Korvelin's own pack is mended through it alone; so is
    // one whose maps cannot all reach the lists otherwise.
    const bool asked = options.has("--own-pack");
    // One deleted by hand is built anew.
    const bool present = fixGoesThroughOwnPack(*reading);
    // The short-circuit means diagnoseFolder runs only when the pack was neither asked for nor
    // present, and the folder allows one.
    if (asked || present
        || (ownPackAllowedIn(pathArgument(options.folder)) && listsNeedOwnPack(diagnoseFolder(*reading), plan))) {
        std::cout << fixUsesOwnPackText(language, asked, present) << "\n";
        return buildOwnPack(options, language, options.flag);
    }

    std::size_t failed = 0;
    // Unreadable packs count as failures in both the dry run and the real run.
    for (const auto& [pack, outcome] : plan.unreadable) {
        failure(saveFailedText(language, reading->packs[pack].place.fileName, outcome));
        ++failed;
    }
    // What cannot be mended, or only by making the game's lists worse, is
    // told and left as it is.
    for (const FixRefusal& refusal : plan.refused)
        std::cout << terminalSafe(fixLeftUndoneText(language, reading->packs[refusal.pack].place.fileName,
                                                    refusal.entry, refusal.kind == FixRefusalKind::BlockTooLarge,
                                                    refusal.maps))
                  << "\n";
    // The dry run repeats the real run's checks. A pack linked from outside the folder, or one
    // being written, counts as failed, and its changes are not listed.
    if (options.flag) {
        for (const PackFix& fix : plan.packs) {
            const SearchPack& place = reading->packs[fix.pack].place;
            const std::string& name = place.fileName;
            if (place.outsideFolder) {
                std::cout << terminalSafe(fixLeavesLinkedPackText(language, name, place.realPath.string())) << "\n";
                ++failed;
                continue;
            }
            if (reading->packs[fix.pack].beingWritten) {
                const FileOutcome writing = FileOutcome::failure(FileProblem::Failed, engine_reason::kBeingWritten);
                std::cout << terminalSafe(saveFailedText(language, name, writing)) << "\n";
                ++failed;
                continue;
            }
            for (const EntryChange& change : fix.changes) {
                // A change with bytes would write that many bytes; one without bytes would remove
                // the entry.
                const std::string line = change.bytes ? wouldWriteText(language, name, change.entry, change.bytes->size())
                                                      : wouldRemoveText(language, name, change.entry);
                std::cout << terminalSafe(line) << "\n";
            }
        }
        std::cout << fixSummaryText(language, plan.packs.size(), failed, true) << "\n";
        // A dry run still fails when some pack would fail.
        return failed == 0 ? kExitDone : kExitFailed;
    }

    std::size_t fixed = 0;
    // outcomes[i] is read against plan.packs[i] to get the change count, so both must be in the
    // same order.
    const std::vector<PackFixOutcome> outcomes = applyFolderFix(*reading, plan, terminalProgress("fixing"));
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const std::string& name = reading->packs[outcomes[i].pack].place.fileName;
        if (outcomes[i].outcome) {
            ++fixed;
            std::cout << terminalSafe(packFixedText(language, name, plan.packs[i].changes.size())) << "\n";
        } else {
            ++failed;
            const SearchPack& place = reading->packs[outcomes[i].pack].place;
            // A pack linked from outside the folder gets the link message instead of the save
            // failure.
            failure(place.outsideFolder ? fixLeavesLinkedPackText(language, name, place.realPath.string())
                                        : saveFailedText(language, name, outcomes[i].outcome));
        }
    }
    std::cout << fixSummaryText(language, fixed, failed, false) << "\n";
    return failed == 0 ? kExitDone : kExitFailed;
}

} // namespace korvelin::cli
