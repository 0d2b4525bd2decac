#include "CliSupport.h"

#include "archive/ArchiveFolder.h"
#include "archive/EngineMessages.h"

#include <iostream>
#include <system_error>

namespace korvelin::cli {

// The archive list of FOLDER, one name a line, in its order.
int runList(const Arguments& args, Language language)
{
    if (args.size() != 1 || looksLikeOption(args[0]))
        return usageError("list takes one FOLDER");

    const std::filesystem::path folder = pathArgument(args[0]);
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return failure(folderMissingText(language, args[0]));
    for (const std::string& name : archiveListNames(folder))
        std::cout << terminalSafe(name) << "\n";
    return kExitDone;
}

} // namespace korvelin::cli
