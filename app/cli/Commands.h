#pragma once
// The commands of korvelin-cli. Each returns the process exit status:
// 0 done, 1 failed (one line on standard error naming the file and the
// reason), 2 wrong usage.

#include "model/Language.h"

#include <string>
#include <vector>

namespace korvelin::cli {

using Arguments = std::vector<std::string>;

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

struct Command {
    const char* name;
    const char* usage;   // shown by --help, after "korvelin-cli "
    const char* summary; // one line for --help
    int (*run)(const Arguments& args, Language language); // args exclude the command name
};

const std::vector<Command>& commands();

// Prints "korvelin-cli: <message>" on standard error and returns kExitUsage.
int usageError(const std::string& message);
// Prints "korvelin-cli: <message>" on standard error and returns kExitFailed.
int failure(const std::string& message);

int runTga2Bmp(const Arguments& args, Language language);
int runList(const Arguments& args, Language language);
int runShow(const Arguments& args, Language language);
int runSave(const Arguments& args, Language language);
int runHide(const Arguments& args, Language language);
int runFilter(const Arguments& args, Language language);
int runLaunch(const Arguments& args, Language language);
int runDoctor(const Arguments& args, Language language);
int runFix(const Arguments& args, Language language);
int runOwnPack(const Arguments& args, Language language);
int runPacks(const Arguments& args, Language language);
int runGames(const Arguments& args, Language language);

} // namespace korvelin::cli
