/*
 * Keeps a list of folder keys, one per line, in a file under the user cache folder. Each call
 * reads the whole list, then either checks it or changes it and writes it all back. Folders are
 * compared by folderKey, so two spellings of one existing folder match.
 */
#include "archive/OwnPackTrace.h"

#include "archive/PackRecordFile.h"
#include "files/KeptFile.h"

#include <algorithm>
#include <string>
#include <string_view>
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
    // If weakly_canonical fails, the absolute path is used unresolved, and such a key may then
    // differ from a resolved one.
    const std::filesystem::path full = std::filesystem::weakly_canonical(folder, error);
    return (error ? std::filesystem::absolute(folder, error) : full).string();
}

// Thousands of folder paths; a larger trace is none Korvelin wrote.
constexpr std::uint64_t kMostTraceBytes = 4 * 1024 * 1024;

std::vector<std::string> tracedFolders()
{
    std::vector<std::string> folders;
    const KeptBytes trace = readKeptFile(traceFile(), kMostTraceBytes);
    std::string_view text = trace.view();
    while (!text.empty()) {
        // min turns npos into the end, so a last line with no newline still counts. Empty lines
        // are dropped.
        const std::size_t end = std::min(text.find('\n'), text.size());
        if (end > 0)
            folders.emplace_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return folders;
}

void saveTrace(const std::vector<std::string>& folders)
{
    std::string text;
    for (const std::string& folder : folders)
        text += folder + "\n";
    // Written no larger than it is read: the oldest folders go first.
    std::size_t cut = 0;
    // Whole leading lines are cut until the rest fits. When the text is 10 bytes over and the
    // first line is 20, only that line goes.
    for (std::size_t f = 0; text.size() - cut > kMostTraceBytes; ++f)
        cut += folders[f].size() + 1;
    text.erase(0, cut);
    std::error_code error;
    std::filesystem::create_directories(traceFile().parent_path(), error);
    (void)replaceKeptFile(traceFile(), text); // a trace that cannot be kept only loses a word
}

} // namespace

void rememberOwnPack(const std::filesystem::path& folder)
{
    std::vector<std::string> folders = tracedFolders();
    const std::string key = folderKey(folder);
    // A key holding a newline would become two lines, so it is not kept. A key already listed is
    // not added again.
    if (key.find('\n') != std::string::npos || std::find(folders.begin(), folders.end(), key) != folders.end())
        return;
    folders.push_back(key);
    saveTrace(folders);
}

void forgetOwnPack(const std::filesystem::path& folder)
{
    std::vector<std::string> folders = tracedFolders();
    // The trace is written back only when a key was erased.
    if (std::erase(folders, folderKey(folder)) > 0)
        saveTrace(folders);
}

bool hadOwnPack(const std::filesystem::path& folder)
{
    const std::vector<std::string> folders = tracedFolders();
    return std::find(folders.begin(), folders.end(), folderKey(folder)) != folders.end();
}

} // namespace korvelin
