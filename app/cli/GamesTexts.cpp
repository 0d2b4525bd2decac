/*
 * Maps each `games` label and message to a Polish or English literal; every function asks polish()
 * once and returns one of two fixed strings.
 */
#include "GamesTexts.h"

namespace korvelin::cli {

namespace {

// The one place these texts decide their language; it defers to polishByPolishOption.
bool polish(Language language)
{
    return polishByPolishOption(language);
}

} // namespace

std::string gamesLabelText(Language language, GamesLabel label)
{
    const bool pl = polish(language);
    switch (label) {
    case GamesLabel::Executable: return pl ? "program" : "executable";
    case GamesLabel::Command: return pl ? "polecenie" : "command";
    case GamesLabel::Install: return pl ? "instalacja" : "install";
    case GamesLabel::Home: return pl ? "folder domowy" : "home";
    case GamesLabel::BaseFolder: return pl ? "folder gry" : "base folder";
    case GamesLabel::Mods: return pl ? "mody" : "mods";
    }
    // Reached only for a value outside the enumerators, such as one made by a cast; the caller
    // then gets an empty label.
    return {};
}

std::string gamesNotFoundText(Language language)
{
    return polish(language) ? "nie znaleziono" : "not found";
}

std::string gamesHomeMissingText(Language language)
{
    return polish(language) ? "(jeszcze nie istnieje)" : "(does not exist yet)";
}

std::string gamesNoModsText(Language language)
{
    return polish(language) ? "brak" : "none";
}

std::string gamesNoneFoundText(Language language)
{
    return polish(language) ? "Nie znaleziono żadnej zainstalowanej gry ani jej folderu domowego."
                            : "No installed game and no game home folder found.";
}

} // namespace korvelin::cli
