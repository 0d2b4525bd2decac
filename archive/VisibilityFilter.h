#pragma once
// The rule by which the archive browser's filter keeps or drops an archive,
// read from the filter pass's load of it.

#include "archive/ArchiveLoader.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

enum class VisibilityChoice {
    Visible,    // the archives whose maps the game's menus show
    NotVisible, // the archives with a map the menus do not show
};

// An archive that cannot be read or holds no map is dropped by both
// choices; any other is kept by Visible when it counts as visible, by
// NotVisible when it does not.
bool filterKeeps(const LoadedArchive& filterPassLoad, VisibilityChoice choice);

struct KeptArchive {
    std::string name;          // the archive's file name, as the walk was given it
    std::string firstLongName; // the long name of its first map, UTF-8
};

// The walk over a whole folder: the archives of archiveListNames(folder)
// that the filter keeps, in list order, each loaded in the filter pass.
std::vector<KeptArchive> filterFolder(const std::filesystem::path& folder, VisibilityChoice choice,
                                      std::string_view defaultLongName);

struct UnreadArchive {
    std::string name;    // as the walk was given it
    FileOutcome problem; // why it could not be read
};

struct FilterWalk {
    std::vector<KeptArchive> kept;
    std::vector<UnreadArchive> unread; // dropped by both choices, for a reason the user must see
};

// The same walk, also telling which archives could not be read at all (a
// save of one still in progress after the reader's wait among them).
// `base`, the game's install folder as --base names it, is read with a
// folder holding Korvelin's own pack, as the game reads them together.
FilterWalk filterFolderWithUnread(const std::filesystem::path& folder, VisibilityChoice choice,
                                  std::string_view defaultLongName,
                                  const std::optional<std::filesystem::path>& base = std::nullopt);

// The walks take what each archive held from the user's cache when it is
// still the very file the record was made from (PackRecordFile.h).
//
// The same walk over the archives `names` of `folder`, in the order given:
// the window walks the list it shows, not the folder as it is by then. A
// name with no readable archive behind it (gone, or no zip) is one of
// `unread`. `beforeEachArchive`, when given, runs before each archive is read.
FilterWalk filterArchivesWithUnread(const std::filesystem::path& folder, const std::vector<std::string>& names,
                                    VisibilityChoice choice, std::string_view defaultLongName,
                                    const std::function<void()>& beforeEachArchive = {},
                                    const std::optional<std::filesystem::path>& base = std::nullopt);

} // namespace korvelin
