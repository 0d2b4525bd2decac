/*
 * Parses the options shared by the folder-reading commands, finds the game's install folder when
 * none is given, and reads the folder into a FolderReading. A caller parses first.
 * takeFoundInstall must then run before readFolderOrReport, because the reading uses options.base
 * and only takeFoundInstall fills it from a found install. Failures inside readFolderOrReport are
 * already printed before it returns nullopt.
 */
#include "DoctorOptions.h"

#include "archive/InstallOfFolder.h"

#include "CliSupport.h"

#include "archive/EngineMessages.h"

#include <algorithm>
#include <iostream>
#include <system_error>

#include <unistd.h>

namespace korvelin::cli {

bool DoctorOptions::has(std::string_view flagName) const
{
    // Searches the flags in the order given, so a flag repeated on the command line is simply
    // found once.
    return std::find(flags.begin(), flags.end(), flagName) != flags.end();
}

std::optional<std::string> parseDoctorOptions(const Arguments& args, const std::string& command,
                                              const std::string& flagName, DoctorOptions& options)
{
    return parseDoctorOptions(args, command, std::vector<std::string>{flagName}, options);
}

std::optional<std::string> parseDoctorOptions(const Arguments& args, const std::string& command,
                                              const std::vector<std::string>& flagNames, DoctorOptions& options)
{
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (std::find(flagNames.begin(), flagNames.end(), arg) != flagNames.end()) {
            // flag is set only by the first name in flagNames. With names {"--a", "--b"} and only
            // "--b" given, flag stays false while flags holds "--b".
            options.flag = options.flag || arg == flagNames.front();
            options.flags.push_back(arg);
        } else if (arg == "--base" || arg.starts_with("--base=")) {
            // A second --base is an error. A second --engine is not: the later one replaces the
            // earlier.
            if (options.base)
                return command + ": --base given twice";
            if (arg == "--base") {
                if (i + 1 >= args.size())
                    return command + ": --base needs a folder";
                options.base = args[++i];
            } else {
                // Skips the 7 characters of "--base=". A bare "--base=" yields an empty folder
                // string rather than an error.
                options.base = arg.substr(7);
            }
        } else if (arg == "--engine" || arg.starts_with("--engine=")) {
            std::string name;
            if (arg == "--engine") {
                if (i + 1 >= args.size())
                    return command + ": --engine needs ioquake3 or quake3e";
                name = args[++i];
            } else {
                // Skips the 9 characters of "--engine=". An empty name then fails the
                // gameEngineNamed lookup below.
                name = arg.substr(9);
            }
            const auto engine = gameEngineNamed(name);
            if (!engine)
                return command + ": --engine takes ioquake3 or quake3e, not '" + name + "'";
            options.engine = *engine;
        } else if (looksLikeOption(arg)) {
            return command + ": unknown option '" + arg + "'";
        } else {
            positional.push_back(arg);
        }
    }
    // Zero or several folders give the same message. A nullopt return means parsing succeeded and
    // options is filled.
    if (positional.size() != 1)
        return command + " takes one FOLDER";
    options.folder = positional[0];
    return std::nullopt;
}

std::optional<std::filesystem::path> foundInstallFor(const std::filesystem::path& folder, Language language,
                                                     std::optional<std::string>* gameId)
{
    const std::optional<FolderInstall> found = installOfFolder(folder);
    if (!found)
        return std::nullopt;
    // gameId is written only when an install is found, so a caller's earlier value survives a
    // failed search.
    if (gameId != nullptr)
        *gameId = found->gameId;
    const bool pl = language == Language::Polish;
    std::cerr << "korvelin-cli: " << (pl ? "folder instalacji gry: " : "the game's install folder: ")
              << terminalSafe(found->base.string()) << " (" << terminalSafe(found->gameId)
              << (pl ? ", znaleziony)" : ", found)") << "\n";
    return found->base;
}

void takeFoundInstall(DoctorOptions& options, Language language)
{
    // An explicit --base wins: no search is made and no install message is printed.
    if (options.base)
        return;
    if (const auto base = foundInstallFor(pathArgument(options.folder), language, &options.foundGame))
        options.base = base->string();
}

std::optional<FolderReading> readFolderOrReport(const DoctorOptions& options, Language language)
{
    std::error_code error;
    const std::filesystem::path folder = pathArgument(options.folder);
    // Uses the error_code overload, so an unreadable or missing path reports "folder missing"
    // instead of throwing.
    if (!std::filesystem::is_directory(folder, error)) {
        failure(folderMissingText(language, options.folder));
        return std::nullopt;
    }
    std::optional<std::filesystem::path> base;
    if (options.base) {
        base = pathArgument(*options.base);
        if (!std::filesystem::is_directory(*base, error)) {
            failure(folderMissingText(language, *options.base));
            return std::nullopt;
        }
    }
    FolderReadOptions readOptions;
    readOptions.engine = options.engine;
    readOptions.setOwnPacksAside = options.ownPacksAside;
    FolderReading reading = readGameFolder(folder, base, terminalProgress("reading"), readOptions);
    // A false outcome means the folder as a whole could not be read. An unreadable single pack is
    // reported below instead.
    if (!reading.outcome) {
        failure(archiveUnreadableText(language, options.folder, reading.outcome));
        return std::nullopt;
    }
    // The game skips a pack it cannot open; the player hears of it once.
    for (const DoctorPack& pack : reading.packs) {
        if (!pack.readable() && !pack.place.context())
            std::cerr << "korvelin-cli: "
                      << terminalSafe(archiveUnreadableText(language, pack.place.fileName, pack.outcome))
                      << "\n";
    }
    return reading;
}

DoctorProgress terminalProgress(const char* what)
{
    // When standard error is not a terminal, an empty DoctorProgress is returned, so redirected
    // output gets no carriage-return counters.
    if (isatty(STDERR_FILENO) == 0)
        return {};
    return [what](std::size_t done, std::size_t total) {
        // The "\r" redraws the counter on one line, and a newline ends it only at the last step,
        // for example "reading 3/3".
        std::cerr << "\r" << what << " " << done << "/" << total << (done == total ? "\n" : "") << std::flush;
    };
}

} // namespace korvelin::cli
