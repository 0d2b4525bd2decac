#pragma once
// A scratch copy (a level shot unpacked into the work folder, say) written
// piece by piece, whole or not at all: the bytes go into a hidden temporary
// file beside the destination, which replaces the destination only when every
// byte is written. A failure, or dropping the object before commit(), leaves
// no partial file behind. Unlike saveFileDurably() it does not flush the file
// to the disk nor follow links or keep permissions: what it writes can be
// made again, so it is never for a player's own files.

#include "files/FileOutcome.h"

#include <cstddef>
#include <filesystem>

namespace korvelin {

class ScratchFileWriter {
public:
    explicit ScratchFileWriter(std::filesystem::path destination);
    ~ScratchFileWriter();
    ScratchFileWriter(const ScratchFileWriter&) = delete;
    ScratchFileWriter& operator=(const ScratchFileWriter&) = delete;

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
