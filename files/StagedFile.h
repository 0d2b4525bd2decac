#pragma once
// A file written whole or not at all: the bytes go into a hidden temporary
// file beside the destination, which replaces the destination only when every
// byte is written. A failure, or dropping the object before commit(), leaves
// no partial file behind.

#include "files/FileOutcome.h"

#include <cstddef>
#include <filesystem>

namespace korvelin {

class StagedFile {
public:
    explicit StagedFile(std::filesystem::path destination);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Whether the temporary file could be made.
    const FileOutcome& opened() const { return m_opened; }

    FileOutcome write(const char* data, std::size_t size);
    // Closes the temporary file and renames it over the destination.
    FileOutcome commit();

private:
    void discard();

    std::filesystem::path m_destination;
    std::filesystem::path m_temporary;
    FileOutcome m_opened;
    int m_descriptor = -1;
};

} // namespace korvelin
