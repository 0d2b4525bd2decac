#include "archive/ListedElsewhere.h"

#include "files/Text.h"
#include "model/NameKeys.h"

#include <filesystem>
#include <unordered_map>
#include <vector>

namespace korvelin {

namespace {

bool hasNoBlock(const LoadedMap& map)
{
    return !map.source && !map.hidden;
}

// Whether a source of the reading is the loaded pack's file itself.
bool isLoadedPack(const SearchPack& place, const std::filesystem::path& loadedFile)
{
    std::error_code error;
    return std::filesystem::equivalent(place.realPath.empty() ? place.path : place.realPath, loadedFile, error)
        && !error;
}

} // namespace

bool hasMapsWithoutBlocks(const LoadedArchive& loaded)
{
    for (const LoadedMap& map : loaded.maps) {
        if (hasNoBlock(map))
            return true;
    }
    return false;
}

std::vector<ListedElsewhere> mapsListedElsewhere(const LoadedArchive& loaded, const FolderReading& reading)
{
    // The first source the game reads a block from for each map, the loaded
    // pack passed over.
    // Each source is compared with the loaded file once, not once per block.
    std::vector<bool> elsewhere(reading.packs.size());
    for (std::size_t p = 0; p < reading.packs.size(); ++p)
        elsewhere[p] = !isLoadedPack(reading.packs[p].place, loaded.path);
    std::unordered_map<std::string, std::size_t> firstElsewhere;
    for (const auto& [key, block] : reading.blocks) {
        if (elsewhere[block.pack])
            firstElsewhere.emplace(key, block.pack);
    }
    std::vector<ListedElsewhere> listed;
    for (std::size_t i = 0; i < loaded.maps.size(); ++i) {
        if (!hasNoBlock(loaded.maps[i]))
            continue;
        const auto found = firstElsewhere.find(mapMatchKey(latin1FromUtf8(loaded.maps[i].name)));
        if (found != firstElsewhere.end())
            listed.push_back({i, reading.packs[found->second].place.fileName});
    }
    return listed;
}

} // namespace korvelin
