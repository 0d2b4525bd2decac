#pragma once
// A fresh private folder for a test or a fuzz run, removed with everything in
// it when the object goes (read-only files and folders included).

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin::testsupport {

class ScratchFolder {
public:
    // `inMemory`: in /dev/shm where it may be written, for runs that write
    // and read files thousands of times.
    explicit ScratchFolder(std::string_view prefix = "korvelin-test", bool inMemory = false)
    {
        std::error_code error;
        std::filesystem::path base;
        if (inMemory && std::filesystem::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0)
            base = "/dev/shm";
        else
            base = std::filesystem::temp_directory_path(error);
        if (error || base.empty())
            base = "/tmp";
        std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a scratch folder in " + base.string());
        m_path = pattern;
    }
    ~ScratchFolder()
    {
        // Tests make files and folders read-only; give them back first.
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(m_path, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (!it->is_symlink())
                ::chmod(it->path().c_str(), it->is_directory() ? 0700 : 0600);
        }
        ::chmod(m_path.c_str(), 0700);
        std::filesystem::remove_all(m_path, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

    // Writes `bytes` into the file `name` of the folder, replacing it.
    std::filesystem::path write(const std::string& name, std::string_view bytes) const
    {
        const std::filesystem::path file = m_path / name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out)
            throw std::runtime_error("cannot write " + file.string());
        return file;
    }

    // The names of the folder's files, sorted.
    std::vector<std::string> fileNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::size_t fileCount() const { return fileNames().size(); }

    void removeAllBut(const std::filesystem::path& keep) const
    {
        for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
            if (entry.path() != keep) {
                std::error_code ignored;
                std::filesystem::remove_all(entry.path(), ignored);
            }
        }
    }

private:
    std::filesystem::path m_path;
};

} // namespace korvelin::testsupport
