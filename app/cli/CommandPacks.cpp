/*
 * Runs the packs command: the first argument picks the action and the rest are its operands.
 * "list" takes exactly one folder and prints each switched-off pack that packsSwitchedOff finds,
 * or a notice when there are none. "off" and "on" take one or more packs and pass each to
 * switchPackOff or switchPackOn. Refusals go to standard error and make the exit status failed.
 */
#include "CliSupport.h"
#include "PacksTexts.h"

#include "archive/PackSwitch.h"

#include <iostream>

namespace korvelin::cli {

namespace {

// Each pack moved in turn; one refused does not stop the others.
int switchPacks(const Arguments& packs, bool off, Language language)
{
    bool allMoved = true;
    bool anyOff = false;
    for (const std::string& pack : packs) {
        const PackSwitch moved = off ? switchPackOff(pathArgument(pack)) : switchPackOn(pathArgument(pack));
        if (!moved.moved()) {
            std::cerr << "korvelin-cli: " << terminalSafe(packRefusedText(language, moved)) << "\n";
            allMoved = false;
            continue;
        }
        std::cout << terminalSafe(packMovedText(language, moved, off)) << "\n";
        // Becomes true only when switching off and at least one pack actually moved, so a run
        // where every pack was refused prints no download note.
        anyOff = anyOff || off;
    }
    if (anyOff)
        std::cout << packsServerMayDownloadText(language) << "\n";
    // For example, three packs with one refused still move two, but the command exits with
    // kExitFailed.
    return allMoved ? kExitDone : kExitFailed;
}

int listPacksOff(const std::string& folder, Language language)
{
    const std::vector<std::filesystem::path> packs = packsSwitchedOff(pathArgument(folder));
    if (packs.empty())
        std::cout << terminalSafe(noPacksOffText(language, folder)) << "\n";
    for (const std::filesystem::path& pack : packs)
        std::cout << terminalSafe(pack.string()) << "\n";
    return kExitDone;
}

} // namespace

// Switches packs out of the game and back, or lists those switched off.
int runPacks(const Arguments& args, Language language)
{
    // Every argument is checked before the action is read, so "packs off --x" is rejected even
    // though the option comes after the action.
    for (const std::string& arg : args) {
        if (looksLikeOption(arg))
            return usageError("packs: unknown option '" + arg + "'");
    }
    if (args.empty())
        return usageError("packs takes off PACK..., on PACK... or list FOLDER");
    const std::string& action = args.front();
    // Copies the operands after the action word.
    const Arguments rest(args.begin() + 1, args.end());
    if (action == "list") {
        if (rest.size() != 1)
            return usageError("packs list takes one FOLDER");
        return listPacksOff(rest.front(), language);
    }
    if (action != "off" && action != "on")
        return usageError("packs takes off, on or list, not '" + action + "'");
    if (rest.empty())
        return usageError("packs " + action + " takes at least one PACK");
    return switchPacks(rest, action == "off", language);
}

} // namespace korvelin::cli
