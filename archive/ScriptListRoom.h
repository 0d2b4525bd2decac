#pragma once
// Room in the game's lists of ".arena" names (FolderDoctor.h): the game
// module's and the menus' lists are filled in search order and stop at the
// first name that does not fit, so a name added in front pushes the last
// ones out. Tells whether a change of the folder's names keeps every script
// in each list where it stood.

#include "archive/FolderDoctor.h"

#include <cstddef>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace korvelin {

class ScriptListRoom {
public:
    explicit ScriptListRoom(const FolderReading& reading);

    // `removed`: per pack of the reading, the lookup keys (entryLookupKey) of
    // its ".arena" entries that go; `added`: per pack, the names of its new
    // ".arena" entries ("scripts/..."), which follow its others. Empty
    // vectors stand for no change at all.
    bool nothingPushedOut(const std::vector<std::unordered_set<std::string>>& removed,
                          const std::vector<std::vector<std::string>>& added) const;

private:
    const FolderReading& m_reading;
    std::set<std::pair<std::size_t, std::string>> m_inGameBefore;  // pack, lookup key
    std::set<std::pair<std::size_t, std::string>> m_inMenusBefore;
};

} // namespace korvelin
