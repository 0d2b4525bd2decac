#include "archive/ArchiveSaver.h"

#include "archive/DiskFile.h"
#include "archive/EntryName.h"
#include "archive/ReplacementPicture.h"
#include "archive/ScriptEntries.h"
#include "model/ArenaScript.h"
#include "model/ArenaScriptWriter.h"
#include "model/Text.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace korvelin {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Opens the loaded archive again for a change, when `loaded` describes an
// archive with maps that the request fits (`requestFits`) and the archive is still as loaded.
FileOutcome openForChange(ZipArchive& zip, const LoadedArchive& loaded, bool requestFits)
{
    if (loaded.status != LoadStatus::Loaded || !requestFits)
        return FileOutcome::failure(FileProblem::Failed, "no archive with maps is loaded");
    return reopenAsLoaded(zip, loaded);
}

// The bytes of script s of the loaded lists, or nothing when it cannot be read.
std::optional<std::string> scriptBytes(const ZipArchive& zip, const LoadedArchive& loaded,
                                       std::size_t s)
{
    const std::uint64_t index = loaded.lists.scriptIndices.at(s);
    if (index >= zip.entries().size())
        return std::nullopt;
    std::string bytes;
    if (!readScriptEntry(zip, zip.entries()[index], bytes))
        return std::nullopt;
    return bytes;
}

// The blocks of `file` that name a map whose key is in `keys`.
std::vector<std::size_t> blocksNaming(const ArenaFile& file,
                                      const std::unordered_set<std::string>& keys)
{
    std::vector<std::size_t> found;
    for (std::size_t b = 0; b < file.blocks.size(); ++b) {
        const auto& name = file.blocks[b].mapName;
        if (name && keys.contains(mapNameKey(*name)))
            found.push_back(b);
    }
    return found;
}

// Takes the given blocks out of a script entry: rewritten with the rest of
// its bytes, or removed when no block remains.
void takeOutBlocks(ZipUpdate& update, const std::string& entry, const ArenaFile& file,
                   const std::vector<std::size_t>& blocks)
{
    if (blocks.empty())
        return;
    if (blocks.size() == file.blocks.size())
        update.remove(entry);
    else
        update.addBytes(entry, withoutBlocks(file, blocks));
}

// After a commit: the loaded state describes the archive as it now is.
void refresh(LoadedArchive& loaded, const ZipUpdate& update)
{
    if (!describeAgain(loaded))
        loaded.fingerprint = update.fingerprint();
}

std::filesystem::path pathOfText(std::string_view utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// One script entry that saving writes, and the maps whose blocks it gets.
struct ScriptTarget {
    std::string entry;                 // raw
    std::optional<std::size_t> script; // its place in List4 when the archive holds it
    std::vector<std::size_t> maps;
};

} // namespace

SaveOutcome saveArchive(LoadedArchive& loaded, const MapTable& table, const WorkFolder& workFolder,
                        const SaveOptions& options)
{
    SaveOutcome result;
    ZipArchive zip;
    if (FileOutcome opened = openForChange(zip, loaded, table.mapCount() >= loaded.maps.size()); !opened) {
        result.outcome = std::move(opened);
        return result;
    }
    const EntryLists& lists = loaded.lists;

    std::unordered_set<std::string> mapKeys;
    for (const std::string& name : lists.Combo1)
        mapKeys.insert(mapNameKey(name));

    // Where each map's block goes.
    std::vector<ScriptTarget> targets;
    std::unordered_map<std::string, std::size_t> targetByPath;
    for (std::size_t i = 0; i < loaded.maps.size(); ++i) {
        const LoadedMap& map = loaded.maps[i];
        const std::string entry =
            map.ownScript.empty() ? arenaScriptEntryName(map.name) : map.ownScript;
        const auto [found, added] = targetByPath.try_emplace(entryPathKey(entry), targets.size());
        if (added) {
            ScriptTarget target;
            target.entry = entry;
            for (std::size_t s = 0; s < lists.List4.size() && !target.script; ++s) {
                if (lists.List4[s] == entry)
                    target.script = s;
            }
            targets.push_back(std::move(target));
        }
        targets[found->second].maps.push_back(i);
    }

    ZipUpdate update(loaded.path, loaded.fingerprint);
    const std::string arenas = loaded.arenasEntry();
    const bool arenasIsTarget = !arenas.empty() && targetByPath.contains(entryPathKey(arenas));

    // Other script entries lose the blocks of this archive's maps.
    for (std::size_t s = 0; s < lists.List4.size(); ++s) {
        const std::string& entry = lists.List4[s];
        const std::string key = entryPathKey(entry);
        if (targetByPath.contains(key) || (!arenas.empty() && key == entryPathKey(arenas)))
            continue;
        const std::optional<std::string> bytes = scriptBytes(zip, loaded, s);
        if (!bytes)
            continue; // what cannot be read is left as it is
        const ArenaFile file = parseArenaFile(*bytes);
        takeOutBlocks(update, entry, file, blocksNaming(file, mapKeys));
    }
    if (!arenas.empty() && !arenasIsTarget)
        update.remove(arenas);

    // Each map's own script: its block, then the blocks of maps not in this archive.
    for (const ScriptTarget& target : targets) {
        std::string text;
        for (const std::size_t i : target.maps)
            text += writeArenaBlock(lists.Combo1[i], table.row(i));
        if (target.script) {
            if (const std::optional<std::string> bytes = scriptBytes(zip, loaded, *target.script)) {
                const ArenaFile file = parseArenaFile(*bytes);
                for (const ArenaBlock& block : file.blocks) {
                    if (block.mapName && !mapKeys.contains(mapNameKey(*block.mapName))) {
                        text.append(file.bytes.substr(block.begin, block.end - block.begin));
                        text.append(kLineEnd);
                    }
                }
            }
        }
        update.addBytes(target.entry, std::move(text));
    }

    // Replacement pictures.
    for (std::size_t i = 0; i < loaded.maps.size(); ++i) {
        const std::string& picture = table.row(i).picture;
        if (picture.empty() || picture == loaded.maps[i].picture)
            continue;
        std::filesystem::path source = pathOfText(picture);
        if (source.is_relative())
            source = workFolder.root() / source;
        const std::string& name = lists.Combo1[i];
        const std::string entry = "levelshots/" + latin1FromUtf8(name) + ".jpg";
        const std::filesystem::path copy = workFolder.fileFor("levelshots/", name + ".jpg")
                                               .value_or(workFolder.levelShots()
                                                         / ("map" + std::to_string(i) + ".jpg"));
        if (FileOutcome ready = prepareReplacementPicture(source, copy); !ready) {
            result.copyFailures.push_back({i, picture, std::move(ready)});
            continue;
        }
        const std::string bare = asciiUpperCopy(latin1FromUtf8(name));
        for (const std::string& shot : lists.List5) {
            if (asciiUpperCopy(bareNameOfFileName(splitEntryName(shot).fileName)) == bare
                && !sameEntryPath(shot, entry))
                update.remove(shot);
        }
        update.addFile(entry, copy);
    }
    if (options.stopOnCopyError && !result.copyFailures.empty()) {
        result.outcome = FileOutcome::failure(FileProblem::Failed,
                                              "a replacement picture could not be copied");
        return result;
    }

    zip.close(); // a handle of our own would count as the archive being in use
    result.outcome = update.commit();
    if (result.outcome)
        refresh(loaded, update);
    return result;
}

HideOutcome hideMap(LoadedArchive& loaded, std::size_t map)
{
    HideOutcome result;
    ZipArchive zip;
    if (FileOutcome opened = openForChange(zip, loaded, map < loaded.maps.size()); !opened) {
        result.outcome = std::move(opened);
        return result;
    }
    const EntryLists& lists = loaded.lists;
    const std::unordered_set<std::string> key = {mapNameKey(lists.Combo1[map])};
    const std::string& own = loaded.maps[map].ownScript;

    ZipUpdate update(loaded.path, loaded.fingerprint);
    for (std::size_t s = 0; s < lists.List4.size(); ++s) {
        const std::string& entry = lists.List4[s];
        const bool isOwn = !own.empty() && entry == own;
        const std::optional<std::string> bytes = scriptBytes(zip, loaded, s);
        if (!bytes) {
            if (isOwn)
                update.remove(entry);
            continue;
        }
        const ArenaFile file = parseArenaFile(*bytes);
        const std::vector<std::size_t> blocks = blocksNaming(file, key);
        if (isOwn && blocks.empty() && !file.namesAnyMap()) {
            update.remove(entry); // the whole file was the map's
            continue;
        }
        takeOutBlocks(update, entry, file, blocks);
    }
    if (update.empty()) {
        result.outcome = FileOutcome::success();
        return result;
    }
    zip.close(); // a handle of our own would count as the archive being in use
    result.outcome = update.commit();
    if (result.outcome) {
        result.changed = true;
        refresh(loaded, update);
    }
    return result;
}

} // namespace korvelin
