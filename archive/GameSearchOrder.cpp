#include "archive/GameSearchOrder.h"

#include "archive/PackScripts.h"
#include "model/Text.h"

#include <algorithm>
#include <system_error>

namespace korvelin {

namespace {

int pathChar(char c)
{
    int value = static_cast<signed char>(c);
    if (value >= 'a' && value <= 'z')
        value -= 'a' - 'A';
    if (value == '\\' || value == ':')
        value = '/';
    return value;
}

// Whether `path` (canonical) lies within `folder` (canonical; empty: none).
bool within(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    if (folder.empty())
        return false;
    const auto [inFolder, inPath] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return inFolder == folder.end() && inPath != path.end();
}

std::filesystem::path canonicalOrEmpty(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(path, error);
    return error ? std::filesystem::path() : real;
}

// The packs of one folder, the first searched first; false when the folder
// cannot be listed. `base`: the install folder (canonical; empty: none).
bool addFolder(const std::filesystem::path& folder, bool inBase, const std::filesystem::path& base,
               std::vector<SearchPack>& packs)
{
    const std::filesystem::path realFolder = canonicalOrEmpty(folder);
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error)
        return false;
    std::vector<SearchPack> found;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error)
            return false;
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        std::string name = it->path().filename().string();
        if (!endsWithNoCase(name, ".pk3"))
            continue;
        SearchPack pack;
        pack.path = it->path();
        pack.realPath = canonicalOrEmpty(pack.path);
        pack.gameOwn = isGameOwnPack(name) || isGameOwnPack(pack.realPath.filename().string())
            || (!inBase && within(pack.realPath, base));
        pack.outsideFolder = !within(pack.realPath, realFolder);
        pack.fileName = std::move(name);
        pack.inBase = inBase;
        found.push_back(std::move(pack));
    }
    // Sorted as paksort sorts, then taken from the back: the last added is searched first.
    std::sort(found.begin(), found.end(), [](const SearchPack& a, const SearchPack& b) {
        const int order = comparePackNames(a.fileName, b.fileName);
        return order != 0 ? order > 0 : a.fileName > b.fileName;
    });
    packs.insert(packs.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    return true;
}

} // namespace

int comparePackNames(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int ca = pathChar(a[i]);
        const int cb = pathChar(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // The shorter name meets the other's next char with its terminator (0).
    if (a.size() == b.size())
        return 0;
    const int next = a.size() < b.size() ? pathChar(b[common]) : pathChar(a[common]);
    const int sign = a.size() < b.size() ? -1 : 1;
    return next > 0 ? sign : -sign;
}

SearchOrder gameSearchOrder(const std::filesystem::path& folder,
                            const std::optional<std::filesystem::path>& base)
{
    SearchOrder order;
    std::error_code sameError;
    const bool baseIsFolder = base && std::filesystem::equivalent(folder, *base, sameError);
    const std::filesystem::path realBase = base && !baseIsFolder ? canonicalOrEmpty(*base) : std::filesystem::path();
    if (!addFolder(folder, false, realBase, order.packs)) {
        order.outcome = FileOutcome::failure(FileProblem::Missing, "the folder cannot be read");
        return order;
    }
    if (base && !baseIsFolder)
        addFolder(*base, true, realBase, order.packs);
    return order;
}

} // namespace korvelin
