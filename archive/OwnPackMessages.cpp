/*
 * Composes the texts that the own pack's steps show the player, in Polish when the chosen language
 * calls for it and in English otherwise. Map names arrive raw and are converted from Latin-1 to
 * UTF-8, while folder and file names are used as given. Counts go through the counted-word
 * helpers, which are given every form of the noun, so the noun can agree with the number.
 */
#include "archive/OwnPackMessages.h"

#include "files/Text.h"
#include "model/CountedWords.h"

namespace korvelin {

namespace {

// One place decides the language for every text below, through the Polish option.
bool polish(Language language)
{
    return polishByPolishOption(language);
}

} // namespace

// The folder name is joined as given, with no Latin-1 conversion, unlike map names.
std::string ownPackNotHereText(Language language, std::string_view folder)
{
    const std::string name(folder);
    return polish(language)
        ? name + ": Korvelin buduje własną paczkę tylko w głównym folderze gry (baseq3 lub baseoa): "
            "serwer z sv_pure żąda każdej paczki innego folderu"
        : name + ": Korvelin builds its own pack only in the game's base folder (baseq3 or baseoa): "
            "a pure server asks for every pack of any other folder";
}

// With dryRun the text tells how many maps the pack would list rather than lists.
std::string ownPackWrittenText(Language language, std::string_view fileName, std::size_t maps, bool dryRun)
{
    const std::string name(fileName);
    if (polish(language))
        return name + (dryRun ? ": paczka Korvelina opisałaby " : ": paczka Korvelina opisuje ")
            + countedPolish(maps, "mapę", "mapy", "map") + " w menu gry";
    return name + (dryRun ? ": Korvelin's pack would list " : ": Korvelin's pack lists ")
        + countedEnglish(maps, "map", "maps") + " in the game's menus";
}

std::string ownPackUnchangedText(Language language, std::string_view fileName)
{
    return std::string(fileName)
        + (polish(language) ? ": paczka Korvelina jest aktualna" : ": Korvelin's pack is up to date");
}

// The raw map name is converted from Latin-1 before it joins the UTF-8 text, so a name with bytes
// above 127 stays valid UTF-8.
std::string ownPackLeftOutText(Language language, std::string_view rawMap)
{
    const std::string map = utf8FromLatin1(rawMap);
    return polish(language)
        ? "mapa " + map + " nie weszła do paczki Korvelina: gra nie pomieści więcej map; ukryj inne, by zrobić miejsce"
        : "map " + map + " is left out of Korvelin's pack: the game can hold no more maps; hide others to make room";
}

// Counts only the maps beyond those already named one by one, and starts with an ellipsis so that
// it follows that list.
std::string ownPackMoreLeftOutText(Language language, std::size_t more)
{
    return polish(language) ? "… i " + countedPolish(more, "mapa", "mapy", "map") + " więcej (doctor wymienia wszystkie)"
                            : "… and " + countedEnglish(more, "map", "maps") + " more (doctor names them all)";
}

std::string ownPackFirstUnknownText(Language language, std::string_view rawMap)
{
    const std::string map = utf8FromLatin1(rawMap);
    return polish(language)
        ? "ulubiona mapa " + map + " nie jest mapą tego folderu; zostaje na liście, gdyby wróciła"
        : "favourite map " + map + " is no map of this folder; it stays on the list in case it comes back";
}

std::string noOwnPackText(Language language)
{
    return polish(language) ? "W tym folderze nie ma paczki Korvelina." : "This folder has no Korvelin's pack.";
}

// dryRun turns the text into what would happen on removal.
std::string ownPackRemovedText(Language language, std::string_view fileName, bool dryRun)
{
    const std::string name(fileName);
    if (polish(language))
        return name + (dryRun ? ": zostałaby usunięta" : ": usunięta");
    return name + (dryRun ? ": would be removed" : ": removed");
}

// hidden picks the text for a map that the own pack hid, which now returns to the menus; otherwise
// the text says the map's edits, held only in the own pack, are lost.
std::string ownPackEditGoesText(Language language, std::string_view rawMap, bool hidden)
{
    const std::string map = utf8FromLatin1(rawMap);
    if (polish(language))
        return hidden ? "mapa " + map + " wraca do menu (była ukryta w paczce Korvelina)"
                      : "zmiany mapy " + map + " przepadają (były tylko w paczce Korvelina)";
    return hidden ? "map " + map + " comes back into the menus (Korvelin's pack hid it)"
                  : "the edits of map " + map + " go (they were only in Korvelin's pack)";
}

std::string ownPackMapsBackText(Language language)
{
    return polish(language) ? "Paczki map nie były zmieniane: gra czyta folder tak jak przed paczką Korvelina."
                            : "The map packs were never changed: the game reads the folder as it did before Korvelin's pack.";
}

std::string ownPackSavedText(Language language, std::string_view fileName)
{
    const std::string name(fileName);
    return polish(language) ? "Zapisano w paczce Korvelina " + name + "; paczka mapy zostaje bez zmian."
                            : "Saved into Korvelin's pack " + name + "; the map pack stays as it is.";
}

// asked takes precedence over present. When --own-pack was given, the text names the option.
// Otherwise present chooses between updating the existing pack and building a new one because the
// lists would not hold every map.
std::string fixUsesOwnPackText(Language language, bool asked, bool present)
{
    if (polish(language))
        return asked ? "fix buduje paczkę Korvelina (--own-pack); paczki map zostają bez zmian."
            : present ? "Folder ma paczkę Korvelina: fix uaktualnia ją, a paczki map zostają bez zmian."
                      : "Nie wszystkie mapy zmieszczą się na listach gry inaczej: fix buduje paczkę Korvelina, "
                        "a paczki map zostają bez zmian.";
    return asked ? "fix builds Korvelin's pack (--own-pack); the map packs stay as they are."
        : present ? "The folder has Korvelin's pack: fix brings it up to date and leaves the map packs as they are."
                  : "Not every map can reach the game's lists otherwise: fix builds Korvelin's pack and leaves "
                    "the map packs as they are.";
}

} // namespace korvelin
