/*
 * Builds the launch configuration's text and writes it to disk. launchConfigText assembles header
 * comments, the game type, the frag limit, the map command and one "addbot" line per bot, then
 * converts the joined text to ISO 8859-1 once at the end. botsInListOrder fixes the bot order and
 * commandArgument quotes the map name when needed. launchConfigPath places the file in the archive
 * folder, and writeFileWhole turns saveFileDurably's outcome into a bool and a reason.
 */
#include "launch/LaunchConfig.h"

#include "files/DurableFileSave.h"
#include "model/BotRoster.h"
#include "model/FragLimit.h"
#include "model/ProjectInfo.h"
#include "files/Text.h"

#include <algorithm>
#include <array>

namespace korvelin {

bool isSafeCommandWord(std::string_view word)
{
    // An empty word passes, since none_of over no characters is true; "q3dm17" passes and "a;quit"
    // fails at the ';'.
    return std::none_of(word.begin(), word.end(), [](char c) {
        // The cast keeps bytes of 0x80 and above, such as accented letters, from reading as
        // negative and failing the 0x20 test.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F || c == ';' || c == '"';
    });
}

std::vector<std::string> botsInListOrder(const std::vector<std::string>& tickedBots)
{
    // One flag per roster slot: a roster bot ticked twice still gives one line, and its place
    // comes from the slot, not from the input order.
    std::array<bool, kBotRoster.size()> ticked{};
    std::vector<std::string> others;
    for (const std::string& name : tickedBots) {
        const std::string_view trimmed = trimSpaces(name);
        if (trimmed.empty())
            continue;
        // A name the roster knows only sets its flag; the roster's own spelling is written out in
        // the second loop.
        if (const auto index = rosterIndex(trimmed)) {
            ticked[static_cast<std::size_t>(*index)] = true;
            continue;
        }
        // A linear scan without case, so the first spelling wins: "Foo" then "foo" keeps only
        // "Foo".
        const bool repeated = std::any_of(others.begin(), others.end(), [&](const std::string& kept) {
            return equalsNoCase(kept, trimmed);
        });
        if (!repeated)
            others.emplace_back(trimmed);
    }

    std::vector<std::string> bots;
    for (std::size_t k = 0; k < kBotRoster.size(); ++k) {
        if (ticked[k])
            bots.emplace_back(kBotRoster[k]);
    }
    bots.insert(bots.end(), others.begin(), others.end());
    return bots;
}

namespace {

// The console splits a command at blanks outside quotes (Cmd_TokenizeString):
// a map name holding one is given in quotes, else the game loads its first word.
std::string commandArgument(const std::string& word)
{
    // Tabs and other control bytes count as blanks too, since every byte up to ' ' does.
    const bool hasBlank = std::any_of(word.begin(), word.end(),
                                      [](char c) { return static_cast<unsigned char>(c) <= ' '; });
    // "my map" becomes "\"my map\"", while "q3dm17" stays bare.
    return hasBlank ? "\"" + word + "\"" : word;
}

} // namespace

std::string launchConfigText(std::string_view mapName, std::string_view fragLimitText,
                             const std::vector<std::string>& tickedBots)
{
    const std::string rule = "/==============================";
    const std::string map = std::string(trimSpaces(mapName));

    // The comment lines stay Polish whatever the interface language.
    std::vector<std::string> lines = {
        rule,
        "/     Plik konfiguracyjny",
        "/        " + std::string(project::kTitle),
        "/" + std::string(project::kAuthorCredit),
        "/" + std::string(project::kAuthorHomePage),
        rule,
        "/Tryb walki - Free for all",
        "",
        "g_gametype 0",
        "fraglimit " + fragLimitNumber(fragLimitText),
        "",
        "/Mapa " + map,
        "map " + commandArgument(map),
        "",
        "/Boty",
    };
    for (const std::string& bot : botsInListOrder(tickedBots))
        lines.push_back("addbot " + bot);

    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return latin1FromUtf8(text);
}

std::string launchConfigPath(const std::string& archiveFolder)
{
    // "" is the current folder; one trailing "/" is dropped before the name
    // is joined with one.
    std::string folder = archiveFolder.empty() ? std::string(".") : archiveFolder;
    // The size check keeps a lone "/" as it is: "maps/" gives "maps/Korvelin.cfg", "/" gives
    // "/Korvelin.cfg" and "" gives "./Korvelin.cfg".
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // The folder is never empty here, so back() is valid.
    if (folder.back() != '/')
        folder += '/';
    return folder + std::string(kLaunchConfigName);
}

bool writeFileWhole(const std::string& path, std::string_view bytes, std::string& error)
{
    const FileOutcome saved = saveFileDurably(path, bytes);
    if (!saved)
        error = saved.reason();
    // On success `error` is left as the caller had it.
    return saved.ok();
}

} // namespace korvelin
