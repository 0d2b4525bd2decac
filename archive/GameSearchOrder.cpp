#include "archive/GameSearchOrder.h"

#include "archive/FolderEntrySource.h"
#include "archive/PackScripts.h"
#include "files/Text.h"
#include "files/ListedKind.h"
#include "files/SortedByPlace.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>

#include <dirent.h>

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

// Sorted as paksort sorts, then taken from the back: the last added is
// searched first. A ".pk3" file and a ".pk3dir" folder never compare equal,
// so merging the two sorted lists is one sort. Thousands of packs are
// sorted by place, and each moved once.
std::vector<SearchPack> inSearchOrder(std::vector<SearchPack> found)
{
    return stableSortedByPlace(std::move(found), [](const SearchPack& a, const SearchPack& b) {
        const int byName = comparePackNames(a.fileName, b.fileName);
        return byName != 0 ? byName > 0 : a.fileName > b.fileName;
    });
}

// `folder` / `name` for a name of a listing (never a separator in it), the
// path parsed once instead of copied and parsed again.
std::filesystem::path childOf(const std::filesystem::path& folder, std::string_view name)
{
    std::string joined = folder.native();
    if (!joined.empty() && joined.back() != '/')
        joined += '/';
    joined += name;
    return std::filesystem::path(std::move(joined));
}

// The packs and ".pk3dir" folders of one folder and its loose files, the
// first searched first; false when the folder cannot be listed. `base`: the
// install folder (canonical; empty: none).
bool addFolder(const std::filesystem::path& folder, bool inBase, const std::filesystem::path& base,
               GameEngine engine, std::vector<SearchPack>& packs)
{
    const std::filesystem::path realFolder = canonicalOrEmpty(folder);
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.c_str()), closedir);
    if (!listing)
        return false;
    std::vector<SearchPack> found;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(listing.get());
        if (entry == nullptr) {
            if (errno != 0)
                return false;
            break;
        }
        const std::string_view name = entry->d_name;
        const bool packName = endsWithNoCase(name, ".pk3");
        if (!packName && !endsWithNoCase(name, ".pk3dir"))
            continue;
        // Sys_ListFiles tells files from folders by stat: links are followed.
        const ListedKind type = listedKind(dirfd(listing.get()), *entry);
        const bool packFolder = type.folder && !packName;
        const bool packFile = !type.folder && type.regularFile && packName;
        if (!packFolder && !packFile)
            continue;
        SearchPack pack;
        pack.kind = packFolder ? SourceKind::PackFolder : SourceKind::Pack;
        pack.path = childOf(folder, name);
        // Within a folder already resolved, a name that is no link is its
        // own real path, its own name and inside the folder: no walk over
        // every part of the path per pack.
        const bool ownRealPath = !type.link && !realFolder.empty();
        pack.realPath = ownRealPath ? childOf(realFolder, name) : canonicalOrEmpty(pack.path);
        if (pack.isPack())
            pack.gameOwn = isGameOwnPack(name) || (!ownRealPath && isGameOwnPack(pack.realPath.filename().string()))
                || (!inBase && within(pack.realPath, base));
        pack.outsideFolder = !ownRealPath && !within(pack.realPath, realFolder);
        pack.fileName = name;
        pack.inBase = inBase;
        found.push_back(std::move(pack));
    }
    found = inSearchOrder(std::move(found));
    std::optional<SearchPack> loose;
    if (hasLooseGameFiles(folder)) {
        loose.emplace();
        loose->path = folder;
        loose->fileName = folderOwnName(folder) + "/";
        loose->kind = SourceKind::LooseFiles;
        loose->inBase = inBase;
    }
    if (loose && engine == GameEngine::Ioquake3)
        packs.push_back(*loose);
    packs.insert(packs.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    if (loose && engine == GameEngine::Quake3e)
        packs.push_back(*loose);
    return true;
}

} // namespace

// The folder's own name, also when given as "baseq3/" or ".".
std::string folderOwnName(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::path full = std::filesystem::weakly_canonical(folder, error);
    if (error)
        full = folder.lexically_normal();
    if (full.filename().empty())
        full = full.parent_path();
    return full.filename().string();
}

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

std::optional<GameEngine> gameEngineNamed(std::string_view name)
{
    const std::string word = asciiLowerCopy(name);
    if (word == "ioquake3")
        return GameEngine::Ioquake3;
    if (word == "quake3e")
        return GameEngine::Quake3e;
    return std::nullopt;
}

SearchOrder gameSearchOrder(const std::filesystem::path& folder,
                            const std::optional<std::filesystem::path>& base, GameEngine engine)
{
    SearchOrder order;
    std::error_code sameError;
    const bool baseIsFolder = base && std::filesystem::equivalent(folder, *base, sameError);
    const std::filesystem::path realBase = base && !baseIsFolder ? canonicalOrEmpty(*base) : std::filesystem::path();
    if (!addFolder(folder, false, realBase, engine, order.packs)) {
        order.outcome = FileOutcome::failure(FileProblem::Missing, "the folder cannot be read");
        return order;
    }
    if (base && !baseIsFolder)
        addFolder(*base, true, realBase, engine, order.packs);
    return order;
}

} // namespace korvelin
