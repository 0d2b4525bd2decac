#include "archive/ArchiveSaver.h"

#include "files/DiskFile.h"
#include "archive/EngineMessages.h"
#include "archive/zip/EntryName.h"
#include "archive/PackScriptSet.h"
#include "archive/PackScripts.h"
#include "archive/ReplacementPicture.h"
#include "archive/ScriptEntries.h"
#include "model/ArenaScript.h"
#include "model/ArenaScriptWriter.h"
#include "files/Text.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_set>

namespace korvelin {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kKeptArenasFile = "korvelin/arenas.txt";

// Opens the loaded archive again for a change, when `loaded` describes an
// archive with maps that the request fits (`requestFits`), the archive is
// not one of the game's own and it is still as loaded.
FileOutcome openForChange(ZipArchive& zip, const LoadedArchive& loaded, bool requestFits)
{
    if (loaded.status != LoadStatus::Loaded || !requestFits)
        return FileOutcome::failure(FileProblem::Failed, "no archive with maps is loaded");
    // Judged by the file itself too: a link of another name may lead to one.
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(loaded.path, error);
    if (isGameOwnPack(loaded.fileName()) || (!error && isGameOwnPack(real.filename().string())))
        return FileOutcome::failure(FileProblem::NoPermission,
                                    "it is one of the game's own packs; changing it would change "
                                    "its checksum and lock the game out of pure servers");
    return reopenAsLoaded(zip, loaded);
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

std::string withLineEnd(std::string text)
{
    if (!text.empty() && text.back() != '\n')
        text.append(kLineEnd);
    return text;
}

// Entry names for new scripts that clash with nothing in the pack
// (names compared as the game compares them).
class NewScriptNames {
public:
    explicit NewScriptNames(const ZipArchive& zip)
    {
        for (const ZipEntry& entry : zip.entries())
            m_taken.insert(gameLookupKey(entry.name));
    }
    std::string take(std::string_view mapName)
    {
        std::string name = arenaScriptEntryName(mapName);
        for (int n = 2; m_taken.contains(gameLookupKey(name)); ++n)
            name = arenaScriptEntryName(std::string(mapName) + "-" + std::to_string(n));
        m_taken.insert(gameLookupKey(name));
        return name;
    }

private:
    std::unordered_set<std::string> m_taken;
};

// A block that goes into the pack's scripts anew, and the map it is named after.
struct NewBlock {
    std::string mapName; // UTF-8
    std::string text;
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
    const PackScriptSet scripts = PackScriptSet::read(zip);
    const std::optional<std::size_t> arenasFile = scripts.arenasFile();

    std::map<std::size_t, std::vector<TextEdit>> edits; // per script
    std::vector<NewBlock> newBlocks;
    std::vector<std::size_t> hiddenBack; // scripts of kept blocks that move back
    std::unordered_set<std::size_t> stayInArenasFile; // its blocks that do not move, by index

    for (std::size_t i = 0; i < loaded.maps.size(); ++i) {
        const std::string& name = lists.mapNames[i];
        const MapRow& row = table.row(i);
        const MapRow& asRead = loaded.maps[i].asRead;
        const MapPlacement place = scripts.place(latin1FromUtf8(name));
        if (!place.details) {
            newBlocks.push_back({name, writeArenaBlock(name, row)});
            continue;
        }
        const ReadScript& script = scripts.scripts[place.details->script];
        const ArenaBlock& block = scripts.block(*place.details);
        std::vector<TextEdit> blockChanges = blockEdits(script.file, block, asRead, row);
        if (script.kind == ScriptKind::Arena) {
            auto& list = edits[place.details->script];
            list.insert(list.end(), blockChanges.begin(), blockChanges.end());
        } else if (script.kind == ScriptKind::Hidden) {
            const bool asked = std::find(options.unhide.begin(), options.unhide.end(), i)
                != options.unhide.end();
            if (!asked && scriptValuesOf(row) == scriptValuesOf(asRead))
                continue; // stays hidden, its block kept as it is
            newBlocks.push_back({name, withLineEnd(editedBlockText(script.file, block, blockChanges))});
            hiddenBack.push_back(place.details->script);
        } else if (place.firstInArena) {
            // Once the arenas file goes, the game uses the map's first block
            // in an .arena entry: that one is made to say what the table says.
            const ReadScript& arena = scripts.scripts[place.firstInArena->script];
            const ArenaBlock& arenaBlock = scripts.block(*place.firstInArena);
            MapRow arenaRead;
            readBlockDetails(arenaRead, arenaBlock);
            const std::vector<TextEdit> arenaChanges = blockEdits(arena.file, arenaBlock, arenaRead, row);
            auto& list = edits[place.firstInArena->script];
            list.insert(list.end(), arenaChanges.begin(), arenaChanges.end());
            stayInArenasFile.insert(place.details->block);
        } else {
            // In the arenas file only: edited here, moved with the file's other blocks below.
            auto& list = edits[place.details->script];
            list.insert(list.end(), blockChanges.begin(), blockChanges.end());
        }
    }

    ZipUpdate update(loaded.path, loaded.fingerprint);
    NewScriptNames names(zip);
    bool blockTooLarge = false;
    // Blocks into new scripts, as few as the game's size limit allows, each
    // named after its first map.
    const auto writeNewScripts = [&](const std::vector<NewBlock>& blocks, std::size_t next) {
        while (next < blocks.size()) {
            const std::string entry = names.take(blocks[next].mapName);
            std::string text = blocks[next++].text;
            if (text.size() >= kMaxArenaFileBytes)
                blockTooLarge = true; // the game would drop it, whatever script holds it
            while (next < blocks.size() && text.size() + blocks[next].text.size() < kMaxArenaFileBytes)
                text += blocks[next++].text;
            update.addBytes(entry, std::move(text));
        }
    };

    // The arenas file's blocks that name maps of this pack move into new
    // scripts of the pack; the file goes, so the game reads its own list
    // again. The pack's other scripts keep their bytes.
    if (arenasFile && scripts.scripts[*arenasFile].readable()) {
        const ReadScript& script = scripts.scripts[*arenasFile];
        const std::vector<TextEdit>& fileEdits = edits[*arenasFile];
        std::vector<NewBlock> moved;
        bool namesOtherMaps = false; // or holds blocks that do not move
        for (std::size_t b = 0; b < script.file.blocks.size(); ++b) {
            const ArenaBlock& block = script.file.blocks[b];
            if (stayInArenasFile.contains(b)) {
                namesOtherMaps = true; // kept with the whole file below
                continue;              // the map keeps its block in an .arena entry
            }
            const auto map = std::find_if(lists.mapNames.begin(), lists.mapNames.end(), [&](const std::string& name) {
                return block.names(latin1FromUtf8(name));
            });
            if (map == lists.mapNames.end()) {
                namesOtherMaps = true;
                continue;
            }
            moved.push_back({*map, withLineEnd(editedBlockText(script.file, block, fileEdits))});
        }
        writeNewScripts(moved, 0);
        if (namesOtherMaps)
            update.addBytes(std::string(kKeptArenasFile), std::string(script.file.bytes));
        update.remove(script.script.name);
        edits.erase(*arenasFile);
    }

    // Edited blocks in place; a script the edits would push over the game's
    // size limit lets its edited blocks go to another script instead.
    std::map<std::size_t, std::string> editedTexts; // per script, as written
    std::unordered_set<std::size_t> movedFrom;      // scripts whose edited blocks left them
    for (const auto& [s, list] : edits) {
        if (list.empty())
            continue;
        const ReadScript& script = scripts.scripts[s];
        ScriptWithinLimit within = editWithinLimit(script.file, list);
        for (std::size_t m = 0; m < within.moved.size(); ++m) {
            const auto map = script.file.blocks[within.movedBlocks[m]].mapName();
            newBlocks.push_back({utf8FromLatin1(map.value_or("arenas")), std::move(within.moved[m])});
        }
        if (!within.movedBlocks.empty())
            movedFrom.insert(s);
        if (within.movedBlocks.size() == script.file.blocks.size() && !script.file.stopsAt) {
            update.remove(script.script.name);
            continue;
        }
        update.addBytes(script.script.name, within.text);
        editedTexts[s] = std::move(within.text);
    }
    for (const std::size_t s : hiddenBack)
        update.remove(scripts.scripts[s].script.name);

    // New blocks: into the pack's one script when the game reads all of it
    // and it stays under the game's size limit, else into as few new
    // scripts as the limit allows.
    if (!newBlocks.empty()) {
        std::optional<std::size_t> own;
        std::size_t arenaCount = 0;
        for (std::size_t s = 0; s < scripts.scripts.size(); ++s) {
            if (scripts.scripts[s].kind == ScriptKind::Arena) {
                ++arenaCount;
                own = s;
            }
        }
        std::size_t next = 0;
        if (arenaCount == 1) {
            const ReadScript& script = scripts.scripts[*own];
            const auto edited = editedTexts.find(*own);
            if (script.readable() && !script.file.stopsAt && !movedFrom.contains(*own)) {
                std::string text = edited == editedTexts.end() ? std::string(script.file.bytes) : edited->second;
                text = withLineEnd(std::move(text));
                while (next < newBlocks.size() && text.size() + newBlocks[next].text.size() < kMaxArenaFileBytes)
                    text += newBlocks[next++].text;
                if (next > 0)
                    update.addBytes(script.script.name, std::move(text));
            }
        }
        writeNewScripts(newBlocks, next);
    }

    // Replacement pictures.
    for (std::size_t i = 0; i < loaded.maps.size(); ++i) {
        const std::string& picture = table.row(i).picture;
        if (picture.empty() || picture == loaded.maps[i].picture)
            continue;
        std::filesystem::path source = pathOfText(picture);
        if (source.is_relative())
            source = workFolder.root() / source;
        const std::string& name = lists.mapNames[i];
        const std::string entry = "levelshots/" + latin1FromUtf8(name) + ".jpg";
        const std::filesystem::path copy = workFolder.fileFor("levelshots/", name + ".jpg")
                                               .value_or(workFolder.levelShots()
                                                         / ("map" + std::to_string(i) + ".jpg"));
        if (FileOutcome ready = prepareReplacementPicture(source, copy); !ready) {
            result.copyFailures.push_back({i, picture, std::move(ready)});
            continue;
        }
        const std::string bare = asciiUpperCopy(latin1FromUtf8(name));
        for (const std::string& shot : lists.levelShotEntries) {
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
    if (blockTooLarge) {
        result.outcome = FileOutcome::failure(FileProblem::TooLarge, engine_reason::kBlockTooLarge);
        return result;
    }
    if (update.empty()) {
        result.outcome = FileOutcome::success(); // nothing differs from the archive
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
    const std::string rawName = latin1FromUtf8(loaded.lists.mapNames[map]);
    const PackScriptSet scripts = PackScriptSet::read(zip);
    const MapPlacement place = scripts.place(rawName);
    if (!place.details || place.hidden) {
        result.outcome = FileOutcome::success();
        return result;
    }

    ZipUpdate update(loaded.path, loaded.fingerprint);
    const ReadScript& detailsScript = scripts.scripts[place.details->script];
    const ArenaBlock& detailsBlock = scripts.block(*place.details);
    update.addBytes(hiddenEntryName(loaded.lists.mapNames[map]),
                    withLineEnd(std::string(detailsScript.file.bytes.substr(
                        detailsBlock.begin, detailsBlock.end - detailsBlock.begin))));
    for (const ReadScript& script : scripts.scripts) {
        if (script.kind == ScriptKind::Hidden || !script.readable())
            continue;
        std::vector<std::size_t> blocks;
        for (std::size_t b = 0; b < script.file.blocks.size(); ++b) {
            if (script.file.blocks[b].names(rawName))
                blocks.push_back(b);
        }
        if (blocks.empty())
            continue;
        if (blocks.size() == script.file.blocks.size() && !script.file.stopsAt)
            update.remove(script.script.name);
        else
            update.addBytes(script.script.name, withoutBlocks(script.file, blocks));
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
