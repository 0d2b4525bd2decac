/*
 * Turns a launch outcome into the text shown to the user, choosing Polish or English once from the
 * language setting. Statuses with nothing to report give an empty string. The other cases add
 * fields of the outcome to their text: detail, configPath or program. The message can then name
 * the folder, the file or the program involved and the reason given.
 */
#include "launch/LaunchMessages.h"

namespace korvelin {

std::string launchMessage(const LaunchOutcome& outcome, Language language)
{
    const bool polish = polishByEnglishOption(language);
    switch (outcome.status) {
    // These three share the empty return, so the caller can skip showing anything.
    case LaunchStatus::NoMapChosen:
    case LaunchStatus::Started:
    case LaunchStatus::Prepared:
        return {};
    case LaunchStatus::RefusedMapName:
        return polish ? "Nazwa mapy zawiera niedozwolone znaki !"
                      : "Map name contains forbidden characters !";
    case LaunchStatus::RefusedBotName:
        return polish ? "Nazwa bota zawiera niedozwolone znaki !"
                      : "Bot name contains forbidden characters !";
    case LaunchStatus::RefusedFolderName:
        return (polish ? "Nazwa folderu gry zawiera niedozwolone znaki: " : "Game folder name contains forbidden characters: ")
            + outcome.detail;
    case LaunchStatus::ExecutableNotFound:
        return polish ? "Nie znalazłem Quake3.exe !" : "Not found Quake3.exe !";
    case LaunchStatus::ConfigNotWritten:
        return (polish ? "Nie mogę zapisać pliku: " : "Cannot write the file: ") + outcome.configPath
            + " (" + outcome.detail + ")";
    case LaunchStatus::StartFailed:
        return (polish ? "Nie mogę uruchomić: " : "Cannot start: ") + outcome.program + " ("
            + outcome.detail + ")";
    }
    // Reached when outcome.status matches none of the cases above.
    return {};
}

} // namespace korvelin
