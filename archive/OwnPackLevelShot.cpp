/*
 * Builds the level-shot entries that a chosen picture adds to the own pack. The picture is
 * converted into a file in the scratch folder, read back into memory, and that file is removed.
 * The TGA is always made. A PNG is made the same way only when some pack of the reading already
 * holds a PNG under the same name.
 */
#include "archive/OwnPackLevelShot.h"

#include "model/NameKeys.h"
#include "pictures/JpgConverter.h"

#include <fstream>
#include <iterator>

namespace korvelin {

namespace {

bool anyPackHolds(const FolderReading& reading, const std::string& key)
{
    for (const DoctorPack& pack : reading.packs) {
        if (pack.holds(key))
            return true;
    }
    return false;
}

Result<std::string> convertedBytes(const std::filesystem::path& picture, const std::filesystem::path& file,
                                   LevelShotFormat format)
{
    const JpgConversion converted = convertPictureToLevelShot(picture, file, format);
    // A picture the converter cannot read is reported as unsupported, and any other failed
    // conversion as failed, with the converter's reason kept.
    if (converted.result != JpgConversion::Result::Written)
        return FileOutcome::failure(converted.result == JpgConversion::Result::Unreadable ? FileProblem::Unsupported
                                                                                          : FileProblem::Failed,
                                    converted.reason);
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::error_code ignored;
    // The scratch file is removed before the stream's state is checked, so a failed read leaves no
    // file behind.
    std::filesystem::remove(file, ignored);
    // Reading to the end sets the fail and end-of-file flags together, which counts as a full
    // read; a stream that failed without reaching the end, as when the file would not open, is a
    // failure.
    if (!in && !in.eof())
        return FileOutcome::failure(FileProblem::Failed, "cannot read the converted picture");
    return bytes;
}

} // namespace

Result<std::vector<WholeArchiveEntry>> ownPackLevelShots(const FolderReading& reading, std::string_view rawMap,
                                                         const std::filesystem::path& picture,
                                                         const std::filesystem::path& scratch)
{
    // For raw map q3dm17 the stem is "levelshots/q3dm17", giving "levelshots/q3dm17.tga".
    const std::string stem = "levelshots/" + std::string(rawMap);
    std::vector<WholeArchiveEntry> entries;
    Result<std::string> tga = convertedBytes(picture, scratch / "own-pack-level-shot.tga", LevelShotFormat::Tga);
    if (!tga)
        return tga.whyNot();
    entries.push_back({stem + ".tga", std::move(*tga)});
    if (anyPackHolds(reading, entryLookupKey(stem + ".png"))) {
        Result<std::string> png = convertedBytes(picture, scratch / "own-pack-level-shot.png", LevelShotFormat::Png);
        if (!png)
            return png.whyNot();
        entries.push_back({stem + ".png", std::move(*png)});
    }
    return entries;
}

} // namespace korvelin
