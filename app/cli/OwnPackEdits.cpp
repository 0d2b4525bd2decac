/*
 * Fills a map table's rows from arena blocks, either the ones the game reads for each map or the
 * ones the own pack gives, and saves own-pack changes, reporting the result as an exit status.
 */
#include "OwnPackEdits.h"

#include "CliSupport.h"

#include "archive/EngineMessages.h"
#include "archive/OwnPackMessages.h"
#include "files/Text.h"

#include <iostream>

namespace korvelin::cli {

void showWhatTheGameReads(MapTable& table, const LoadedArchive& loaded, const FolderReading& reading)
{
    // Walks names and rows in step and stops at the shorter of the two, so no index passes either;
    // each name is turned from UTF-8 to Latin-1 before lookup, and a map with no block leaves its
    // row untouched.
    for (std::size_t i = 0; i < loaded.lists.mapNames.size() && i < table.mapCount(); ++i) {
        if (const ArenaBlock* block = blockTheGameReads(reading, latin1FromUtf8(loaded.lists.mapNames[i])))
            readBlockDetails(table.row(i), *block);
    }
}

void showWhatTheOwnPackGives(MapTable& table, const LoadedArchive& loaded, const DoctorPack& own)
{
    for (std::size_t i = 0; i < loaded.lists.mapNames.size() && i < table.mapCount(); ++i) {
        if (const ArenaBlock* block = ownPackBlockOf(own, latin1FromUtf8(loaded.lists.mapNames[i])))
            readBlockDetails(table.row(i), *block);
    }
}

namespace {

// Shared tail of both saves: a failure names the file by kOwnPackFileName, a success by the file
// name the plan actually saved to.
int toldSaved(const Result<OwnPackPlan>& saved, Language language)
{
    if (!saved)
        return failure(saveFailedText(language, std::string(kOwnPackFileName), saved.whyNot()));
    std::cout << terminalSafe(ownPackSavedText(language, saved->path.filename().string())) << "\n";
    return kExitDone;
}

} // namespace

int saveChangesIntoOwnPack(const std::filesystem::path& folder, const std::optional<std::filesystem::path>& base,
                           const OwnPackChanges& changes, Language language)
{
    return toldSaved(saveIntoOwnPack(folder, base, changes), language);
}

int saveChangesIntoOwnPack(const FolderReading& reading, const std::filesystem::path& folder,
                           const std::optional<std::filesystem::path>& base, const OwnPackChanges& changes,
                           Language language)
{
    return toldSaved(saveIntoOwnPack(reading, folder, base, changes), language);
}

} // namespace korvelin::cli
