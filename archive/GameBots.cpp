/*
 * Offers a folder's bot names as the window's choices, each name converted from Latin-1 to UTF-8,
 * and falls back to the roster when the folder cannot be read.
 */
#include "archive/GameBots.h"

#include "files/Text.h"

namespace korvelin {

BotChoices gameBotChoices(const FolderReading& reading)
{
    std::vector<std::string> names;
    // Reserving one slot per name avoids regrowth, since the loop adds exactly one converted name
    // for each.
    names.reserve(reading.botNames.size());
    for (const std::string& name : reading.botNames)
        names.push_back(utf8FromLatin1(name));
    return BotChoices::ofGame(names);
}

BotChoices readGameBotChoices(const std::filesystem::path& folder,
                              const std::optional<std::filesystem::path>& base)
{
    const FolderReading reading = readGameFolder(folder, base);
    // A failed reading carries no bot names worth trusting, so the roster is offered instead.
    if (!reading.outcome)
        return BotChoices::roster();
    return gameBotChoices(reading);
}

} // namespace korvelin
