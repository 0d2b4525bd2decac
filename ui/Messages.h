#pragma once
// Every message of the tool in both languages. Each picks its language when it
// is shown, by one of two tests that disagree while no language is applied
// (model/Language.h): most follow the Polish option, the game-not-found
// message and the hide question the English option.

#include "model/Language.h"
#include "ui/Dialogs.h"
#include "ui/FontFiles.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace korvelin::ui {

// The program's title, carried by every box that is given no title.
QString programTitle();

// Startup: the window is taller than the screen.
MessageBoxSpec screenTooSmallMessage(Language language);
// Loading: the archive `fileName` holds no map.
MessageBoxSpec archiveWithoutMapsMessage(Language language, const QString& fileName);
// Before saving.
MessageBoxSpec saveQuestion(Language language);
// A file copy failed while saving.
MessageBoxSpec copyErrorMessage(Language language);
// Saving or hiding has finished: an empty box.
MessageBoxSpec finishedMessage();
// Saved, or a map hidden, through Korvelin's own pack `ownPack`: the map
// pack `mapPack` stays as it was, which online play needs.
// `shownAgain`: the maps a save brought back into the menus, named on a
// line of their own.
MessageBoxSpec ownPackDoneMessage(Language language, const QString& ownPack, const QString& mapPack, bool hidden,
                                  const QStringList& shownAgain = {});
// Before hiding a map from the menus.
MessageBoxSpec hideQuestion(Language language);
// Before bringing the hidden map `map` back into the menus: asked as the
// hide question is (Yes/No, No preselected, the same language test).
MessageBoxSpec showAgainQuestion(Language language, const QString& map);
// Saved, or a hidden map brought back: the maps `maps` Korvelin had hidden
// are in the game's menus again.
MessageBoxSpec shownAgainMessage(Language language, const QStringList& maps);
// The game's program is not found.
MessageBoxSpec gameNotFoundMessage(Language language);
// The archive chosen is Korvelin's own pack, which holds no map to edit.
MessageBoxSpec ownPackChosenMessage(Language language, const QString& fileName);
// The game starts with more engine memory than its default, and why.
MessageBoxSpec zoneMegsMessage(Language language, int megs);
// A folder named as a game's install holds no game packs, nor does its
// "baseq3" or "baseoa".
MessageBoxSpec installWithoutPacksMessage(Language language, const QString& folder);
// The settings file could not keep the game chosen or the install named.
MessageBoxSpec gameSettingNotKeptMessage(Language language, const QString& settingsFile);
// A text of the archive engine or the game start (UTF-8), already in its
// language: OK, no icon, the program's title.
MessageBoxSpec engineMessage(const std::string& text);
// Before saving: each map whose long name the script holds otherwise, with
// the characters that become "?" and those that become spaces (each once,
// separated by spaces; either may be empty), and the name as written with
// its closest ASCII letters (empty: none to offer).
struct ChangedCharacterNames {
    QString map;
    QString toQuestionMarks;
    QString toSpaces;
    QString closestAscii;
};
// The characters changed, when no name has ASCII letters to offer. Warning
// icon, OK.
MessageBoxSpec changedCharactersWarning(Language language, const std::vector<ChangedCharacterNames>& names);
// The same lines, then the names with their closest ASCII letters: Yes
// writes those, No the names as typed (as the lines say). Warning icon, No
// preselected.
MessageBoxSpec closestAsciiQuestion(Language language, const std::vector<ChangedCharacterNames>& names);
// Saving gives blocks to maps the game already lists from other files of
// the folder: each line "map (file)"; the menus will show them twice.
MessageBoxSpec listedTwiceQuestion(Language language, const QStringList& mapsAndFiles);
// The same maps, in a base game folder without Korvelin's own pack: Yes
// builds it and saves the changes there, listing each map once.
MessageBoxSpec ownPackInsteadQuestion(Language language, const QStringList& mapsAndFiles);
// Before an action that drops edits not yet saved in the archive `fileName`:
// Yes saves them first, No drops them, Cancel (Escape, the close button)
// keeps them and the action does not happen. Yes is preselected.
MessageBoxSpec unsavedEditsQuestion(Language language, const QString& fileName);
// The picture `path` could not be opened: no program to show it.
MessageBoxSpec cannotOpenPictureMessage(Language language, const QString& path);
// The web page `address` could not be opened: no web browser.
MessageBoxSpec cannotOpenPageMessage(Language language, const QString& address);
// At start-up: a font file the windows draw with cannot be used; the
// program ends. Names the file, the reason and the package that holds it.
MessageBoxSpec fontFileMessage(Language language, const FontFileProblem& problem);
// Written into the About window's help box when the help file is missing.
QString helpFileMissingText(Language language);

} // namespace korvelin::ui
