/*
 * Reads a pack's arena scripts in the game's order (arenas file, listed .arena entries, then
 * Korvelin's hidden entries) and parses each one that fits. It then indexes the blocks the game
 * keeps by upper-cased map name. read() gathers the entries through packScriptsOf and readOne, and
 * fromScripts applies the game's arena count and builds the index that place() consults.
 */
#include "archive/PackScriptSet.h"

#include "archive/ScriptEntries.h"
#include "files/Text.h"

namespace korvelin {

namespace {

ReadScript readOne(const EntrySource& zip, const PackScript& script, ScriptKind kind)
{
    ReadScript read;
    read.script = script;
    read.kind = kind;
    const ZipEntry& entry = zip.entries().at(script.index);
    // The game refuses a script of 8192 bytes or more without reading it;
    // Korvelin's own kept blocks may be larger.
    read.tooLarge = kind != ScriptKind::Hidden && entry.size >= kMaxArenaFileBytes;
    if (read.tooLarge)
        return read;
    // The bytes live on the heap so that the views parseArenaFile leaves in read.file stay valid
    // when the ReadScript is moved into the vector.
    auto bytes = std::make_unique<std::string>();
    // A failed read keeps its outcome and leaves bytes null, so readable() is false and the script
    // counts no blocks.
    if (FileOutcome done = zip.read(entry, kScriptEntryLimit, *bytes); !done) {
        read.readOutcome = std::move(done);
        return read;
    }
    // A declared size can lie; the game measures what it reads.
    if (kind != ScriptKind::Hidden && bytes->size() >= kMaxArenaFileBytes) {
        read.tooLarge = true;
        return read;
    }
    read.bytes = std::move(bytes);
    read.file = parseArenaFile(*read.bytes);
    return read;
}

} // namespace

PackScriptSet PackScriptSet::read(const ZipArchive& zip)
{
    return read(ZipEntrySource(zip));
}

PackScriptSet PackScriptSet::read(const EntrySource& zip)
{
    const PackScriptList list = packScriptsOf(zip.entries());
    std::vector<ReadScript> scripts;
    if (list.arenasFile)
        scripts.push_back(readOne(zip, *list.arenasFile, ScriptKind::ArenasFile));
    for (const PackScript& script : list.arenas)
        scripts.push_back(readOne(zip, script, ScriptKind::Arena));
    for (const PackScript& script : list.hidden)
        scripts.push_back(readOne(zip, script, ScriptKind::Hidden));
    return fromScripts(std::move(scripts), list.listed);
}

PackScriptSet PackScriptSet::fromScripts(std::vector<ReadScript> scripts, std::vector<std::string> listedNames)
{
    PackScriptSet set;
    set.scripts = std::move(scripts);
    set.listedNames = std::move(listedNames);

    // MAX_ARENAS over everything the game reads (G_LoadArenasFromFile).
    std::size_t counted = 0;
    for (ReadScript& script : set.scripts) {
        // Hidden and unreadable scripts never use up the game's count, but a readable hidden
        // script keeps all its blocks so that place() can still find them.
        if (script.kind == ScriptKind::Hidden || !script.readable()) {
            script.countedBlocks = script.readable() ? script.file.blocks.size() : 0;
            continue;
        }
        // counted never passes kMaxArenaBlocks, so the subtraction cannot wrap: with room for 3
        // left, a script of 5 blocks counts 3 and every later script counts 0.
        script.countedBlocks = std::min(script.file.blocks.size(), kMaxArenaBlocks - counted);
        counted += script.countedBlocks;
    }
    // Going script by script, then block by block, keeps each map's list in the game's order,
    // which place() relies on when it takes the first.
    for (std::size_t s = 0; s < set.scripts.size(); ++s) {
        const ReadScript& script = set.scripts[s];
        for (std::size_t b = 0; b < script.countedBlocks; ++b) {
            if (const auto map = script.file.blocks[b].mapName())
                set.m_blocksByMap[asciiUpperCopy(*map)].push_back(BlockPlace{s, b});
        }
    }
    return set;
}

MapPlacement PackScriptSet::place(std::string_view rawMapName) const
{
    MapPlacement placement;
    const auto found = m_blocksByMap.find(asciiUpperCopy(rawMapName));
    if (found == m_blocksByMap.end())
        return placement;
    std::optional<BlockPlace> keptBlock;
    for (const BlockPlace& at : found->second) {
        const ReadScript& script = scripts[at.script];
        // A hidden block is only a fallback: it gives the details only when no block the game
        // reads names the map.
        if (script.kind == ScriptKind::Hidden) {
            if (!keptBlock)
                keptBlock = at;
            continue;
        }
        ++placement.blocksNaming;
        if (!placement.details)
            placement.details = at;
        if (script.kind == ScriptKind::ArenasFile) {
            placement.inArenasFile = true;
        } else {
            placement.visible = true;
            if (!placement.firstInArena)
                placement.firstInArena = at;
        }
    }
    if (!placement.details && keptBlock) {
        placement.details = keptBlock;
        placement.hidden = true;
    }
    return placement;
}

std::optional<std::size_t> PackScriptSet::arenasFile() const
{
    // Only read() puts the arenas file first, so scripts handed to fromScripts must keep that
    // order for this to hold.
    if (!scripts.empty() && scripts.front().kind == ScriptKind::ArenasFile)
        return 0;
    return std::nullopt;
}

} // namespace korvelin
