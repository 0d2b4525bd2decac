#pragma once
// The bots the game defines for a folder, as the window's bot list and a new
// block's default bot use them: read as the game reads them (FolderDoctor.h:
// the one "scripts/bots.txt" of highest priority, then the listed ".bot"
// files, game/g_bot.c G_LoadBots), names as written in UTF-8.

#include "archive/FolderDoctor.h"
#include "model/BotRoster.h"

#include <filesystem>
#include <optional>

namespace korvelin {

// The game's bots of a folder as read; the roster when it defines none.
BotChoices gameBotChoices(const FolderReading& reading);

// Reads `folder` (and `base`, the install folder) for its bots; the roster
// when the folder cannot be read or defines none.
BotChoices readGameBotChoices(const std::filesystem::path& folder,
                              const std::optional<std::filesystem::path>& base);

} // namespace korvelin
