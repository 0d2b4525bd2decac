#pragma once
// What the tests of Korvelin's own pack share: a folder's files as bytes,
// the folder read with its own packs set aside, the own pack built, and its
// entries rewritten as a forger would.

#include "FolderFixtures.h"

#include "archive/OwnPack.h"
#include "archive/zip/ZipArchive.h"
#include "archive/zip/ZipWholeArchive.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace korvelin::test {

inline std::string fileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::map<std::string, std::string> folderBytes(const fs::path& folder)
{
    std::map<std::string, std::string> bytes;
    for (const auto& entry : fs::directory_iterator(folder))
        bytes[entry.path().filename().string()] = fileBytes(entry.path());
    return bytes;
}

inline FolderReading readAside(const GameFolders& folders)
{
    FolderReadOptions options;
    options.setOwnPacksAside = true;
    return readGameFolder(folders.home, folders.base, {}, options);
}

// Plans and writes the own pack; the plan.
inline OwnPackPlan buildOwnPack(const GameFolders& folders)
{
    const FolderReading reading = readAside(folders);
    Result<OwnPackPlan> plan = planOwnPack(reading, folders.home, {}, folders.base);
    EXPECT_TRUE(plan) << plan.whyNot().reason();
    EXPECT_TRUE(writeOwnPack(reading, *plan).ok());
    return *plan;
}

// Writes `pack` anew with its entries as `edit` leaves them; the bytes.
inline std::string rewritePack(const fs::path& pack, const std::function<void(std::vector<WholeArchiveEntry>&)>& edit)
{
    std::vector<WholeArchiveEntry> entries;
    {
        ZipArchive zip;
        EXPECT_TRUE(zip.open(pack));
        for (const ZipEntry& entry : zip.entries()) {
            std::string bytes;
            EXPECT_TRUE(zip.read(entry, ZipArchive::kNoLimit, bytes));
            entries.push_back({entry.name, std::move(bytes)});
        }
    }
    edit(entries);
    const Result<std::string> bytes = wholeArchiveBytes(entries, 0);
    EXPECT_TRUE(bytes);
    writeBytes(pack, *bytes);
    return *bytes;
}

} // namespace korvelin::test
