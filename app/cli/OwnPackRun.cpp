/*
 * Reads a folder with its own packs set aside, plans Korvelin's own pack from that reading and the
 * changes, writes it unless it is a dry run or nothing changed, then reports. The reading and the
 * plan are kept until exit, so their many small blocks are never freed one by one. A write that
 * reports the folder changed during planning starts again from a fresh reading, up to
 * kOwnPackPlanTries attempts.
 */
#include "OwnPackRun.h"

#include "CliSupport.h"
#include "KeptToExit.h"

#include "archive/EngineMessages.h"
#include "archive/OwnPack.h"
#include "archive/OwnPackMessages.h"

#include <iostream>

namespace korvelin::cli {

namespace {

// A folder far past the ceiling would print thousands of these: the first
// ones, and the doctor names them all.
// The same list the doctor reports (mapsLeftOut).
void tellLeftOut(const OwnPackPlan& plan, Language language)
{
    // With 25 maps left out, 20 lines are printed, then one line counting the other 5.
    constexpr std::size_t kLeftOutShown = 20;
    const std::vector<std::string> leftOut = mapsLeftOut(plan.record);
    for (std::size_t m = 0; m < leftOut.size() && m < kLeftOutShown; ++m)
        std::cout << terminalSafe(ownPackLeftOutText(language, leftOut[m])) << "\n";
    if (leftOut.size() > kLeftOutShown)
        std::cout << ownPackMoreLeftOutText(language, leftOut.size() - kLeftOutShown) << "\n";
    for (const std::string& map : plan.firstUnknown)
        std::cout << terminalSafe(ownPackFirstUnknownText(language, map)) << "\n";
}

} // namespace

int buildOwnPack(DoctorOptions options, Language language, bool dryRun, const OwnPackChanges& changes)
{
    const std::filesystem::path folder = pathArgument(options.folder);
    // Checked before the folder's existence, so a place where the own pack is not allowed is
    // refused even when it is missing.
    if (!ownPackAllowedIn(folder))
        return failure(ownPackNotHereText(language, options.folder));
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return failure(folderMissingText(language, options.folder));
    std::optional<std::filesystem::path> base;
    if (options.base)
        base = pathArgument(*options.base);
    if (base && !std::filesystem::is_directory(*base, error))
        return failure(folderMissingText(language, *options.base));
    // A pack that changes while the plan is made (a save, a download ending)
    // has the folder read and planned again.
    for (int attempt = 1;; ++attempt) {
        // Kept until exit, so the plan below can keep referring to this reading even after a retry
        // makes a new one.
        const FolderReading& reading =
            keepToExit(readForOwnPack(folder, base, options.engine, terminalProgress("reading")));
        if (!reading.outcome)
            return failure(archiveUnreadableText(language, options.folder, reading.outcome));
        const Result<OwnPackPlan>& plan = keepToExit(planOwnPack(reading, folder, changes, base));
        const std::string name = plan ? plan->path.filename().string() : std::string(kOwnPackFileName);
        if (!plan)
            return failure(saveFailedText(language, name, plan.whyNot()));
        FileOutcome written = FileOutcome::success();
        if (!dryRun && !plan->unchanged)
            written = writeOwnPack(reading, *plan);
        // Only a write reporting the folder changed retries, and only while attempts remain; on
        // the last attempt that outcome goes on to the check below like any other.
        if (folderChangedWhilePlanned(written) && attempt < kOwnPackPlanTries)
            continue;
        if (!written)
            return failure(plan->exists ? saveFailedText(language, name, written)
                                        : createFailedText(language, name, written));
        tellLeftOut(*plan, language);
        if (plan->unchanged)
            std::cout << terminalSafe(ownPackUnchangedText(language, name)) << "\n";
        else
            std::cout << terminalSafe(ownPackWrittenText(language, name, plan->maps, dryRun)) << "\n";
        return kExitDone;
    }
}

} // namespace korvelin::cli
