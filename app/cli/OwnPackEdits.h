#pragma once
// save and hide in a folder that has Korvelin's own pack: the details
// are the ones the game reads there, and the edits go into the own pack;
// the map pack is never written.

#include "Commands.h"

#include "archive/ArchiveLoader.h"
#include "archive/FolderDoctor.h"
#include "archive/OwnPack.h"

#include <filesystem>
#include <optional>
#include <string>

namespace korvelin::cli {

// Each map's row as the game reads it where a block names it.
void showWhatTheGameReads(MapTable& table, const LoadedArchive& loaded, const FolderReading& reading);
// The same from the own pack `own` (a folder read with it set aside).
void showWhatTheOwnPackGives(MapTable& table, const LoadedArchive& loaded, const DoctorPack& own);

// Writes `changes` into the own pack of `folder`; the exit status, the
// failure told.
int saveChangesIntoOwnPack(const std::filesystem::path& folder, const std::optional<std::filesystem::path>& base,
                           const OwnPackChanges& changes, Language language);
// The same over the folder as read with its own packs set aside.
int saveChangesIntoOwnPack(const FolderReading& reading, const std::filesystem::path& folder,
                           const std::optional<std::filesystem::path>& base, const OwnPackChanges& changes,
                           Language language);

} // namespace korvelin::cli
