/*
 * Runs the games command. It finds the installed games from the process environment with findGames
 * and prints each one as a JSON object in an array or as a block of labelled lines. Optional paths
 * become null in JSON or the not-found text on the terminal. A path that is not UTF-8 also gets
 * its hex bytes, and the terminal text is cleaned with terminalSafe.
 */
#include "CliSupport.h"
#include "GamesTexts.h"

#include "games/GameFinder.h"

#include <iostream>

namespace korvelin::cli {

namespace {

// A path as JSON: its text, and when it is not UTF-8 its bytes in hex under
// "<field>_bytes" too, as the doctor gives file names.
std::string jsonPath(const std::string& field, const std::optional<std::filesystem::path>& path)
{
    // A missing path is written as the field with null.
    if (!path)
        return "\"" + field + "\": null";
    // The native bytes are used so that a name that is not UTF-8 keeps its exact bytes in the
    // _bytes field.
    const std::string& text = path->native();
    std::string json = "\"" + field + "\": " + jsonString(text);
    if (!isUtf8(text))
        json += ", \"" + field + "_bytes\": " + jsonBytes(text);
    return json;
}

std::string jsonStrings(const std::vector<std::string>& items)
{
    std::string json = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        json += (i == 0 ? "" : ", ") + jsonString(items[i]);
    return json + "]";
}

std::string gameJson(const FoundGame& game)
{
    // The fields come in a fixed order, each path field followed by its true/false companion.
    return "{\"id\": " + jsonString(game.id) + ", \"engine\": " + jsonString(game.engine) + ", "
        + jsonPath("executable", game.executable) + ", \"command\": " + jsonStrings(game.command) + ", "
        + jsonPath("install", game.install) + ", \"install_found\": " + (game.installFound ? "true" : "false")
        + ", " + jsonPath("home", game.home) + ", \"home_exists\": " + (game.homeExists ? "true" : "false")
        + ", \"base_folder\": " + jsonString(game.baseFolderName) + ", \"mods\": " + jsonStrings(game.mods) + "}";
}

std::string joined(const std::vector<std::string>& items, const char* between)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : between) + items[i];
    return text;
}

void printLine(Language language, GamesLabel label, const std::string& value)
{
    std::cout << "  " << gamesLabelText(language, label) << ": " << terminalSafe(value) << "\n";
}

void printGame(const FoundGame& game, Language language)
{
    const std::string notFound = gamesNotFoundText(language);
    std::cout << terminalSafe(game.id) << " (" << game.engine << ")\n";
    printLine(language, GamesLabel::Executable, game.executable ? game.executable->string() : notFound);
    // The command line is printed only when it adds something. A one-element command with a known
    // executable is taken as just that executable; for example, {"flatpak", "run", "x"} is
    // printed, while a lone program beside a found executable is not.
    const bool commandIsExecutable = game.executable && game.command.size() == 1;
    if (!game.command.empty() && !commandIsExecutable)
        printLine(language, GamesLabel::Command, joined(game.command, " "));
    printLine(language, GamesLabel::Install, game.install ? game.install->string() : notFound);
    printLine(language, GamesLabel::Home,
              game.home.string() + (game.homeExists ? "" : " " + gamesHomeMissingText(language)));
    printLine(language, GamesLabel::BaseFolder, game.baseFolderName);
    printLine(language, GamesLabel::Mods, game.mods.empty() ? gamesNoModsText(language) : joined(game.mods, ", "));
}

} // namespace

// The games installed on this machine and their home folders, a block of
// lines each, or a JSON array.
int runGames(const Arguments& args, Language language)
{
    bool json = false;
    for (const std::string& arg : args) {
        // Any argument other than --json is an error; giving --json more than once is allowed.
        if (arg != "--json")
            return usageError("games takes no argument but --json");
        json = true;
    }
    const std::vector<FoundGame> games = findGames(GameEnvironment::fromProcess());
    if (json) {
        std::cout << "[";
        for (std::size_t i = 0; i < games.size(); ++i)
            std::cout << (i == 0 ? "\n  " : ",\n  ") << gameJson(games[i]);
        // With no games the output is "[]".
        std::cout << (games.empty() ? "]\n" : "\n]\n");
        return kExitDone;
    }
    // With no games, only the none-found line is printed; the loop below does nothing.
    if (games.empty())
        std::cout << gamesNoneFoundText(language) << "\n";
    for (std::size_t i = 0; i < games.size(); ++i) {
        // A blank line separates the blocks of two games.
        if (i > 0)
            std::cout << "\n";
        printGame(games[i], language);
    }
    return kExitDone;
}

} // namespace korvelin::cli
