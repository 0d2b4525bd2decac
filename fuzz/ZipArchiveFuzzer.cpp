// Arbitrary bytes given as an archive: opened, listed, every entry looked up,
// read whole under a cap, streamed, read in small pieces and, when its name
// is safe, unpacked into a work folder; then sorted by kind and loaded whole,
// as a player's archive is. Whatever the bytes claim, reading stays within
// the cap, the ways of reading agree, nothing lands outside the work folder's
// three subfolders, and the load either describes every map or says why not.

#include "ScratchFolder.h"

#include "archive/ArchiveLoader.h"
#include "archive/EntryClassification.h"
#include "archive/zip/EntryName.h"
#include "archive/WorkFolder.h"
#include "archive/zip/ZipArchive.h"
#include "model/MapTable.h"
#include "files/Text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

using namespace korvelin;
using korvelin::fuzzing::require;
namespace fs = std::filesystem;

namespace {

// Whole reads and unpacks are capped at 64 KiB; a second read at 100 bytes drives the refusal path
// for entries that exceed it.
constexpr std::uint64_t kCap = 64 * 1024;
constexpr std::uint64_t kSmallCap = 100;
// Only this many entries are read and unpacked; every entry still has its name checked.
constexpr std::size_t kEntriesRead = 64; // enough for what a small input holds

const fuzzing::ScratchFolder& scratch()
{
    static const fuzzing::ScratchFolder folder;
    return folder;
}

// Made once under the scratch folder; the check runs on every call, so a folder that could not be
// made stops every run.
const WorkFolder& work()
{
    static const WorkFolder folder(scratch().path());
    require(folder.isValid(), "the work folder could not be made");
    return folder;
}

const fs::path& workFolder()
{
    return work().root();
}

// Counts every entry under `folder` that is not a directory, at any depth; the unpack and load
// checks compare it before and after.
std::size_t filesUnder(const fs::path& folder)
{
    std::size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        count += entry.is_directory() ? 0 : 1;
    return count;
}

// Each run starts with empty subfolders, so the counts see only what this run's entries and load
// put there.
void emptyWorkFolder()
{
    require(work().removeLevelShots() && work().removeScripts() && work().removeMaps(),
            "the work folder could not be emptied");
}

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An entry's name must split into a folder ending in a separator and a file name holding none.
void checkName(const ZipArchive& archive, const ZipEntry& entry, std::size_t position)
{
    require(entry.index == position, "an entry's index is not its place in the directory");
    require(entry.folder + entry.fileName == entry.name, "folder and file name do not make the name");
    require(entry.folder.empty() || entry.folder.back() == '/' || entry.folder.back() == '\\',
            "a folder does not end with a separator");
    require(entry.fileName.find_first_of("/\\") == std::string::npos,
            "a file name holds a separator");
    // A name may also resolve to an earlier entry of the same path, but never to a later one.
    const ZipEntry* found = archive.find(entry.name);
    require(found != nullptr && sameEntryPath(found->name, entry.name) && found->index <= entry.index,
            "an entry is not found by its own name");

    // The work folder gives a path exactly when the safety check passes the entry.
    const auto destination = work().fileFor(entry.folder, entry.fileName);
    require(destination.has_value() == isSafeEntryToUnpack(entry.folder, entry.fileName),
            "the work folder and the safety check disagree on an entry");
    if (destination) {
        // The path a safe entry is unpacked to stays one level inside one of
        // the three subfolders, whatever its bytes.
        const fs::path target = destination->lexically_normal();
        const fs::path parent = target.parent_path();
        require(parent == workFolder() / "maps" || parent == workFolder() / "scripts"
                    || parent == workFolder() / "levelshots",
                "a safe entry's path leaves the work folder's subfolders");
        require(target.filename().string() == entry.fileName, "a safe entry's file name changed on the way");
    }
}

// Reads the entry whole, streamed and in small pieces; returns its bytes when
// the whole read succeeded.
std::optional<std::string> checkReads(const ZipArchive& archive, const ZipEntry& entry)
{
    // When the whole read fails, it must leave nothing, give a reason, and call an entry declaring
    // more than the cap too large rather than cut it short.
    std::string whole;
    const FileOutcome read = archive.read(entry, kCap, whole);
    if (read) {
        // The size the directory declares is not checked against the data
        // (the zip library checks the checksum, as unzip does), so only the
        // cap is sure.
        require(whole.size() <= kCap, "a capped read went past its cap");
    } else {
        require(whole.empty(), "a failed read left bytes");
        require(!read.reason().empty(), "a failed read gives no reason");
        if (entry.size > kCap)
            require(read.problem() == FileProblem::TooLarge, "an oversized entry is not refused as such");
    }

    // Done even when the whole read failed: the smaller cap must hold whatever the entry claims.
    std::string small;
    const FileOutcome smallRead = archive.read(entry, kSmallCap, small);
    require(small.size() <= kSmallCap, "a small capped read went past its cap");
    // Compared only when both the data read and the declared size fit under 100 bytes, since a
    // declared size over the cap may be refused even when the data is shorter.
    if (read && whole.size() <= kSmallCap && entry.size <= kSmallCap)
        require(smallRead && small == whole, "a small read disagrees with the whole read");

    if (read) {
        std::string streamed;
        // Returning false once past the cap stops a stream that outgrows the whole read.
        const FileOutcome streamOutcome = archive.stream(entry, [&](std::string_view chunk) {
            require(chunk.size() <= ZipArchive::kChunkSize, "a chunk is larger than its size");
            streamed.append(chunk);
            return streamed.size() <= kCap;
        });
        require(streamOutcome && streamed == whole, "the streamed bytes disagree with the read");

        ZipEntryStream pieces = archive.openEntry(entry);
        require(static_cast<bool>(pieces.outcome()), "an entry that reads whole does not open");
        std::string byPieces;
        // A small odd-sized buffer, so most reads end inside the stream's own chunks.
        char buffer[7];
        // The cap also bounds the loop should a stream never report its end.
        while (!pieces.atEnd() && byPieces.size() <= kCap) {
            const std::size_t got = pieces.read(buffer, sizeof buffer);
            require(got <= sizeof buffer, "a piece is larger than asked");
            // A piece shorter than asked may only come at the end or with a failed outcome.
            require(got == sizeof buffer || pieces.atEnd() || !pieces.outcome(),
                    "a short piece before the entry's end");
            byPieces.append(buffer, got);
        }
        require(pieces.outcome() && byPieces == whole, "the bytes read in pieces disagree with the read");
        return whole;
    }
    return std::nullopt;
}

// An unsafe entry is aimed at a path inside the maps folder, so a refusal that wrote anyway would
// show in the file count.
void checkUnpack(const ZipArchive& archive, const ZipEntry& entry, const std::optional<std::string>& bytes)
{
    const bool safe = isSafeEntryToUnpack(entry.folder, entry.fileName);
    const fs::path destination = safe ? *work().fileFor(entry.folder, entry.fileName)
                                      : work().maps() / "unsafe.bin";
    // An earlier entry of the same path may already have been unpacked there, in which case a
    // successful unpack adds no file.
    const std::size_t before = filesUnder(workFolder());
    const bool existed = fs::exists(destination);
    const FileOutcome unpacked = archive.unpack(entry, destination, kCap);
    if (!safe) {
        require(unpacked.problem() == FileProblem::UnsafeName, "an unsafe entry was not refused");
        require(filesUnder(workFolder()) == before, "a refused entry left a file");
        return;
    }
    if (unpacked) {
        require(bytes.has_value() && readFile(destination) == *bytes,
                "the unpacked file differs from the entry's bytes");
        require(filesUnder(workFolder()) == before + (existed ? 0 : 1),
                "unpacking left more than the entry's file");
    } else {
        // The destination's existence is only required unchanged when the entry read whole and
        // declares no more than the cap; the file count must not grow in any failed case.
        require(!bytes || entry.size > kCap || fs::exists(destination) == existed,
                "a failed unpack left the destination changed");
        require(filesUnder(workFolder()) == before, "a failed unpack left a file behind");
    }
}

// The entries sorted by kind: every list item is an entry of that kind,
// the parallel lists stay parallel, and the sorted lists are sorted.
EntryLists checkClassification(const std::vector<ZipEntry>& entries)
{
    // Entries go in in directory order with their indices, which the checks below follow back to
    // `entries`.
    EntryClassifier classifier;
    for (const ZipEntry& entry : entries)
        classifier.addEntry(entry.fileName, entry.folder, entry.index);
    EntryLists lists = classifier.lists();

    require(lists.mapEntries.size() == lists.mapNames.size() && lists.mapEntries.size() == lists.mapIndices.size()
                && lists.scriptEntries.size() == lists.scriptIndices.size()
                && lists.arenasFileEntries.size() == lists.arenasIndices.size()
                && lists.levelShotEntries.size() == lists.levelShotIndices.size(),
            "the lists and their indices are not parallel");
    // The folder must match the list's folder exactly after keying and upper-casing, so an entry
    // in a subfolder of maps/ fails the check.
    const auto itemIs = [&](const std::string& item, std::uint64_t index, const char* folder) {
        require(index < entries.size() && entries[index].name == item,
                "a list item is not the entry its index names");
        require(asciiUpperCopy(entryPathKey(entries[index].folder)) == folder,
                "a list item is not directly in its folder");
    };
    for (std::size_t i = 0; i < lists.mapEntries.size(); ++i) {
        itemIs(lists.mapEntries[i], lists.mapIndices[i], "MAPS/");
        // Maps need a name that is not blank, a name ending in bsp in any case, and are ordered by
        // map name without case.
        require(!trimSpaces(lists.mapNames[i]).empty(), "a map has no name");
        require(endsWithNoCase(entries[lists.mapIndices[i]].fileName, "bsp"), "a map is no .bsp");
        if (i > 0)
            require(compareNoCase(lists.mapNames[i - 1], lists.mapNames[i]) <= 0, "the maps are not sorted");
    }
    for (std::size_t i = 0; i < lists.scriptEntries.size(); ++i) {
        itemIs(lists.scriptEntries[i], lists.scriptIndices[i], "SCRIPTS/");
        if (i > 0)
            require(compareNoCase(lists.scriptEntries[i - 1], lists.scriptEntries[i]) <= 0, "the scripts are not sorted");
    }
    // The arenas files are only checked for membership, not order.
    for (std::size_t i = 0; i < lists.arenasFileEntries.size(); ++i)
        itemIs(lists.arenasFileEntries[i], lists.arenasIndices[i], "SCRIPTS/");
    for (std::size_t i = 0; i < lists.levelShotEntries.size(); ++i) {
        itemIs(lists.levelShotEntries[i], lists.levelShotIndices[i], "LEVELSHOTS/");
        if (i > 0)
            require(compareNoCase(lists.levelShotEntries[i - 1], lists.levelShotEntries[i]) <= 0,
                    "the level shots are not sorted");
    }
    return lists;
}

// The whole load, as a player's archive is loaded with the in-map names read.
void checkLoad(const fs::path& input, bool opened, const EntryLists* lists)
{
    LoadOptions options;
    options.inMapNames = true;
    options.defaultLongName = "(no name)";
    MapTable table;
    // The work folder is passed so that level shots are unpacked into it.
    const LoadedArchive loaded = loadArchive(input, options, table, &work());

    if (!opened) {
        require(loaded.status == LoadStatus::Unreadable, "an archive that does not open was loaded");
        require(!loaded.problem.ok() && !loaded.problem.reason().empty(),
                "an unreadable archive gives no reason");
        require(table.mapCount() == 0 && loaded.maps.empty(), "an unreadable archive left maps");
        return;
    }
    require(loaded.status != LoadStatus::Unreadable, "an archive that opens was not loaded");
    // The load must sort entries exactly as the classifier did.
    require(loaded.lists.mapEntries == lists->mapEntries && loaded.lists.scriptEntries == lists->scriptEntries
                && loaded.lists.arenasFileEntries == lists->arenasFileEntries && loaded.lists.levelShotEntries == lists->levelShotEntries,
            "the load sorted the entries otherwise than the classification");
    // NoMaps is the status exactly when no map entry was found.
    require((loaded.status == LoadStatus::NoMaps) == lists->mapEntries.empty(),
            "the load's status does not follow its maps");
    require(loaded.maps.size() == lists->mapEntries.size() && table.mapCount() == loaded.maps.size()
                && loaded.inMapNames.size() == loaded.maps.size(),
            "the load does not describe every map once");
    bool allVisible = true;
    for (std::size_t i = 0; i < loaded.maps.size(); ++i) {
        const LoadedMap& map = loaded.maps[i];
        const MapRow& row = table.row(i);
        allVisible = allVisible && map.visible;
        require(map.entry == lists->mapEntries[i] && map.name == lists->mapNames[i],
                "a loaded map is not its list item");
        require(row.bspName == loaded.inMapNames[i], "the in-map name is not in the table");
        // A map whose details came from nowhere must carry the default long name.
        if (!map.source)
            require(row.longName == options.defaultLongName, "a map without details got no defaults");
        // A picture is named relative to the work folder and must be a regular file directly in
        // its level shots folder.
        if (!map.picture.empty()) {
            const fs::path picture = (work().root() / map.picture).lexically_normal();
            require(picture.parent_path() == work().levelShots() && fs::is_regular_file(picture),
                    "a map's picture is not an unpacked file in the level shots");
        }
    }
    // An archive is visible only when it holds at least one map and every map is visible.
    require(loaded.visible == (allVisible && !loaded.maps.empty()),
            "the archive's visibility does not follow its maps'");
    // After the load no file remains outside the level shots, including those the unpack checks
    // put into maps and scripts.
    require(filesUnder(work().root()) == filesUnder(work().levelShots()),
            "the load left files outside the level shots");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto input = scratch().write("input.pk3",
                                       std::string_view(reinterpret_cast<const char*>(data), size));
    emptyWorkFolder();

    ZipArchive archive;
    const FileOutcome opened = archive.open(input);
    // A failed open must give a reason and leave no entries, and the load must then fail the same
    // way.
    if (!opened) {
        require(!opened.reason().empty(), "a failed open gives no reason");
        require(!archive.isOpen() && archive.entries().empty(), "a failed open left entries");
        checkLoad(input, false, nullptr);
        return 0;
    }
    require(archive.isOpen(), "an archive that opened is not open");
    const auto& entries = archive.entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        checkName(archive, entries[i], i);
    for (std::size_t i = 0; i < std::min(entries.size(), kEntriesRead); ++i) {
        // Reads come first because the unpack check compares the unpacked file with the bytes
        // read.
        const auto bytes = checkReads(archive, entries[i]);
        checkUnpack(archive, entries[i], bytes);
    }
    // The classification is checked first, so the load is compared against lists already known to
    // be sound.
    const EntryLists lists = checkClassification(entries);
    checkLoad(input, true, &lists);
    return 0;
}
