#include "archive/VisibilityFilter.h"

#include "archive/ArchiveFolder.h"

namespace korvelin {

bool filterKeeps(const LoadedArchive& filterPassLoad, VisibilityChoice choice)
{
    if (filterPassLoad.status != LoadStatus::Loaded || filterPassLoad.maps.empty())
        return false;
    return filterPassLoad.visible == (choice == VisibilityChoice::Visible);
}

std::vector<KeptArchive> filterFolder(const std::filesystem::path& folder, VisibilityChoice choice,
                                      std::string_view defaultLongName)
{
    return filterFolderWithUnread(folder, choice, defaultLongName).kept;
}

FilterWalk filterFolderWithUnread(const std::filesystem::path& folder, VisibilityChoice choice,
                                  std::string_view defaultLongName)
{
    return filterArchivesWithUnread(folder, archiveListNames(folder), choice, defaultLongName);
}

FilterWalk filterArchivesWithUnread(const std::filesystem::path& folder, const std::vector<std::string>& names,
                                    VisibilityChoice choice, std::string_view defaultLongName,
                                    const std::function<void()>& beforeEachArchive)
{
    FilterWalk walk;
    LoadOptions options;
    options.filterPass = true;
    options.defaultLongName = std::string(defaultLongName);
    MapTable table;
    for (const std::string& name : names) {
        if (beforeEachArchive)
            beforeEachArchive();
        const std::filesystem::path archive =
            folder / std::filesystem::path(std::u8string(name.begin(), name.end()));
        const LoadedArchive load = loadArchive(archive, options, table, nullptr);
        if (filterKeeps(load, choice))
            walk.kept.push_back({name, table.row(0).longName});
        else if (load.status == LoadStatus::Unreadable)
            walk.unread.push_back({name, load.problem});
    }
    return walk;
}

} // namespace korvelin
