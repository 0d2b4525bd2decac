#pragma once
// The words `korvelin-cli games` prints about each game found, in both
// languages (Polish unless English is chosen, as the other commands' texts).

#include "model/Language.h"

#include <string>

namespace korvelin::cli {

enum class GamesLabel {
    Executable,
    Command,
    Install,
    Home,
    BaseFolder,
    Mods,
};

// "install" / "instalacja": the word before a value's colon.
std::string gamesLabelText(Language language, GamesLabel label);
// Said of an executable or install folder that was not found.
std::string gamesNotFoundText(Language language);
// Said after a home folder that does not exist yet.
std::string gamesHomeMissingText(Language language);
// Said of a home with no other game folder.
std::string gamesNoModsText(Language language);
// The one line printed when no game is found.
std::string gamesNoneFoundText(Language language);

} // namespace korvelin::cli
