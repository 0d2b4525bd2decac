#pragma once
// The texts the archive engine's outcomes are shown with, in Polish and in
// English (UTF-8). Each picks its language by the test of the Polish option,
// as the tool's other archive messages do: Polish only when Polish is chosen.

#include "archive/FolderDoctor.h"
#include "archive/zip/ZipReasons.h"
#include "files/FileOutcome.h"
#include "model/Language.h"

#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

// The long name a map without details gets (the no-name text), which
// follows the interface language: Polish unless English is chosen.
std::string defaultLongNameText(Language language);

// Said before the game starts with more engine memory than its default
// (EngineZone.h): "+set com_zoneMegs N" and why.
std::string zoneMegsNoteText(Language language, int megs);

// Loading: the archive `fileName` holds no map.
std::string archiveWithoutMapsText(Language language, std::string_view fileName);
// Saving: a replacement picture could not be copied.
std::string copyErrorText(Language language);

// The archive could not be read at all (not a zip, damaged, missing).
std::string archiveUnreadableText(Language language, std::string_view fileName,
                                  const FileOutcome& outcome);
// A save that could not be made; the archive is unchanged.
std::string saveFailedText(Language language, std::string_view fileName,
                           const FileOutcome& outcome);
// The same for a file that was not there before: nothing was written.
std::string createFailedText(Language language, std::string_view fileName, const FileOutcome& outcome);
// A map that could not be set not visible; the archive is unchanged.
std::string hideFailedText(Language language, std::string_view fileName,
                           const FileOutcome& outcome);
// The in-map names could not be read.
std::string inMapNamesFailedText(Language language, std::string_view fileName,
                                 const FileOutcome& outcome);
// An entry passed over while loading.
std::string entrySkippedText(Language language, std::string_view fileName,
                             std::string_view entry, const FileOutcome& outcome);
// The archive holds no map of that name.
std::string unknownMapText(Language language, std::string_view fileName, std::string_view mapName);

// A frag limit the game could not read: `typed` gives a number beyond a
// 32-bit int.
std::string fragLimitUnreadableText(Language language, std::string_view typed);

// A bot given for map `mapName` that the game's own bots do not define: it
// is kept, but the game will not add it.
std::string undefinedBotWarningText(Language language, std::string_view mapName, std::string_view bot);
// Saving gives a new block to a map the game already lists from `where`
// (another pack of the folder): the menus will show it twice.
std::string listedTwiceWarningText(Language language, std::string_view mapName, std::string_view where);

// Set not visible found nothing to take out: the map is not visible.
std::string mapNotVisibleText(Language language, std::string_view fileName, std::string_view mapName);
// A folder to list that is not there.
std::string folderMissingText(Language language, std::string_view folder);

// The folder doctor: what a problem does to the game, in words a player
// understands (the pack and map are said by the caller).
std::string folderProblemText(Language language, const FolderProblem& problem);
// "(fix mends it)" or "(fix cannot mend it)".
std::string folderProblemFixText(Language language, bool fix);
// The doctor's last line: how many problems, how many of them fix mends.
std::string doctorSummaryText(Language language, std::size_t packs, std::size_t problems,
                              std::size_t mendable);
// The doctor's word that the game's script lists were judged by the
// strictest size (`bytes`), the modules the game runs being unknown.
std::string strictestListsText(Language language, std::size_t bytes);
// The fixer: a pack mended; what a dry run would change; the last line.
std::string packFixedText(Language language, std::string_view fileName, std::size_t changes);
std::string wouldWriteText(Language language, std::string_view fileName, std::string_view entry,
                           std::size_t bytes);
std::string wouldRemoveText(Language language, std::string_view fileName, std::string_view entry);
// A pack reached through a link: fix leaves one whose file lies outside
// the folder; save and hide say which file they write.
std::string fixLeavesLinkedPackText(Language language, std::string_view fileName, std::string_view realPath);
std::string writingThroughLinkText(Language language, std::string_view fileName, std::string_view realPath);
std::string fixSummaryText(Language language, std::size_t fixed, std::size_t failed, bool dryRun);
// A part fix leaves undone: a block too large for any script the game reads
// (`blockTooLarge`), or new scripts that would push other maps out of the
// game's list of scripts. `entry` (raw, may be empty) and `maps` (raw) say
// what stays as it is.
std::string fixLeftUndoneText(Language language, std::string_view fileName, std::string_view entry,
                              bool blockTooLarge, const std::vector<std::string>& maps);

// Why something failed, in the language: the outcome's reason in English, a
// short phrase for its kind of problem in Polish (or, for the reasons below,
// a Polish text of their own).
std::string problemText(Language language, const FileOutcome& outcome);

// Reasons the engine above the zip component gives in English, each with a
// Polish text of its own in problemText (the zip component's own are in
// archive/zip/ZipReasons.h).
namespace engine_reason {
// fix writes no pack whose file is reached through a link out of the folder.
inline constexpr const char* kOutsideFolder = "its file lies outside the folder, reached through a link";
// fix keeps an arenas file while a pack it gives details to is not written.
inline constexpr const char* kReceiverNotWritten =
    "its arenas file still holds the details of maps whose own pack could not be written";
// A map's details alone would make a script the game ignores as too large.
inline constexpr const char* kBlockTooLarge =
    "a map's details would make a script of 8192 bytes or more, which the game ignores";
// Korvelin's own pack is planned from the packs as read; one of them
// changed before it was written.
inline constexpr const char* kFolderChangedWhilePlanned =
    "a pack of the folder changed while Korvelin's pack was being made; nothing was written";
// A player's pack has the name Korvelin's own pack takes.
inline constexpr const char* kOwnPackNameTaken =
    "a pack of yours has this name (it holds maps, or Korvelin did not make it): rename it, and Korvelin can make "
    "its own";
// The own pack to remove is no longer the one read.
inline constexpr const char* kOwnPackChanged = "Korvelin's pack changed on disk since it was read";
// A player's pack replaces the game's list of maps or of bots, and the
// game's own is not found: Korvelin's pack would carry an empty one.
inline constexpr const char* kGameListNotFound =
    "a pack of the folder replaces the game's list of maps (scripts/arenas.txt), and the game's own list was not "
    "found: give the game's install folder with --base (e.g. /usr/share/games/openarena/baseoa)";
inline constexpr const char* kGameBotsNotFound =
    "a pack of the folder replaces the game's bots (scripts/bots.txt), and the game's own bots were not found: give "
    "the game's install folder with --base (e.g. /usr/share/games/openarena/baseoa)";
// --base names the game folder itself, a folder above it or one inside it.
inline constexpr const char* kBaseOverlapsFolder =
    "the install folder given (--base) is the game folder itself, a folder above it or a folder inside it";
} // namespace engine_reason

} // namespace korvelin
