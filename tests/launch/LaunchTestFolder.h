#pragma once
// A throw-away folder tree for the launch tests: a game folder with its
// archive folder, a home folder and a folder for PATH.

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace korvelin::testing {

class LaunchTestFolder {
public:
    LaunchTestFolder()
    {
        EXPECT_TRUE(m_dir.isValid());
        std::filesystem::create_directories(gameFolder() / "baseq3");
    }

    // Resolved, so that paths the code resolves compare equal.
    std::filesystem::path root() const { return std::filesystem::canonical(m_dir.path().toStdString()); }
    std::filesystem::path gameFolder() const { return root() / "game"; }
    std::filesystem::path archiveFolder() const { return gameFolder() / "baseq3"; }
    std::filesystem::path configPath() const { return archiveFolder() / "Korvelin.cfg"; }

    static void writeFile(const std::filesystem::path& path, const std::string& bytes)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    static void makeProgram(const std::filesystem::path& path, const std::string& script = "#!/bin/sh\n")
    {
        writeFile(path, script);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all | std::filesystem::perms::group_read
                                               | std::filesystem::perms::group_exec);
    }

    static std::string readFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    QTemporaryDir m_dir;
};

} // namespace korvelin::testing
