/*
 * Runs the hide command. It loads ARCHIVE with only the filter pass, finds MAP by name, and hides
 * the map in Korvelin's own pack when the archive's folder has one. Otherwise it writes the
 * archive itself, saying first where a link leads. A map that was already hidden gives a notice
 * and still exits kExitDone.
 */
#include "CliSupport.h"

#include "archive/ArchiveSaver.h"
#include "archive/EngineMessages.h"
#include "archive/OwnPack.h"
#include "files/Text.h"
#include "DoctorOptions.h"
#include "OwnPackEdits.h"

#include <iostream>

namespace korvelin::cli {

// Set not visible for MAP of ARCHIVE.
int runHide(const Arguments& args, Language language)
{
    for (const std::string& arg : args) {
        if (looksLikeOption(arg))
            return usageError("hide: unknown option '" + arg + "'");
    }
    // Options are rejected first, so this counts only ARCHIVE and MAP.
    if (args.size() != 2)
        return usageError("hide takes ARCHIVE and MAP");
    const std::string& archive = args[0];

    // Hiding reads only the scripts: the filter pass's load is enough.
    LoadOptions options;
    options.filterPass = true;
    options.defaultLongName = defaultLongNameText(language);
    MapTable table;
    auto loaded = loadOrReport(archive, options, table, nullptr, language, false);
    if (!loaded)
        return kExitFailed;
    const auto map = findMapOrReport(*loaded, archive, args[1], language);
    if (!map)
        return kExitFailed;

    // In a folder with Korvelin's own pack the map is hidden there.
    const std::filesystem::path folder =
        pathArgument(archive).parent_path().empty() ? std::filesystem::path(".") : pathArgument(archive).parent_path();
    if (mayHoldOwnPack(folder)) {
        const std::optional<std::filesystem::path> base = foundInstallFor(folder, language);
        if (hasOwnPack(readGameFolder(folder, base))) {
            OwnPackChanges changes;
            // The loaded names are UTF-8, while the pack holds raw Latin-1 bytes.
            changes.hide.push_back(latin1FromUtf8(loaded->lists.mapNames[*map]));
            return saveChangesIntoOwnPack(folder, base, changes, language);
        }
    }

    sayWhereItReallyIs(archive, language);
    const HideOutcome hidden = hideMap(*loaded, *map);
    if (!hidden.ok())
        return failure(hideFailedText(language, archive, hidden.outcome));
    // When nothing changed the map was already not visible; that is a notice, not a failure.
    if (!hidden.changed)
        std::cerr << "korvelin-cli: "
                  << terminalSafe(mapNotVisibleText(language, archive, loaded->lists.mapNames[*map]))
                  << "\n";
    return kExitDone;
}

} // namespace korvelin::cli
