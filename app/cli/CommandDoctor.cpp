/*
 * Runs the doctor command. It parses the options, then reads the folder or reports why it cannot.
 * The reading and its diagnosed problems go to keepToExit, and the code works through the
 * references it returns. It counts the packs that belong to the folder and then prints either one
 * JSON object or one line per problem with a summary. Names that may not be UTF-8 go out as text
 * plus hex bytes.
 */
#include "CliSupport.h"
#include "DoctorOptions.h"
#include "GameJson.h"
#include "KeptToExit.h"

#include "archive/EngineMessages.h"

#include <algorithm>
#include <iostream>

namespace korvelin::cli {

namespace {

std::string jsonOrNull(const std::string& text)
{
    // A problem may have no map or entry, and an empty text becomes JSON null.
    return text.empty() ? std::string("null") : jsonString(text);
}

// A file name as JSON: its text, and when it is not UTF-8 (the file system
// gives names as bytes) its bytes in hex under "<field>_bytes" too.
std::string jsonName(const std::string& field, const std::string& name)
{
    std::string json = "\"" + field + "\": " + jsonString(name);
    // jsonString puts U+FFFD in place of bad bytes, so the hex field is the only exact form of
    // such a name.
    if (!isUtf8(name))
        json += ", \"" + field + "_bytes\": " + jsonBytes(name);
    return json;
}

} // namespace

// What breaks the game's menus across FOLDER: one line per problem, grouped
// by pack, and a summary; or the same as JSON.
int runDoctor(const Arguments& args, Language language)
{
    DoctorOptions options;
    if (auto error = parseDoctorOptions(args, "doctor", "--json", options))
        return usageError(*error);
    takeFoundInstall(options, language);
    auto read = readFolderOrReport(options, language);
    if (!read)
        return kExitFailed;
    const FolderReading& reading = keepToExit(std::move(*read));
    const std::vector<FolderProblem>& problems = keepToExit(diagnoseFolder(reading));
    std::size_t ownPacks = 0;
    for (const DoctorPack& pack : reading.packs)
        ownPacks += pack.place.inBase || !pack.place.isPack() ? 0 : 1;

    // This is the JSON form, selected by the "--json" flag name passed to parseDoctorOptions.
    if (options.flag) {
        std::cout << "{" << jsonName("folder", options.folder) << ", \"packs\": " << ownPacks << ", "
                  << gameJsonFields(reading.game, reading.limits) << ", \"install\": "
                  << (options.base ? jsonString(*options.base) : std::string("null"))
                  << ", \"install_found_for\": " << (options.foundGame ? jsonString(*options.foundGame) : std::string("null"))
                  << ", \"problems\": [";
        for (std::size_t i = 0; i < problems.size(); ++i) {
            const FolderProblem& problem = problems[i];
            std::cout << (i == 0 ? "\n  " : ",\n  ") << "{\"kind\": "
                      << jsonString(problemKindName(problem.kind))
                      << ", " << jsonName("archive", problem.archive)
                      << ", \"map\": " << jsonOrNull(problem.map)
                      << ", \"entry\": " << jsonOrNull(problem.entry)
                      << ", \"detail\": " << jsonString(folderProblemText(language, problem))
                      << ", \"fix\": " << (problem.fix ? "true" : "false") << "}";
        }
        // With no problems the array closes on the same line, giving "[]}".
        std::cout << (problems.empty() ? "]}\n" : "\n]}\n");
        return kExitDone;
    }

    std::size_t mendable = 0;
    for (const FolderProblem& problem : problems) {
        std::string line = problem.archive + ": ";
        if (!problem.map.empty())
            line += problem.map + ": ";
        // The archive name, the map when present, the problem and its fix text. The whole line is
        // cleaned because names come from the folder.
        line += folderProblemText(language, problem) + " " + folderProblemFixText(language, problem.fix);
        std::cout << terminalSafe(line) << "\n";
        mendable += problem.fix ? 1 : 0;
    }
    // The note about the strictest lists is printed only when some problem is ScriptListFull and
    // the limits are the strictest.
    const bool listsJudged = std::any_of(problems.begin(), problems.end(), [](const FolderProblem& problem) {
        return problem.kind == ProblemKind::ScriptListFull;
    });
    if (listsJudged && reading.limits.strictest)
        std::cout << strictestListsText(language, reading.limits.menuArenas) << "\n";
    std::cout << doctorSummaryText(language, ownPacks, problems.size(), mendable) << "\n";
    // The exit status is kExitDone even when problems were found.
    return kExitDone;
}

} // namespace korvelin::cli
