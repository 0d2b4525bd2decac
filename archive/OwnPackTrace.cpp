#include "archive/OwnPackTrace.h"

#include "archive/PackRecordFile.h"
#include "files/DurableFileSave.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace korvelin {

namespace {

std::filesystem::path traceFile()
{
    return userCacheFolder() / "own-packs";
}

std::string folderKey(const std::filesystem::path& folder)
{
    std::error_code error;
    const std::filesystem::path full = std::filesystem::weakly_canonical(folder, error);
    return (error ? std::filesystem::absolute(folder, error) : full).string();
}

std::vector<std::string> tracedFolders()
{
    std::vector<std::string> folders;
    std::ifstream in(traceFile());
    for (std::string line; std::getline(in, line);) {
        if (!line.empty())
            folders.push_back(line);
    }
    return folders;
}

void saveTrace(const std::vector<std::string>& folders)
{
    std::string text;
    for (const std::string& folder : folders)
        text += folder + "\n";
    std::error_code error;
    std::filesystem::create_directories(traceFile().parent_path(), error);
    (void)saveFileDurably(traceFile(), text); // a trace that cannot be kept only loses a word
}

} // namespace

void rememberOwnPack(const std::filesystem::path& folder)
{
    std::vector<std::string> folders = tracedFolders();
    const std::string key = folderKey(folder);
    if (key.find('\n') != std::string::npos || std::find(folders.begin(), folders.end(), key) != folders.end())
        return;
    folders.push_back(key);
    saveTrace(folders);
}

void forgetOwnPack(const std::filesystem::path& folder)
{
    std::vector<std::string> folders = tracedFolders();
    if (std::erase(folders, folderKey(folder)) > 0)
        saveTrace(folders);
}

bool hadOwnPack(const std::filesystem::path& folder)
{
    const std::vector<std::string> folders = tracedFolders();
    return std::find(folders.begin(), folders.end(), folderKey(folder)) != folders.end();
}

} // namespace korvelin
