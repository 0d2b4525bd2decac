#include "archive/EngineMessages.h"

#include "model/Text.h"

#include <utility>

namespace korvelin {

namespace {

bool polish(Language language)
{
    return polishByPolishOption(language);
}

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
    return "błąd systemu";
}

// The Polish texts of the reasons in engine_reason.
const char* polishReason(const std::string& reason)
{
    static const std::pair<const char*, const char*> kTexts[] = {
        {engine_reason::kCommitInProgress, "trwa zapis tego pliku przez inny program"},
        {engine_reason::kOtherSaveRunning, "wciąż trwa inny zapis tego pliku"},
        {engine_reason::kNeedsZip64,
         "zapisany plik wymagałby formatu Zip64 (ponad 65 535 pozycji lub ponad 4 GiB), którego gra nie odczyta"},
        {engine_reason::kNulInName, "nazwa pozycji w archiwum zawiera bajt NUL, którego nowo zapisany plik nie zachowa"},
        {engine_reason::kOtherOwner,
         "plik należy do innego użytkownika, a zapisanego pliku nie można mu oddać"},
        {engine_reason::kOtherGroup,
         "plik należy do grupy, do której nie należysz, a zapisanego pliku nie można jej oddać"},
    };
    for (const auto& [english, text] : kTexts) {
        if (reason == english)
            return text;
    }
    return nullptr;
}

} // namespace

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

std::string defaultLongNameText(Language language)
{
    return polishByEnglishOption(language) ? "BRAK NAZWY - zmień !!!" : "NO NAME - change !!!";
}

std::string archiveWithoutMapsText(Language language, std::string_view fileName)
{
    return polish(language) ? "Ten plik : " + std::string(fileName) + "  nie zawiera map!"
                            : "This file : " + std::string(fileName) + "  does not includ the maps.";
}

std::string copyErrorText(Language language)
{
    return polish(language) ? "Błąd kopiowania!" : "Copy Error !";
}

std::string archiveUnreadableText(Language language, std::string_view fileName,
                                  const FileOutcome& outcome)
{
    return (polish(language) ? "Nie mogę odczytać pliku : " : "Cannot read the file : ")
        + std::string(fileName) + " - " + problemText(language, outcome) + " !";
}

std::string saveFailedText(Language language, std::string_view fileName, const FileOutcome& outcome)
{
    return polish(language)
        ? "Nie mogę zapisać pliku : " + std::string(fileName) + " - "
            + problemText(language, outcome) + ". Plik pozostał bez zmian !"
        : "Cannot save the file : " + std::string(fileName) + " - " + problemText(language, outcome)
            + ". The file is unchanged !";
}

std::string hideFailedText(Language language, std::string_view fileName, const FileOutcome& outcome)
{
    return polish(language)
        ? "Nie mogę ukryć mapy w pliku : " + std::string(fileName) + " - "
            + problemText(language, outcome) + ". Plik pozostał bez zmian !"
        : "Cannot hide the map in the file : " + std::string(fileName) + " - "
            + problemText(language, outcome) + ". The file is unchanged !";
}

std::string inMapNamesFailedText(Language language, std::string_view fileName,
                                 const FileOutcome& outcome)
{
    return (polish(language) ? "Nie mogę odczytać nazw BSP z pliku : "
                             : "Cannot read the BSP names from the file : ")
        + std::string(fileName) + " - " + problemText(language, outcome) + " !";
}

std::string entrySkippedText(Language language, std::string_view fileName, std::string_view entry,
                             const FileOutcome& outcome)
{
    return (polish(language) ? "Pominięto w pliku " : "Skipped in the file ") + std::string(fileName)
        + " : " + utf8FromLatin1(entry) + " - " + problemText(language, outcome);
}

std::string unknownMapText(Language language, std::string_view fileName, std::string_view mapName)
{
    return polish(language)
        ? "Ten plik : " + std::string(fileName) + "  nie zawiera mapy : " + std::string(mapName) + " !"
        : "This file : " + std::string(fileName) + "  does not include the map : "
            + std::string(mapName) + " !";
}

std::string mapNotVisibleText(Language language, std::string_view fileName, std::string_view mapName)
{
    return polish(language)
        ? "Mapa : " + std::string(mapName) + " w pliku : " + std::string(fileName)
            + " jest już niewidoczna - nic nie zmieniono."
        : "The map : " + std::string(mapName) + " in the file : " + std::string(fileName)
            + " is not visible already - nothing changed.";
}

std::string folderMissingText(Language language, std::string_view folder)
{
    return (polish(language) ? "Nie ma takiego folderu : " : "No such folder : ") + std::string(folder)
        + " !";
}

} // namespace korvelin
