#include "archive/ArchiveSaver.h"

#include "files/DiskFile.h"
#include "archive/EngineMessages.h"
#include "archive/zip/EntryName.h"
#include "archive/PackScriptSet.h"
#include "archive/PackScripts.h"
#include "archive/ReplacementPicture.h"
#include "archive/ScriptEntries.h"
#include "archive/ScriptWriting.h"
#include "model/ArenaScript.h"
#include "model/ArenaScriptWriter.h"
#include "files/CleanPath.h"
#include "files/Text.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_set>

namespace korvelin {

namespace {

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


// A block that goes into the pack's scripts anew, and the map it is named after.
struct NewBlock {
    std::string mapName; // UTF-8
    std::string text;
};

// One save of a loaded pack, step by step: what each map's row changes in
// the scripts, the arenas file's blocks moved out, edited scripts kept
// under the game's size limit, new blocks placed, pictures replaced.
class PackSave {
public:
    PackSave(const LoadedArchive& loaded, const MapTable& table, const ZipArchive& zip)
        : m_loaded(loaded), m_table(table), m_scripts(PackScriptSet::read(zip)), m_names(zip.entries()),
          m_update(loaded.path, loaded.fingerprint)
    {
    }

    void planScriptChanges(const SaveOptions& options)
    {
        for (std::size_t i = 0; i < m_loaded.maps.size(); ++i)
            planMap(i, options);
        moveArenasFileBlocks();
        writeEditedScripts();
        for (const std::size_t s : m_hiddenBack)
            m_update.remove(m_scripts.scripts[s].script.name);
        placeNewBlocks();
    }

    void replacePictures(const WorkFolder& workFolder, std::vector<PictureCopyFailure>& failures);

    bool blockTooLarge() const { return m_blockTooLarge; }
    ZipUpdate& update() { return m_update; }

private:
    void planMap(std::size_t i, const SaveOptions& options);
    void editArenaBlockInstead(const MapPlacement& place, const MapRow& row);
    void moveArenasFileBlocks();
    void writeEditedScripts();
    void placeNewBlocks();
    std::size_t fillOnlyScript();
    void writeNewScripts(const std::vector<NewBlock>& blocks, std::size_t next);
    void addEdits(std::size_t script, const std::vector<TextEdit>& changes)
    {
        auto& list = m_edits[script];
        list.insert(list.end(), changes.begin(), changes.end());
    }

    const LoadedArchive& m_loaded;
    const MapTable& m_table;
    const PackScriptSet m_scripts;
    EntryNamesInUse m_names;
    ZipUpdate m_update;
    std::map<std::size_t, std::vector<TextEdit>> m_edits; // per script
    std::vector<NewBlock> m_newBlocks;
    std::vector<std::size_t> m_hiddenBack;              // scripts of kept blocks that move back
    std::unordered_set<std::size_t> m_stayInArenasFile; // its blocks that do not move, by index
    std::map<std::size_t, std::string> m_editedTexts;   // per script, as written
    std::unordered_set<std::size_t> m_movedFrom;        // scripts whose edited blocks left them
    bool m_blockTooLarge = false;
};

// What the row of map `i` changes: its block edited where the game reads it,
// a hidden block brought back, or a new block when it has none.
void PackSave::planMap(std::size_t i, const SaveOptions& options)
{
    const std::string& name = m_loaded.lists.mapNames[i];
    const MapRow& row = m_table.row(i);
    const MapRow& asRead = m_loaded.maps[i].asRead;
    const MapPlacement place = m_scripts.place(latin1FromUtf8(name));
    if (!place.details) {
        if (std::find(options.noNewBlock.begin(), options.noNewBlock.end(), i) == options.noNewBlock.end())
            m_newBlocks.push_back({name, writeArenaBlock(name, row)});
        return;
    }
    const ReadScript& script = m_scripts.scripts[place.details->script];
    const ArenaBlock& block = m_scripts.block(*place.details);
    const std::vector<TextEdit> blockChanges = blockEdits(script.file, block, asRead, row);
    if (script.kind == ScriptKind::Hidden) {
        const bool asked = std::find(options.unhide.begin(), options.unhide.end(), i) != options.unhide.end();
        if (!asked && scriptValuesOf(row) == scriptValuesOf(asRead))
            return; // stays hidden, its block kept as it is
        m_newBlocks.push_back({name, withLineEnd(editedBlockText(script.file, block, blockChanges))});
        m_hiddenBack.push_back(place.details->script);
    } else if (script.kind != ScriptKind::Arena && place.firstInArena) {
        editArenaBlockInstead(place, row);
    } else {
        // In an .arena entry, or in the arenas file only: edited where it
        // stands (the arenas file's blocks then move with the file's others).
        addEdits(place.details->script, blockChanges);
    }
}

// Once the arenas file goes, the game uses the map's first block in an
// .arena entry: that one is made to say what the table says.
void PackSave::editArenaBlockInstead(const MapPlacement& place, const MapRow& row)
{
    const ReadScript& arena = m_scripts.scripts[place.firstInArena->script];
    const ArenaBlock& arenaBlock = m_scripts.block(*place.firstInArena);
    MapRow arenaRead;
    readBlockDetails(arenaRead, arenaBlock);
    addEdits(place.firstInArena->script, blockEdits(arena.file, arenaBlock, arenaRead, row));
    m_stayInArenasFile.insert(place.details->block);
}

// Blocks into new scripts, as few as the game's size limit allows, each
// named after its first map.
void PackSave::writeNewScripts(const std::vector<NewBlock>& blocks, std::size_t next)
{
    const auto textOf = [](const NewBlock& block) -> const std::string& { return block.text; };
    for (const auto& [begin, end] : groupUnderLimit(blocks, next, textOf)) {
        std::string text;
        for (std::size_t b = begin; b < end; ++b)
            text += blocks[b].text;
        if (text.size() >= kMaxArenaFileBytes)
            m_blockTooLarge = true; // the game would drop it, whatever script holds it
        m_update.addBytes(m_names.takeScriptName(blocks[begin].mapName), std::move(text));
    }
}

// The arenas file's blocks that name maps of this pack move into new
// scripts of the pack; the file goes, so the game reads its own list
// again. The pack's other scripts keep their bytes.
void PackSave::moveArenasFileBlocks()
{
    const std::optional<std::size_t> arenasFile = m_scripts.arenasFile();
    if (!arenasFile || !m_scripts.scripts[*arenasFile].readable())
        return;
    const ReadScript& script = m_scripts.scripts[*arenasFile];
    const std::vector<TextEdit>& fileEdits = m_edits[*arenasFile];
    const std::vector<std::string>& mapNames = m_loaded.lists.mapNames;
    std::vector<NewBlock> moved;
    bool namesOtherMaps = false; // or holds blocks that do not move
    for (std::size_t b = 0; b < script.file.blocks.size(); ++b) {
        const ArenaBlock& block = script.file.blocks[b];
        if (m_stayInArenasFile.contains(b)) {
            namesOtherMaps = true; // kept with the whole file below
            continue;              // the map keeps its block in an .arena entry
        }
        const auto map = std::find_if(mapNames.begin(), mapNames.end(), [&](const std::string& name) {
            return block.names(latin1FromUtf8(name));
        });
        if (map == mapNames.end()) {
            namesOtherMaps = true;
            continue;
        }
        moved.push_back({*map, withLineEnd(editedBlockText(script.file, block, fileEdits))});
    }
    writeNewScripts(moved, 0);
    if (namesOtherMaps)
        m_update.addBytes(m_names.takeKeptArenasFileName(), std::string(script.file.bytes));
    m_update.remove(script.script.name);
    m_edits.erase(*arenasFile);
}

// Edited blocks in place; a script the edits would push over the game's
// size limit lets its edited blocks go to another script instead.
void PackSave::writeEditedScripts()
{
    for (const auto& [s, list] : m_edits) {
        if (list.empty())
            continue;
        const ReadScript& script = m_scripts.scripts[s];
        ScriptWithinLimit within = editWithinLimit(script.file, list);
        for (std::size_t m = 0; m < within.moved.size(); ++m) {
            const auto map = script.file.blocks[within.movedBlocks[m]].mapName();
            m_newBlocks.push_back({utf8FromLatin1(map.value_or("arenas")), std::move(within.moved[m])});
        }
        if (!within.movedBlocks.empty())
            m_movedFrom.insert(s);
        if (within.movedBlocks.size() == script.file.blocks.size() && !script.file.stopsAt) {
            m_update.remove(script.script.name);
            continue;
        }
        m_update.addBytes(script.script.name, within.text);
        m_editedTexts[s] = std::move(within.text);
    }
}

// New blocks: into the pack's one script when the game reads all of it and
// it stays under the game's size limit, else into as few new scripts as the
// limit allows.
void PackSave::placeNewBlocks()
{
    if (m_newBlocks.empty())
        return;
    writeNewScripts(m_newBlocks, fillOnlyScript());
}

// Appends new blocks to the pack's one .arena script while they fit;
// returns how many went there.
std::size_t PackSave::fillOnlyScript()
{
    std::optional<std::size_t> own;
    std::size_t arenaCount = 0;
    for (std::size_t s = 0; s < m_scripts.scripts.size(); ++s) {
        if (m_scripts.scripts[s].kind == ScriptKind::Arena) {
            ++arenaCount;
            own = s;
        }
    }
    if (arenaCount != 1)
        return 0;
    const ReadScript& script = m_scripts.scripts[*own];
    if (!script.readable() || script.file.stopsAt || m_movedFrom.contains(*own))
        return 0;
    const auto edited = m_editedTexts.find(*own);
    std::string text = withLineEnd(edited == m_editedTexts.end() ? std::string(script.file.bytes) : edited->second);
    const std::size_t next =
        fitUnderLimit(text.size(), m_newBlocks, 0, [](const NewBlock& block) -> const std::string& { return block.text; });
    for (std::size_t b = 0; b < next; ++b)
        text += m_newBlocks[b].text;
    if (next > 0)
        m_update.addBytes(script.script.name, std::move(text));
    return next;
}

// Replacement pictures: each copied to the work folder as the game reads it
// and added under levelshots/, other shots of the same map taken out.
void PackSave::replacePictures(const WorkFolder& workFolder, std::vector<PictureCopyFailure>& failures)
{
    const EntryLists& lists = m_loaded.lists;
    for (std::size_t i = 0; i < m_loaded.maps.size(); ++i) {
        const std::string& picture = m_table.row(i).picture;
        if (picture.empty() || picture == m_loaded.maps[i].picture)
            continue;
        std::filesystem::path source = pathOfUtf8(picture);
        if (source.is_relative())
            source = workFolder.root() / source;
        const std::string& name = lists.mapNames[i];
        const std::string entry = "levelshots/" + latin1FromUtf8(name) + ".jpg";
        const std::filesystem::path copy = workFolder.fileFor("levelshots/", name + ".jpg")
                                               .value_or(workFolder.levelShots()
                                                         / ("map" + std::to_string(i) + ".jpg"));
        if (FileOutcome ready = prepareReplacementPicture(source, copy); !ready) {
            failures.push_back({i, picture, std::move(ready)});
            continue;
        }
        const std::string bare = asciiUpperCopy(latin1FromUtf8(name));
        for (const std::string& shot : lists.levelShotEntries) {
            if (asciiUpperCopy(bareNameOfFileName(splitEntryName(shot).fileName)) == bare
                && !sameEntryPath(shot, entry))
                m_update.remove(shot);
        }
        m_update.addFile(entry, copy);
    }
}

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
    PackSave save(loaded, table, zip);
    save.planScriptChanges(options);
    save.replacePictures(workFolder, result.copyFailures);
    if (options.stopOnCopyError && !result.copyFailures.empty()) {
        result.outcome = FileOutcome::failure(FileProblem::Failed,
                                              "a replacement picture could not be copied");
        return result;
    }
    if (save.blockTooLarge()) {
        result.outcome = FileOutcome::failure(FileProblem::TooLarge, engine_reason::kBlockTooLarge);
        return result;
    }
    if (save.update().empty()) {
        result.outcome = FileOutcome::success(); // nothing differs from the archive
        return result;
    }

    zip.close(); // a handle of our own would count as the archive being in use
    result.outcome = save.update().commit();
    if (result.outcome)
        refresh(loaded, save.update());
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
