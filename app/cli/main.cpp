// korvelin-cli: the headless front end over the same engine as the window.

#include "CliSupport.h"
#include "Commands.h"
#include "LargePageHeap.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace korvelin::cli {

// The table of subcommands, built once on first call and shared by the help and by dispatch in
// main; its order is the order --help prints them in, and the first entry whose name matches is
// run.
const std::vector<Command>& commands()
{
    // Each entry holds the name, usage, summary and handler; continuation lines inside usage and
    // summary carry their own indent, because printHelp prints each string as it is.
    static const std::vector<Command> list = {
        {"list", "list FOLDER",
         "print the archives of FOLDER that the archive list holds, one a line", runList},
        {"show", "show ARCHIVE [--json] [--bsp-names]",
         "print every map of ARCHIVE with its menu details, and whether the archive is visible",
         runShow},
        {"save",
         "save ARCHIVE [--base FOLDER] [--map NAME [--longname TEXT] [--fraglimit TEXT] [--types LIST]\n"
         "                   [--bots LIST] [--picture FILE] [--unhide]]...",
         "edit maps (lists are comma-separated) and write their arena scripts into ARCHIVE;\n"
         "                   --unhide (or any edit) brings a hidden map back into the menus;\n"
         "                   --base: the game's install folder, read with ARCHIVE's folder for the game's bots",
         runSave},
        {"hide", "hide ARCHIVE MAP", "take MAP of ARCHIVE out of the game's menus", runHide},
        {"filter", "filter FOLDER --visible|--not-visible",
         "print the archives of FOLDER whose maps the menus show (with the first long name), or not",
         runFilter},
        {"launch", "launch FOLDER MAP [--fraglimit TEXT] [--bots LIST] [--dry-run]",
         "write FOLDER's Korvelin.cfg and start the game on MAP (--dry-run: print the start instead)",
         runLaunch},
        {"doctor", "doctor FOLDER [--base FOLDER] [--engine ioquake3|quake3e] [--json]",
         "read every pack of FOLDER as the game does and say what breaks its menus\n"
         "                   (--base: the game's install folder, read for its own maps and bots;\n"
         "                   --engine: whose order of loose files and packs, ioquake3 by default)",
         runDoctor},
        {"fix", "fix FOLDER [--base FOLDER] [--engine ioquake3|quake3e] [--dry-run] [--own-pack]",
         "mend what the doctor finds that Korvelin can mend, each pack in one commit\n"
         "                   (--dry-run: print what would change and write nothing;\n"
         "                   --own-pack: mend through Korvelin's own pack, never changing a map pack;\n"
         "                   a folder that has one, or whose maps cannot all reach the lists otherwise, is so mended)",
         runFix},
        {"own-pack",
         "own-pack FOLDER [--base FOLDER] [--engine ioquake3|quake3e] [--dry-run] [--remove]\n"
         "                   [--first MAP... | --first-clear]",
         "build or bring up to date Korvelin's own pack (\"~korvelin.pk3\"), which the game reads first:\n"
         "                   every map of FOLDER in the menus, no map pack changed (--remove: delete it);\n"
         "                   --first: these maps (any case) go into the menus first when the game cannot\n"
         "                   hold them all, kept for every later build until --first again or --first-clear",
         runOwnPack},
        {"packs", "packs off PACK... | packs on PACK... | packs list FOLDER",
         "switch packs out of the game and back, never deleting one: off moves each .pk3 into\n"
         "                   korvelin-off/<folder's name>/ beside its game folder (~/.openarena/korvelin-off/baseoa/),\n"
         "                   where the game does not look; on (PACK: its path there, or the one it had)\n"
         "                   moves it back; list prints the packs of FOLDER switched off",
         runPacks},
        {"games", "games [--json]",
         "list the games installed on this machine, each with its install folder and the home\n"
         "                   folder it keeps downloaded packs in (--json: as JSON)",
         runGames},
        {"tga2bmp", "tga2bmp FILE",
         "write the BMP twin of an uncompressed TGA level shot and print the result", runTga2Bmp},
    };
    return list;
}

// For wrong usage: the message with the program's prefix and a pointer to --help on standard
// error, then kExitUsage for the caller to return.
int usageError(const std::string& message)
{
    // The message passes through terminalSafe before reaching the terminal, since it may carry
    // folder and file names taken from the arguments.
    std::cerr << "korvelin-cli: " << terminalSafe(message) << "\n"
              << "Try 'korvelin-cli --help'.\n";
    return kExitUsage;
}

// For a command used rightly that did not succeed: the same prefix without the --help hint, then
// kExitFailed.
int failure(const std::string& message)
{
    std::cerr << "korvelin-cli: " << terminalSafe(message) << "\n";
    return kExitFailed;
}

} // namespace korvelin::cli

namespace {

// The command list comes from commands(), so a new entry shows up here without this text being
// edited.
void printHelp()
{
    std::cout << "Usage: korvelin-cli COMMAND [ARGUMENTS]\n"
                 "Puts custom Quake III Arena maps into the game's menus.\n\n"
                 "Commands:\n";
    // Usage on one line after the program name, the summary on an indented line beneath it.
    for (const auto& command : korvelin::cli::commands())
        std::cout << "  korvelin-cli " << command.usage << "\n      " << command.summary << "\n";
    std::cout << "\nOptions:\n"
                 "  --lang pl|en the language of messages and of the default long name\n"
                 "               (by default the window's, from its settings file)\n"
                 "  --help       show this help and exit\n"
                 "  --version    show the version and exit\n\n"
                 "Exit status: 0 done, 1 failed, 2 wrong usage.\n";
}

void printVersion()
{
    std::cout << "korvelin-cli " << KORVELIN_VERSION << "\n";
}

} // namespace

// The order matters: a bare --help or --version first, then process-wide setup (time zone, heap,
// locale), then --lang taken from the arguments, and only then the first remaining word matched to
// a command, which receives the rest.
int main(int argc, char** argv)
{
    using namespace korvelin::cli;
    // Alone, these need neither the locale nor the settings file: answered
    // before either is read, so that they cost no more than starting the program.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        printVersion();
        return kExitDone;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        printHelp();
        return kExitDone;
    }
    // Reading an archive's directory turns every entry's time into local
    // time; with TZ unset the C library checks /etc/localtime again for each
    // one. Naming that same zone makes it read the file once.
    setenv("TZ", ":/etc/localtime", 0);
    // Done before any command allocates, so the allocator settings and the huge page request cover
    // the whole run.
    setUpLargePageHeap();
    // The user's locale, as the window takes it: the system's own error texts
    // in the messages come in the user's language.
    std::setlocale(LC_ALL, "");
    // --lang may stand before the command as well as among its arguments.
    Arguments args(argv + 1, argv + argc);
    // Starting value, which takeLanguage may replace.
    korvelin::Language language = korvelin::Language::Polish;
    // A malformed --lang is reported as wrong usage before the command is even looked at.
    if (auto error = takeLanguage(args, language))
        return usageError(*error);
    // Also reached when only a language was given, e.g. "korvelin-cli --lang en".
    if (args.empty())
        return usageError("no command given");
    const std::string first = args.front();
    // Catches --help or --version after --lang, e.g. "korvelin-cli --lang en --help", which the
    // two-argument checks above do not see.
    if (first == "--help" || first == "-h") {
        printHelp();
        return kExitDone;
    }
    if (first == "--version") {
        printVersion();
        return kExitDone;
    }
    for (const auto& command : commands()) {
        // The command gets only the words after its own name, with --lang already turned into
        // `language`.
        if (first == command.name)
            return command.run(Arguments(args.begin() + 1, args.end()), language);
    }
    // No entry matched; the unknown word is echoed back inside the usage message.
    return usageError("unknown command '" + first + "'");
}
