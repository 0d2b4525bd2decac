#pragma once
// A private folder for the targets whose readers work on files: each run
// writes its input there, and the folder goes when the process ends.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

namespace korvelin::fuzzing {

// Stops the run at once: the sanitizers' report and the input that caused it
// are what a finding needs, and abort() gives both.
[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

inline void require(bool holds, const char* what)
{
    if (!holds)
        fail(what);
}

class ScratchFolder {
public:
    ScratchFolder()
    {
        // A folder in memory where there is one: every run writes and reads
        // files, and a disk makes that forty times slower.
        std::error_code error;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, error) || ::access(base.c_str(), W_OK) != 0)
            base = std::filesystem::temp_directory_path(error);
        if (error || base.empty())
            base = "/tmp";
        std::string pattern = (base / "korvelin-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            fail("cannot create the scratch folder");
        m_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // Writes `bytes` into the file `name` of the folder, replacing it.
    std::filesystem::path write(const std::string& name, std::string_view bytes) const
    {
        const std::filesystem::path file = m_path / name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        require(static_cast<bool>(out), "cannot write the input into the scratch folder");
        return file;
    }

    // Every file of the folder, so a run can check that it left nothing behind.
    std::size_t fileCount() const
    {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_path))
            ++count;
        return count;
    }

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

} // namespace korvelin::fuzzing
