#pragma once
// What the tests of the cache of packs share: a cache folder of the test's
// own, packs old enough to get records, and a pack changed with its size and
// modification time put back.

#include "archive/zip/ZipFixtures.h"

#include "archive/PackRecordFile.h"
#include "support/ScopedVariable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace korvelin::test {

// Points the user's cache folder at `folder` while it lives.
class CacheHome : public testsupport::ScopedVariable {
public:
    explicit CacheHome(const fs::path& folder) : ScopedVariable("XDG_CACHE_HOME", folder.string()) {}
};

// Packs changed within the last second get no record: wait until the
// newest of them is older than that.
inline void waitUntilSettled(const std::vector<fs::path>& files)
{
    std::int64_t newest = 0;
    for (const fs::path& file : files)
        newest = std::max(newest, packStampOf(file).value().changedNs);
    const auto settled = std::chrono::system_clock::time_point(std::chrono::nanoseconds(newest))
        + PackRecordFile::kSettled + std::chrono::milliseconds(50);
    std::this_thread::sleep_until(settled);
}

// Replaces `from` by `to` (the same length) wherever the file holds it,
// writing in place and putting its modification time back.
inline void rewriteInPlaceKeepingSizeAndTime(const fs::path& file, const std::string& from, const std::string& to)
{
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    std::string bytes = readBytes(file);
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at))
        bytes.replace(at, from.size(), to);
    {
        std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
}

} // namespace korvelin::test
