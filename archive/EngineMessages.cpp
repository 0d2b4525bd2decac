/*
 * Builds every text the archive engine and the folder doctor show, each in Polish or English. Most
 * texts choose by polish(), which tests the Polish option, but zoneMegsNoteText and
 * defaultLongNameText choose by polishByEnglishOption. Failure texts get their reason from
 * problemText. For a FileOutcome, problemText gives the English reason as is, a Polish text from a
 * fixed table of engine reasons, or a Polish phrase for the FileProblem kind. Counts go through
 * countedPolish or countedEnglish for plural forms. Raw archive entry and map names in the skip
 * and fixer texts pass through utf8FromLatin1 before being joined.
 */
#include "archive/EngineMessages.h"

#include "model/CountedWords.h"
#include "files/Text.h"

#include <utility>

namespace korvelin {

namespace {

// The one language test that the Polish-or-English texts below share. It only forwards to
// polishByPolishOption, so that function's answer decides every caller except zoneMegsNoteText and
// defaultLongNameText.
bool polish(Language language)
{
    return polishByPolishOption(language);
}

// Gives a short Polish phrase for each FileProblem kind. It is used when no Polish text is known
// for the outcome's own reason, so a reason missing from polishReason still reads in Polish,
// though less precisely.
std::string polishProblem(FileProblem problem)
{
    switch (problem) {
    case FileProblem::None: return "bez błędu";
    case FileProblem::Missing: return "brak pliku";
    case FileProblem::NotAZip: return "to nie jest archiwum zip";
    case FileProblem::Damaged: return "archiwum jest uszkodzone";
    case FileProblem::Unsupported: return "nieobsługiwany format (szyfrowanie lub kompresja)";
    case FileProblem::TooLarge: return "plik jest za duży";
    case FileProblem::UnsafeName: return "niedozwolona nazwa";
    case FileProblem::NoPermission: return "brak prawa zapisu";
    case FileProblem::ChangedOnDisk: return "plik zmienił się od wczytania";
    case FileProblem::NoSpace: return "brak miejsca na dysku";
    case FileProblem::Failed: return "błąd systemu";
    }
    // Every enumerator above returns from its case, so only a value outside them reaches this
    // line. It gets the same words as Failed.
    return "błąd systemu";
}

// The Polish texts of the reasons in engine_reason.
const char* polishReason(const std::string& reason)
{
    // Pairs each engine_reason constant with its Polish text. Matching compares string contents,
    // not pointers, so a reason stored in an outcome as its own std::string still finds its entry.
    // A reason not listed here gives nullptr, and problemText falls back to the problem kind.
    static const std::pair<const char*, const char*> kTexts[] = {
        {engine_reason::kCommitInProgress, "trwa zapis tego pliku przez inny program"},
        {engine_reason::kOtherSaveRunning, "wciąż trwa inny zapis tego pliku"},
        {engine_reason::kBeingWritten, "inny program wciąż zapisuje ten plik"},
        {engine_reason::kIncomplete,
         "uszkodzone lub niepełne: zaczyna się jak archiwum zip, ale brak spisu zawartości na jego końcu (przerwane "
         "pobieranie?)"},
        {engine_reason::kOutsideFolder, "jego plik leży poza folderem, prowadzi do niego dowiązanie"},
        {engine_reason::kReceiverNotWritten,
         "jego plik arenas.txt wciąż przechowuje dane map, których własnej paczki nie udało się zapisać"},
        {engine_reason::kNeedsZip64,
         "zapisany plik wymagałby formatu Zip64 (ponad 65 535 pozycji lub ponad 4 GiB), którego gra nie odczyta"},
        {engine_reason::kNulInName, "nazwa pozycji w archiwum zawiera bajt NUL, którego nowo zapisany plik nie zachowa"},
        {engine_reason::kOtherOwner,
         "plik należy do innego użytkownika, a zapisanego pliku nie można mu oddać"},
        {engine_reason::kOtherGroup,
         "plik należy do grupy, do której nie należysz, a zapisanego pliku nie można jej oddać"},
        {engine_reason::kBlockTooLarge,
         "opis mapy dałby skrypt 8192 bajtów lub większy, który gra pomija"},
        {engine_reason::kFolderChangedWhilePlanned,
         "paczka z folderu zmieniła się, gdy powstawała paczka Korvelina; nic nie zapisano"},
        {engine_reason::kOwnPackNameTaken,
         "tak nazywa się Twoja paczka (zawiera mapy albo nie zrobił jej Korvelin): zmień jej nazwę, a Korvelin "
         "zrobi własną"},
        {engine_reason::kOwnPackChanged, "paczka Korvelina zmieniła się na dysku od wczytania"},
        {engine_reason::kGameListNotFound,
         "paczka z folderu zastępuje listę map gry (scripts/arenas.txt), a własnej listy gry nie znalazłem: podaj "
         "folder instalacji gry przez --base (np. /usr/share/games/openarena/baseoa)"},
        {engine_reason::kGameBotsNotFound,
         "paczka z folderu zastępuje boty gry (scripts/bots.txt), a własnych botów gry nie znalazłem: podaj folder "
         "instalacji gry przez --base (np. /usr/share/games/openarena/baseoa)"},
        {engine_reason::kBaseOverlapsFolder,
         "podany folder instalacji gry (--base) to sam folder gry, folder nad nim albo folder w nim"},
    };
    // Linear scan with std::string == const char*: an exact, case-sensitive match of the whole
    // reason, with no prefix or partial matching.
    for (const auto& [english, text] : kTexts) {
        if (reason == english)
            return text;
    }
    return nullptr;
}

} // namespace

// In English the outcome's reason is returned verbatim. In Polish three steps are tried in order:
// a Polish text of the reason's own, then, for Failed only, the generic phrase with the English
// reason kept in parentheses, then the kind's phrase alone. For example, a Failed outcome with
// reason R gives "błąd systemu (R)". A NoSpace outcome with an unlisted reason gives just "brak
// miejsca na dysku" and drops its English reason.
std::string problemText(Language language, const FileOutcome& outcome)
{
    if (!polish(language))
        return outcome.reason();
    if (const char* text = polishReason(outcome.reason()))
        return text;
    // A failure of no known kind keeps the system's own words.
    if (outcome.problem() == FileProblem::Failed)
        return polishProblem(outcome.problem()) + " (" + outcome.reason() + ")";
    return polishProblem(outcome.problem());
}

// Chooses by polishByEnglishOption rather than polish(), so its language can differ from the texts
// around it. The number is converted once and used twice, as the size and in the setting. For
// example, 96 gives "... need 96 MB ... +set com_zoneMegs 96".
std::string zoneMegsNoteText(Language language, int megs)
{
    const std::string n = std::to_string(megs);
    return polishByEnglishOption(language)
        ? "paczki tego folderu potrzebują " + n + " MB pamięci silnika: gra startuje z +set com_zoneMegs " + n
        : "the packs of this folder need " + n + " MB of the engine's memory: the game starts with +set com_zoneMegs "
            + n;
}

// Also chooses by polishByEnglishOption. The header states that this name follows the interface
// language, Polish unless English is chosen.
std::string defaultLongNameText(Language language)
{
    return polishByEnglishOption(language) ? "BRAK NAZWY - zmień !!!" : "NO NAME - change !!!";
}

// The doubled spaces after the file name are part of both texts. The file name is joined
// unchanged.
std::string archiveWithoutMapsText(Language language, std::string_view fileName)
{
    return polish(language) ? "Ten plik : " + std::string(fileName) + "  nie zawiera map!"
                            : "This file : " + std::string(fileName) + "  does not includ the maps.";
}

std::string copyErrorText(Language language)
{
    return polish(language) ? "Błąd kopiowania!" : "Copy Error !";
}

// Same shape in both languages: a lead-in, the file name unchanged, " - ", the reason from
// problemText, then " !".
std::string archiveUnreadableText(Language language, std::string_view fileName,
                                  const FileOutcome& outcome)
{
    return (polish(language) ? "Nie mogę odczytać pliku: " : "Cannot read the file: ")
        + std::string(fileName) + " - " + problemText(language, outcome) + " !";
}

// The save, create and hide failure texts share one shape. They differ only in the lead-in and in
// the closing clause: the file is unchanged after a failed save or hide, and nothing was written
// after a failed create.
std::string saveFailedText(Language language, std::string_view fileName, const FileOutcome& outcome)
{
    return polish(language)
        ? "Nie mogę zapisać pliku: " + std::string(fileName) + " - "
            + problemText(language, outcome) + ". Plik pozostał bez zmian !"
        : "Cannot save the file: " + std::string(fileName) + " - " + problemText(language, outcome)
            + ". The file is unchanged !";
}

std::string createFailedText(Language language, std::string_view fileName, const FileOutcome& outcome)
{
    return polish(language)
        ? "Nie mogę utworzyć pliku: " + std::string(fileName) + " - " + problemText(language, outcome)
            + ". Nic nie zapisano !"
        : "Cannot create the file: " + std::string(fileName) + " - " + problemText(language, outcome)
            + ". Nothing was written !";
}

std::string hideFailedText(Language language, std::string_view fileName, const FileOutcome& outcome)
{
    return polish(language)
        ? "Nie mogę ukryć mapy w pliku: " + std::string(fileName) + " - "
            + problemText(language, outcome) + ". Plik pozostał bez zmian !"
        : "Cannot hide the map in the file: " + std::string(fileName) + " - "
            + problemText(language, outcome) + ". The file is unchanged !";
}

// Unlike the save texts, this one ends with " !" straight after the reason, as
// archiveUnreadableText does.
std::string inMapNamesFailedText(Language language, std::string_view fileName,
                                 const FileOutcome& outcome)
{
    return (polish(language) ? "Nie mogę odczytać nazw BSP z pliku: "
                             : "Cannot read the BSP names from the file: ")
        + std::string(fileName) + " - " + problemText(language, outcome) + " !";
}

// Only the entry is converted with utf8FromLatin1, since it comes as raw archive bytes. The file
// name and the reason are joined unchanged.
std::string entrySkippedText(Language language, std::string_view fileName, std::string_view entry,
                             const FileOutcome& outcome)
{
    return (polish(language) ? "Pominięto w pliku " : "Skipped in the file ") + std::string(fileName)
        + ": " + utf8FromLatin1(entry) + " - " + problemText(language, outcome);
}

// Neither the file name nor the map name is converted here; both are joined as given.
std::string unknownMapText(Language language, std::string_view fileName, std::string_view mapName)
{
    return polish(language)
        ? "Ten plik: " + std::string(fileName) + " nie zawiera mapy: " + std::string(mapName) + " !"
        : "This file: " + std::string(fileName) + " does not include the map: "
            + std::string(mapName) + " !";
}

// Said when setting a map not visible finds nothing to take out. Both texts state that nothing
// changed.
std::string mapNotVisibleText(Language language, std::string_view fileName, std::string_view mapName)
{
    return polish(language)
        ? "Mapa: " + std::string(mapName) + " w pliku: " + std::string(fileName)
            + " jest już niewidoczna - nic nie zmieniono."
        : "The map: " + std::string(mapName) + " in the file: " + std::string(fileName)
            + " is not visible already - nothing changed.";
}

// realPath is where the link leads. The text names it so the player can see which file outside the
// folder fix passed over.
std::string fixLeavesLinkedPackText(Language language, std::string_view fileName, std::string_view realPath)
{
    return polish(language) ? "fix pomija plik: " + std::string(fileName) + " - to dowiązanie do "
            + std::string(realPath) + ", poza folderem"
                            : "fix leaves the file: " + std::string(fileName) + " - it is a link to "
            + std::string(realPath) + ", outside the folder";
}

// Said by save and hide before they write, naming the file that the link in the folder leads to.
std::string writingThroughLinkText(Language language, std::string_view fileName, std::string_view realPath)
{
    return polish(language) ? "Plik: " + std::string(fileName) + " to dowiązanie - zapisuję plik "
            + std::string(realPath)
                            : "The file: " + std::string(fileName) + " is a link - writing the file "
            + std::string(realPath);
}

// The range quoted is that of a 32-bit signed int. `typed` is echoed back in quotes exactly as
// given, so a value like "99999999999" shows as the player typed it.
std::string fragLimitUnreadableText(Language language, std::string_view typed)
{
    return polish(language)
        ? "Limit fragów \"" + std::string(typed)
            + "\" jest poza zakresem, który gra odczyta (od -2147483648 do 2147483647). Limit pozostał bez zmian."
        : "The frag limit \"" + std::string(typed)
            + "\" is beyond what the game can read (-2147483648 to 2147483647). The limit is unchanged.";
}

// mapName and bot are joined unchanged. The text says the bot is kept, matching a save that writes
// it anyway.
std::string undefinedBotWarningText(Language language, std::string_view mapName, std::string_view bot)
{
    return polish(language)
        ? "uwaga: gra nie definiuje bota \"" + std::string(bot) + "\" (mapa " + std::string(mapName)
            + "); zostaje zapisany, ale gra go nie doda"
        : "warning: the game does not define the bot \"" + std::string(bot) + "\" (map " + std::string(mapName)
            + "); it is kept, but the game will not add it";
}

// `where` is the other pack that already lists the map. This is a warning, not a refusal: the new
// block is still written and the map then shows twice.
std::string listedTwiceWarningText(Language language, std::string_view mapName, std::string_view where)
{
    return polish(language)
        ? "uwaga: gra już pokazuje mapę " + std::string(mapName) + " z pliku " + std::string(where)
            + "; nowy opis pokaże ją w menu drugi raz"
        : "warning: the game already lists the map " + std::string(mapName) + " from " + std::string(where)
            + "; the new block lists it a second time in the menus";
}

std::string folderMissingText(Language language, std::string_view folder)
{
    return (polish(language) ? "Nie ma takiego folderu: " : "No such folder: ") + std::string(folder)
        + " !";
}

namespace {

// Wraps the text in double quotes and adds no escaping, so a quote inside the text shows as it is.
std::string inQuotes(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

} // namespace

// Turns one doctor finding into a sentence. Which FolderProblem fields count depends on kind.
// entry is quoted, and other is joined raw, its meaning set by the kind: a pack, a picture format,
// a bot name, a reason, or an added or removed marker. The flags wins and menusLose and the
// numbers used and capacity are read only by the kinds that need them. A kind outside the switch
// gives an empty string.
std::string folderProblemText(Language language, const FolderProblem& problem)
{
    const bool pl = polish(language);
    // Both are built once up front, even for kinds that never use them.
    const std::string entry = inQuotes(problem.entry);
    const std::string other = std::string(problem.other);
    switch (problem.kind) {
    case ProblemKind::NotInMenus:
        return pl ? "mapy nie ma w menu gry: żaden skrypt .arena jej nie opisuje"
                  : "the map is not in the game's menus: no .arena script describes it";
    case ProblemKind::ArenasFileReplacesGameList:
        return pl ? "plik " + entry + " zastępuje listę map gry: własne mapy gry i mapy innych paczek "
                      "opisane tylko w plikach arenas znikają z menu"
                  : "its " + entry + " replaces the game's list of maps: the game's own maps and the maps "
                      "of other packs described only in arenas files vanish from the menus";
    case ProblemKind::ArenasFileOverridden:
        return pl ? "gra nie czyta pliku " + entry + " (czyta ten z " + other
                      + "): mapy opisane tylko w nim nie są w menu"
                  : "the game never reads its " + entry + " (it reads the one in " + other
                      + "): maps described only there are not in the menus";
    case ProblemKind::MapListedTwice:
        return pl ? "mapa jest w menu dwa razy: opisuje ją też blok w " + other + " (tu: " + entry + ")"
                  : "the map is in the menus twice: a block in " + other + " describes it too (here: "
                      + entry + ")";
    case ProblemKind::MapInTwoPacks:
        // wins says this pack's copy is the one the game takes. The text then turns from a warning
        // about dead weight into a note that the map replaces the one in `other`.
        if (problem.wins)
            return pl ? "mapa zastępuje mapę gry o tej samej nazwie z " + other
                      : "the map replaces the game's own map of the same name in " + other;
        return pl ? "plik mapy jest też w " + other + ", i gra bierze tamtą kopię: ta to martwy balast, "
                      "a jej skrypty mogą opisywać inną mapę"
                  : "the map file is in " + other + " too, and the game takes that copy: this one is dead "
                      "weight, and its scripts may describe a different map";
    case ProblemKind::ScriptIgnoredTooLarge:
        // For this kind, capacity holds the script's size in bytes, not a list's room. The plural
        // form of the unit follows that count.
        return pl ? "gra pomija cały skrypt " + entry + ": ma "
                      + countedPolish(problem.capacity, "bajt", "bajty", "bajtów")
                      + ", a czyta tylko krótsze niż 8192"
                  : "the game ignores the whole script " + entry + ": it has "
                      + countedEnglish(problem.capacity, "byte", "bytes") + ", and only files under 8192 are read";
    case ProblemKind::ScriptStopsEarly:
        return pl ? "gra przestaje czytać " + entry + " w miejscu tekstu, którego nie rozumie; dalsze bloki przepadają"
                  : "the game stops reading " + entry + " at text it cannot read; the blocks after it are lost";
    case ProblemKind::ScriptListFull:
        // menusLose separates two cases: the menus lose the map, or only the game module's script
        // list misses it, so the menus show the map but the game start lacks its bots and limits.
        // Both end with used of capacity bytes: the name bytes needed against the list's room.
        return pl ? (problem.menusLose ? "skrypt " + entry + " nie mieści się na liście skryptów: mapy nie ma w menu"
                                       : "skrypt " + entry + " nie mieści się na liście skryptów modułu gry: "
                                           "menu ją pokazuje, ale start gry nie zna jej botów i limitów")
                + " (nazwy potrzebują " + std::to_string(problem.used) + " z " + std::to_string(problem.capacity)
                + " bajtów)"
                  : (problem.menusLose ? "the script " + entry + " falls outside the game's list of scripts: "
                                         "the map is not in the menus"
                                       : "the script " + entry + " falls outside the game module's list of scripts: "
                                         "the menus show the map, but the game start knows none of its bots "
                                         "and limits")
                + " (the names need " + std::to_string(problem.used) + " of " + std::to_string(problem.capacity)
                + " bytes)";
    case ProblemKind::BotsFileReplacesGameBots:
        return pl ? "plik " + entry + " zastępuje boty gry: boty gry, których nie definiuje, znikają"
                  : "its " + entry + " replaces the game's bots: the game's bots it does not define are gone";
    case ProblemKind::NoBotNavigation:
        return pl ? "brak pliku nawigacji " + entry + ": boty nie mogą grać na tej mapie"
                  : "no navigation file " + entry + ": bots cannot play on this map";
    case ProblemKind::UnknownBot:
        return pl ? "bot " + inQuotes(other) + " z " + entry + " nie jest zdefiniowany: gra napisze \"Bot '"
                      + other + "' not defined\""
                  : "the bot " + inQuotes(other) + " named in " + entry + " is not defined: the game logs \"Bot '"
                      + other + "' not defined\"";
    case ProblemKind::NoLevelShot:
        // A non-empty other names the only picture format found, one the text says only ioquake3
        // shows. An empty other means no level shot at all.
        if (!problem.other.empty())
            return pl ? "obrazek mapy jest tylko w formacie " + other + ", który pokazuje tylko ioquake3"
                      : "the level shot is only a " + other + " picture, which only ioquake3 shows";
        return pl ? "mapa nie ma obrazka (levelshots/*.tga ani .jpg): menu pokaże pustą ramkę"
                  : "the map has no level shot (levelshots/*.tga or .jpg): the menus show an empty frame";
    case ProblemKind::LevelShotUnreadable:
        return pl ? "gra nie pokaże obrazka " + entry + " (" + other + ")"
                  : "the game cannot show the level shot " + entry + " (" + other + ")";
    case ProblemKind::PackBeingWritten:
        return pl ? "inny program wciąż zapisuje tę paczkę (pobieranie?): Korvelin jej nie zmieni, dopóki jej nie zamknie"
                  : "another program is still writing this pack (a download?): Korvelin leaves it alone until it closes it";
    case ProblemKind::PackUnreadable: {
        // Rebuilds a FileOutcome from the stored kind and reason. The pack's read failure is then
        // worded exactly as problemText words any other failure, Polish table lookup and Failed
        // parentheses included.
        const std::string why = problemText(language, FileOutcome::failure(problem.packProblem, problem.other));
        return pl ? "gra nie otworzy tej paczki i ją pomija (" + why + "): żadna z jej map nie trafi do menu"
                  : "the game cannot open this pack and passes it by (" + why + "): none of its maps reach the menus";
    }
    case ProblemKind::SaveLeftover:
        // capacity holds the leftover copy's size in bytes, and other holds the reason its removal
        // failed.
        return pl ? "w folderze została kopia paczki po przerwanym zapisie, " + inQuotes(problem.entry) + " ("
                      + countedPolish(problem.capacity, "bajt", "bajty", "bajtów") + "), i nie da się jej usunąć ("
                      + other + ")"
                  : "a save that was stopped left a copy of the pack in the folder, " + inQuotes(problem.entry) + " ("
                      + countedEnglish(problem.capacity, "byte", "bytes") + "), and it cannot be removed (" + other
                      + ")";
    case ProblemKind::NoType:
        // Only entry is used. The text states how each set of menus treats a map block that has no
        // "type" key.
        return pl ? "blok mapy w " + entry + " nie ma \"type\": menu gry i ioquake3 nie pokazują jej przy żadnym "
                      "trybie gry (menu Team Arena bierze ją jako free for all)"
                  : "the map's block in " + entry + " has no \"type\": the menus of the game and of ioquake3 list "
                      "it under no game type (Team Arena's menus take it as free for all)";
    case ProblemKind::LevelShotFlawed:
        return pl ? "gra pokaże obrazek " + entry + " z usterką: jego dane urywają się przed końcem (\"Premature end of JPEG file\")"
                  : "the level shot " + entry + " is shown with a flaw: its data ends early (\"Premature end of JPEG file\")";
    case ProblemKind::OwnPackOutOfDate: {
        // other is compared with "added" and "removed"; any other value is worded as a changed
        // pack.
        const bool added = problem.other == "added";
        const bool removed = problem.other == "removed";
        return pl ? "paczka Korvelina jest nieaktualna: paczkę " + entry
                      + (added ? " dodano" : removed ? " usunięto" : " zmieniono") + " po jej zbudowaniu"
                  : "Korvelin's pack is out of date: the pack " + entry
                      + (added ? " was added" : removed ? " was removed" : " changed") + " since it was made";
    }
    case ProblemKind::ReadBeforeOwnPack:
        // other names Korvelin's pack. The advice is to rename this pack so it sorts before that
        // one.
        return pl ? "gra czyta skrypty tej paczki przed paczką Korvelina (" + other
                      + "): czyta je takie, jakie są; zmień jej nazwę tak, by sortowała się przed nią"
                  : "the game reads this pack's scripts before Korvelin's pack (" + other
                      + "): they are read as they are; rename it so that it sorts before it";
    case ProblemKind::OwnPackTwice:
        return pl ? "druga paczka Korvelina (gra czyta najpierw " + other + ")"
                  : "a second Korvelin's pack (the game reads " + other + " first)";
    case ProblemKind::OwnPackLeftOut:
        // 1024 is the map count the text gives as the game's ceiling, alongside what its memory
        // holds.
        return pl ? "paczka Korvelina pomija tę mapę: gra nie pomieści więcej map (najwyżej 1024 i tyle, ile zmieści "
                      "jej pamięć); ukryj inne mapy, by zrobić miejsce"
                  : "Korvelin's pack leaves this map out: the game can hold no more maps (1024 at most, and what "
                      "its memory holds); hide other maps to make room";
    case ProblemKind::OwnPackGone:
        return pl ? "paczki Korvelina już nie ma (usunięta ręcznie?): zmiany menu, które były tylko w niej, przepadły; "
                      "fix zbuduje ją od nowa"
                  : "Korvelin's pack is gone (deleted by hand?): the menu edits that lived only in it are lost; "
                      "fix builds it anew";
    case ProblemKind::OwnPackGameListWrong:
        // entry names the copy of the game's list inside Korvelin's pack. The text suggests --base
        // when the install folder is not known.
        return pl ? "kopia listy map gry w paczce Korvelina (" + entry
                      + ") pomija mapy gry, więc menu ich nie pokaże; fix zbuduje ją od nowa (podaj --base, "
                        "jeśli folder instalacji gry nie jest znany)"
                  : "Korvelin's pack's copy of the game's list of maps (" + entry
                      + ") lacks maps of the game, so the menus do not show them; fix builds it anew (give --base "
                        "when the game's install folder is not known)";
    case ProblemKind::StrayOwnPackRecord:
        return pl ? "paczka nosi zapis paczki Korvelina (" + entry
                      + "), ale nią nie jest (inna nazwa albo zawiera mapy): Korvelin traktuje ją jak paczkę z mapami "
                        "i nigdy jej nie przebuduje ani nie usunie"
                  : "the pack carries the record of Korvelin's pack (" + entry
                      + ") but is not Korvelin's pack (another name, or it holds maps): Korvelin takes it for a map "
                        "pack and never rebuilds or removes it";
    case ProblemKind::ZoneTooSmall: {
        // used is the megabytes needed and capacity the engine's default. The suggested setting
        // repeats used. For example, used 64 and capacity 24 say 64 MB are needed against a
        // default of 24 MB, and end with +set com_zoneMegs 64.
        const std::string megs = std::to_string(problem.used);
        const std::string byDefault = std::to_string(problem.capacity);
        const std::string setting = "+set com_zoneMegs " + megs;
        return pl ? "gra się nie uruchomi (\"Z_Malloc: failed on allocation\"): spisy plików paczek, które otwiera, "
                      "potrzebują " + megs + " MB pamięci silnika (com_zoneMegs), a domyślnie jest jej " + byDefault
                      + " MB; uruchom grę z " + setting
                  : "the game cannot start (\"Z_Malloc: failed on allocation\"): the file tables of the packs it "
                      "opens need " + megs + " MB of the engine's memory (com_zoneMegs), and it has " + byDefault
                      + " MB by default; start the game with " + setting;
    }
    case ProblemKind::BadMapName:
        // No field is read. The text lists the kinds of name the game cannot start a map with.
        return pl ? "gra nie uruchomi mapy o tej nazwie (spacje, znaki spoza ASCII, ;, \" lub \\ albo za długa)"
                  : "the game cannot start a map of this name (blanks, non-ASCII bytes, ;, \" or \\, or too long)";
    }
    // Reached only by a kind value outside the enumerators handled above.
    return {};
}

// Picks one of two fixed phrases; only the language and the flag matter.
std::string folderProblemFixText(Language language, bool fix)
{
    if (polish(language))
        return fix ? "(fix to naprawi)" : "(fix tego nie naprawi)";
    return fix ? "(fix mends it)" : "(fix cannot mend it)";
}

// bytes is printed as a bare number. The Polish text shortens the unit to "B", while the English
// one spells out "bytes".
std::string strictestListsText(Language language, std::size_t bytes)
{
    const std::string size = std::to_string(bytes);
    return polish(language)
        ? "Listy skryptów oceniono według najmniejszego rozmiaru (" + size
            + " B): nie wiadomo, jakie moduły gra uruchamia."
        : "The script lists were judged by the strictest size (" + size
            + " bytes): which modules the game runs cannot be known.";
}

// packs and problems get plural forms, but mendable is printed as a bare number. The wording takes
// mendable as part of problems, but nothing here checks that it is not larger.
std::string doctorSummaryText(Language language, std::size_t packs, std::size_t problems,
                              std::size_t mendable)
{
    return polish(language)
        ? countedPolish(packs, "paczka", "paczki", "paczek") + ", "
            + countedPolish(problems, "problem", "problemy", "problemów") + ", fix naprawi "
            + std::to_string(mendable) + "."
        : countedEnglish(packs, "pack", "packs") + ", " + countedEnglish(problems, "problem", "problems")
            + ", " + std::to_string(mendable) + " of them mended by fix.";
}

std::string packFixedText(Language language, std::string_view fileName, std::size_t changes)
{
    return polish(language)
        ? "Naprawiono plik: " + std::string(fileName) + " ("
            + countedPolish(changes, "zmiana", "zmiany", "zmian") + ")"
        : "Mended the file: " + std::string(fileName) + " (" + countedEnglish(changes, "change", "changes")
            + ")";
}

// Dry-run line: the file name leads unchanged, the entry is converted from Latin-1, and bytes gets
// counted plural forms. Each language choice calls polish() again.
std::string wouldWriteText(Language language, std::string_view fileName, std::string_view entry,
                           std::size_t bytes)
{
    return std::string(fileName) + ": "
        + (polish(language) ? "zapisałbym " : "would write ") + utf8FromLatin1(entry) + " ("
        + (polish(language) ? countedPolish(bytes, "bajt", "bajty", "bajtów")
                            : countedEnglish(bytes, "byte", "bytes"))
        + ")";
}

std::string wouldRemoveText(Language language, std::string_view fileName, std::string_view entry)
{
    return std::string(fileName) + ": " + (polish(language) ? "usunąłbym " : "would remove ")
        + utf8FromLatin1(entry);
}

// dryRun switches between a count of packs still to mend and a count already mended. The Polish
// mended form uses its own set of forms ("paczkę") after "Naprawiono", while the to-mend form uses
// "paczka". failed is a bare number in both languages.
std::string fixSummaryText(Language language, std::size_t fixed, std::size_t failed, bool dryRun)
{
    if (polish(language))
        return (dryRun ? "Do naprawy: " + countedPolish(fixed, "paczka", "paczki", "paczek")
                       : "Naprawiono " + countedPolish(fixed, "paczkę", "paczki", "paczek"))
            + ", nie udało się: " + std::to_string(failed) + ".";
    return countedEnglish(fixed, "pack", "packs") + (dryRun ? " to mend, " : " mended, ")
        + std::to_string(failed) + " failed.";
}

// Builds "file: entry: not mended: reason (maps: a, b)". The entry part is left out when entry is
// empty, empty map names are skipped, and the map list is left out when no name remains. For
// example, maps {"", "a", "b"} give " (maps: a, b)", and {""} gives no list.
std::string fixLeftUndoneText(Language language, std::string_view fileName, std::string_view entry,
                              bool blockTooLarge, const std::vector<std::string>& maps)
{
    const bool pl = polish(language);
    std::string text = std::string(fileName) + ": ";
    if (!entry.empty())
        text += utf8FromLatin1(entry) + ": ";
    text += pl ? "nie naprawiono: " : "not mended: ";
    // blockTooLarge picks the reason. When it is false, the text always gives the script-list
    // reason.
    if (blockTooLarge)
        text += pl ? "blok sam ma 8192 bajty lub więcej, a gra czyta tylko krótsze skrypty"
                   : "a block alone takes 8192 bytes or more, and the game reads only shorter scripts";
    else
        text += pl ? "nowe skrypty wypchnęłyby inne mapy z listy skryptów gry"
                   : "new scripts would push other maps out of the game's list of scripts";
    std::string names;
    for (const std::string& map : maps) {
        if (map.empty())
            continue;
        // The separator depends on whether names is still empty, not on the loop index, so a
        // skipped leading empty name adds no stray comma.
        names += (names.empty() ? "" : ", ") + utf8FromLatin1(map);
    }
    if (!names.empty())
        text += (pl ? " (mapy: " : " (maps: ") + names + ")";
    return text;
}

} // namespace korvelin
