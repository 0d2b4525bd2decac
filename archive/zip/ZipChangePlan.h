#pragma once
// What the changes of one save do to an archive's entries, worked out once
// from the entry names so that both ways of writing an update (a new archive
// beside the old one, or the archive changed in place) agree on it.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvelin {

struct ZipChange {
    enum class Kind { AddFile, AddBytes, Remove };
    Kind kind = Kind::Remove;
    std::string name;            // raw bytes, as the entry is to be named
    std::filesystem::path file;  // AddFile: read at commit time
    std::string bytes;           // AddBytes
};

struct ZipChangePlan {
    // An entry to write: new data under `change->name`.
    struct Write {
        const ZipChange* change = nullptr;
        // The entry whose place in the directory it takes (its old data goes);
        // none: a new entry after all the others.
        std::optional<std::size_t> replaces;
        // The entry it replaces is named otherwise (its path spelt with the
        // other separator) and takes the new name.
        bool renames = false;
    };

    // One record of the new directory.
    struct Slot {
        std::optional<std::size_t> kept; // an entry left as it is
        std::size_t write = 0;           // else: the index into `writes`
    };

    std::vector<std::size_t> removed; // entries that go, with no entry taking their place
    std::vector<Write> writes;        // in the order of the changes
    // Per entry, in the archive's order: whether its data goes (removed, or
    // replaced by a write).
    std::vector<bool> dropped;
    // The new directory: the archive's order, a write in the place of the
    // entry it replaces, new entries last in the order of the changes.
    std::vector<Slot> directory;
    std::size_t remaining = 0; // entries the archive holds afterwards
};

// `names`: the archive's entry names, raw, in its directory's order.
// `changes`: at most one change per entry path ("/" and "\" alike).
//
// Removing a path removes every entry of that path. Adding one replaces the
// entry whose name is exactly the new one, else the first entry of that path
// (which then takes the new name); any other entry of the path goes, so the
// game sees one. A path the archive lacks is added after the other entries.
ZipChangePlan planChanges(const std::vector<std::string>& names, const std::vector<ZipChange>& changes);

} // namespace korvelin
