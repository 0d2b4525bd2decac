/*
 * Turns pack switch results into one-line messages in Polish or English. A moved pack shows its
 * from and to paths joined by an arrow; a refused one begins with its from path and adds the
 * reason for its PackSwitchRefusal, naming the destination where that file is in the way or lies
 * on another file system.
 */
#include "PacksTexts.h"

namespace korvelin::cli {

namespace {

bool polish(Language language)
{
    return polishByPolishOption(language);
}

} // namespace

std::string packMovedText(Language language, const PackSwitch& moved, bool off)
{
    // Paths appear as path::string gives them, unquoted: moving /a/x.pk3 to /b/x.pk3 reads
    // "/a/x.pk3 -> /b/x.pk3".
    const std::string route = moved.from.string() + " -> " + moved.to.string();
    if (polish(language))
        return (off ? "wyłączona: " : "włączona: ") + route;
    return (off ? "switched off: " : "switched on: ") + route;
}

std::string packRefusedText(Language language, const PackSwitch& refused)
{
    const std::string pack = refused.from.string();
    const std::string to = refused.to.string();
    const bool pl = polish(language);
    // None has no reason text: it leaves the switch and returns the bare pack path below, as does
    // any value outside the enumerators.
    switch (refused.refusal) {
    case PackSwitchRefusal::None: break;
    case PackSwitchRefusal::NotAPack:
        return pack + (pl ? ": to nie plik .pk3" : ": not a .pk3 file");
    case PackSwitchRefusal::Missing:
        return pack + (pl ? ": nie ma takiej paczki" : ": no such pack");
    case PackSwitchRefusal::GameOwnPack:
        return pack + (pl ? ": to jedna z paczek samej gry, której gra potrzebuje; zostaje"
                          : ": one of the game's own packs, which the game needs; it stays");
    case PackSwitchRefusal::OwnPack:
        return pack + (pl ? ": to paczka Korvelina; usuwa ją korvelin-cli own-pack FOLDER --remove"
                          : ": Korvelin's own pack; korvelin-cli own-pack FOLDER --remove takes it away");
    case PackSwitchRefusal::NameTaken:
        return pack + (pl ? ": już istnieje " + to + "; nic nie przeniesiono"
                          : ": " + to + " already exists; nothing was moved");
    case PackSwitchRefusal::OtherFileSystem:
        return pack + (pl ? ": " + to + " leży w innym systemie plików; Korvelin przenosi paczki tylko zmianą "
                              "nazwy, nigdy kopią"
                          : ": " + to + " is on another file system; Korvelin moves packs only by renaming "
                              "them, never by copying");
    case PackSwitchRefusal::Failed:
        // Failed uses the outcome's own reason instead of a fixed text, so this line is built the
        // same way in both languages.
        return pack + ": " + refused.outcome.reason();
    }
    return pack;
}

std::string packsServerMayDownloadText(Language language)
{
    return polish(language)
        ? "Serwer, który używa wyłączonej paczki, może sprawić, że gra pobierze ją ponownie."
        : "A server that uses a pack switched off may make the game download it again.";
}

std::string noPacksOffText(Language language, const std::string& folder)
{
    // The folder is printed as given, before the colon.
    return polish(language) ? folder + ": żadna paczka nie jest wyłączona"
                            : folder + ": no pack is switched off";
}

} // namespace korvelin::cli
