/*
 * Copies the chosen picture to `destination` and keeps that copy when checkGameJpegFile accepts
 * it; otherwise it converts the copy to JPG in place at quality 90 and removes it if conversion
 * fails. An unreadable picture becomes an Unsupported outcome and a failed write a Failed one.
 */
#include "archive/ReplacementPicture.h"

#include "archive/GameJpeg.h"
#include "archive/WorkFolder.h"
#include "pictures/JpgConverter.h"

#include <system_error>

namespace korvelin {

namespace {

constexpr int kJpgQuality = 90;

// Converts the picture at `source` to a JPG at `destination`.
FileOutcome convertToJpg(const std::filesystem::path& source, const std::filesystem::path& destination,
                         const std::string& shownName)
{
    // Source and destination are the same path when prepareReplacementPicture calls this, so the
    // converter reads the copy it then overwrites.
    const JpgConversion converted = convertPictureToJpg(source, destination, kJpgQuality);
    switch (converted.result) {
    case JpgConversion::Result::Written:
        return FileOutcome::success();
    case JpgConversion::Result::Unreadable:
        return FileOutcome::failure(FileProblem::Unsupported,
                                    "cannot read the picture " + shownName + ": " + converted.reason);
    // Failed breaks out to the write error below, and so would any result this switch does not
    // name.
    case JpgConversion::Result::Failed:
        break;
    }
    return FileOutcome::failure(FileProblem::Failed, "cannot write " + destination.filename().string()
                                                         + " as JPG: " + converted.reason);
}

} // namespace

FileOutcome prepareReplacementPicture(const std::filesystem::path& picture,
                                      const std::filesystem::path& destination)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(picture, error))
        return FileOutcome::failure(FileProblem::Missing,
                                    "no picture file " + picture.filename().string());
    // The copy is what gets checked, so what goes in is what was checked.
    if (FileOutcome copied = copyFile(picture, destination); !copied)
        return copied;
    if (checkGameJpegFile(destination))
        return FileOutcome::success();
    // The copy is converted, not the original, so the bytes read are the ones already checked; the
    // message still names the original file.
    FileOutcome converted = convertToJpg(destination, destination, picture.filename().string());
    // On failure the copy is removed so nothing is left at `destination`; any error from the
    // removal is ignored.
    if (!converted)
        std::filesystem::remove(destination, error);
    return converted;
}

} // namespace korvelin
