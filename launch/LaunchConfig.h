#pragma once
// The launch configuration: a small file of game commands, "Korvelin.cfg",
// written beside the archives and executed by the game at start
// ("+exec Korvelin.cfg").

#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

inline constexpr std::string_view kLaunchConfigName = "Korvelin.cfg";

// True when `word` can stand in a line of game commands without ending the
// line or chaining another command: no ';', no '"', no control character
// (bytes below 0x20, and 0x7F).
bool isSafeCommandWord(std::string_view word);

// The bots to add, from the names of the ticked bots: roster bots in roster
// order (the order of the window's sorted list), spelled as the roster spells
// them, then any other names in the order given. Each name is trimmed of
// spaces; empty names and repeats (without regard to case) are dropped.
std::vector<std::string> botsInListOrder(const std::vector<std::string>& tickedBots);

// The file's bytes, ISO 8859-1, every line ended by CR LF, the last one too.
// `mapName` (UTF-8) is trimmed of spaces; `fragLimitText` goes through the
// frag-limit number rule; the bots through botsInListOrder. The caller has
// checked the map name and the bots with isSafeCommandWord.
std::string launchConfigText(std::string_view mapName, std::string_view fragLimitText,
                             const std::vector<std::string>& tickedBots);

// The file's path in `archiveFolder`.
std::string launchConfigPath(const std::string& archiveFolder);

// Writes `bytes` as the whole file at `path` (saveFileDurably): into a temporary
// file beside it, renamed over the old one only when every byte is on the
// disk, so a failure leaves the old file as it was. On failure returns false
// and sets `error` to the reason.
bool writeFileWhole(const std::string& path, std::string_view bytes, std::string& error);

} // namespace korvelin
