#include "archive/FolderEntrySource.h"

#include "archive/PackScripts.h"
#include "model/NameKeys.h"

#include <array>
#include <cerrno>
#include <fstream>
#include <string_view>
#include <system_error>

namespace korvelin {

namespace {

// Only these subfolders are listed, each one level deep. Files anywhere else never become entries.
constexpr std::array<std::string_view, 3> kGameFolders = {"scripts", "maps", "levelshots"};

// The two files the game opens by one fixed name: in a folder only that
// exact name is found, so another spelling of it is no such file.
bool otherSpellingOfFixedName(const std::string& name)
{
    // A name whose lookup key is one of the two fixed names, but which is not spelled exactly as
    // that key, is dropped.
    const std::string key = entryLookupKey(name);
    return (key == kArenasFileName || key == "scripts/bots.txt") && name != key;
}

} // namespace

bool hasLooseGameFiles(const std::filesystem::path& folder)
{
    for (const std::string_view sub : kGameFolders) {
        std::error_code error;
        if (std::filesystem::is_directory(folder / sub, error))
            return true;
    }
    return false;
}

FileOutcome FolderEntrySource::open(const std::filesystem::path& folder)
{
    m_folder = folder;
    m_entries.clear();
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return FileOutcome::failure(FileProblem::Missing, "the folder cannot be read");
    for (const std::string_view sub : kGameFolders) {
        // A missing or unlistable subfolder is skipped, so open still succeeds with the others.
        std::filesystem::directory_iterator it(folder / sub, error);
        if (error)
            continue; // no such folder: nothing the game finds there
        // An error while stepping ends that subfolder's listing and keeps the entries found so
        // far.
        for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
            if (error)
                break;
            std::error_code typeError;
            // The exists check drops entries whose target cannot be confirmed, such as broken
            // links.
            if (it->is_directory(typeError) || !it->exists(typeError))
                continue;
            ZipEntry entry;
            entry.folder = std::string(sub) + "/";
            entry.fileName = it->path().filename().string();
            entry.name = entry.folder + entry.fileName;
            if (otherSpellingOfFixedName(entry.name))
                continue;
            std::error_code sizeError;
            // An unknown size is recorded as 0. The compressed size mirrors the size because loose
            // files are not compressed.
            entry.size = it->file_size(sizeError);
            if (sizeError)
                entry.size = 0;
            entry.compressedSize = entry.size;
            entry.index = m_entries.size();
            m_entries.push_back(std::move(entry));
        }
    }
    return FileOutcome::success();
}

FileOutcome FolderEntrySource::read(const ZipEntry& entry, std::uint64_t maxBytes, std::string& bytes) const
{
    bytes.clear();
    std::ifstream file(m_folder / entry.name, std::ios::binary);
    if (!file)
        return failureFromErrno(errno == 0 ? ENOENT : errno, "cannot read the file");
    constexpr std::size_t kChunk = 64 * 1024;
    std::string chunk(kChunk, '\0');
    while (file) {
        file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto got = static_cast<std::size_t>(file.gcount());
        // The check runs before appending, so bytes never exceed maxBytes. For example, with
        // maxBytes 8192, a 10000-byte file fails on its first chunk, while an 8192-byte file is
        // read.
        if (bytes.size() + got > maxBytes)
            return FileOutcome::failure(FileProblem::TooLarge, "the file is larger than " + std::to_string(maxBytes) + " bytes");
        bytes.append(chunk.data(), got);
    }
    // The final partial chunk sets eof and fail, which is the normal end of the file. Only bad()
    // counts as a read error.
    if (file.bad())
        return failureFromErrno(EIO, "cannot read the file");
    return FileOutcome::success();
}

} // namespace korvelin
