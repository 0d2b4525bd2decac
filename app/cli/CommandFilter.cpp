#include "CliSupport.h"

#include "archive/EngineMessages.h"
#include "archive/OwnPack.h"
#include "archive/VisibilityFilter.h"
#include "DoctorOptions.h"

#include <iostream>
#include <system_error>

namespace korvelin::cli {

// The archives of FOLDER that the filter keeps, in list order; with
// --visible each followed by a tab and the long name of its first map.
int runFilter(const Arguments& args, Language language)
{
    std::optional<VisibilityChoice> choice;
    std::vector<std::string> positional;
    for (const std::string& arg : args) {
        if (arg == "--visible" || arg == "--not-visible") {
            const VisibilityChoice chosen =
                arg == "--visible" ? VisibilityChoice::Visible : VisibilityChoice::NotVisible;
            if (choice && *choice != chosen)
                return usageError("filter takes --visible or --not-visible, not both");
            choice = chosen;
        } else if (looksLikeOption(arg)) {
            return usageError("filter: unknown option '" + arg + "'");
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 1 || !choice)
        return usageError("filter takes FOLDER and --visible or --not-visible");

    const std::filesystem::path folder = pathArgument(positional[0]);
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return failure(folderMissingText(language, positional[0]));
    // The game's install matters only where Korvelin's own pack speaks for
    // the packs: the folder is then read as the game reads it.
    const std::optional<std::filesystem::path> base =
        mayHoldOwnPack(folder) ? foundInstallFor(folder, language) : std::nullopt;
    const FilterWalk walk = filterFolderWithUnread(folder, *choice, defaultLongNameText(language), base);
    for (const KeptArchive& kept : walk.kept) {
        std::cout << terminalSafe(kept.name);
        if (*choice == VisibilityChoice::Visible)
            std::cout << "\t" << terminalSafe(kept.firstLongName);
        std::cout << "\n";
    }
    // No archive is left out silently: those that could not be read are
    // named on standard error, with the reason (the exit status stays 0: the
    // filter did its work on every archive it could read).
    for (const UnreadArchive& unread : walk.unread)
        std::cerr << "korvelin-cli: " << terminalSafe(archiveUnreadableText(language, unread.name, unread.problem))
                  << "\n";
    return kExitDone;
}

} // namespace korvelin::cli
