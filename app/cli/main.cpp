// korvelin-cli: the headless front end over the same engine as the window.

#include "Commands.h"

#include <cstring>
#include <iostream>

namespace korvelin::cli {

const std::vector<Command>& commands()
{
    static const std::vector<Command> list = {
        {"tga2bmp", "tga2bmp FILE",
         "write the BMP twin of an uncompressed TGA level shot and print the result", runTga2Bmp},
    };
    return list;
}

int usageError(const std::string& message)
{
    std::cerr << "korvelin-cli: " << message << "\n"
              << "Try 'korvelin-cli --help'.\n";
    return kExitUsage;
}

int failure(const std::string& message)
{
    std::cerr << "korvelin-cli: " << message << "\n";
    return kExitFailed;
}

} // namespace korvelin::cli

namespace {

void printHelp()
{
    std::cout << "Usage: korvelin-cli COMMAND [ARGUMENTS]\n"
                 "Puts custom Quake III Arena maps into the game's menus.\n\n"
                 "Commands:\n";
    for (const auto& command : korvelin::cli::commands())
        std::cout << "  korvelin-cli " << command.usage << "\n      " << command.summary << "\n";
    std::cout << "\nOptions:\n"
                 "  --help       show this help and exit\n"
                 "  --version    show the version and exit\n\n"
                 "Exit status: 0 done, 1 failed, 2 wrong usage.\n";
}

} // namespace

int main(int argc, char** argv)
{
    using namespace korvelin::cli;
    if (argc < 2)
        return usageError("no command given");
    const std::string first = argv[1];
    if (first == "--help" || first == "-h") {
        printHelp();
        return kExitDone;
    }
    if (first == "--version") {
        std::cout << "korvelin-cli " << KORVELIN_VERSION << "\n";
        return kExitDone;
    }
    for (const auto& command : commands()) {
        if (first == command.name)
            return command.run(Arguments(argv + 2, argv + argc));
    }
    return usageError("unknown command '" + first + "'");
}
