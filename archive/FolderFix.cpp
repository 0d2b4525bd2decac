#include "archive/FolderFix.h"

#include "archive/BspMapName.h"
#include "archive/EngineMessages.h"
#include "archive/GameBots.h"
#include "archive/NewMapBlock.h"
#include "archive/PackScripts.h"
#include "archive/ScriptEntries.h"
#include "archive/ScriptListRoom.h"
#include "archive/ScriptWriting.h"
#include "archive/zip/ZipArchive.h"
#include "model/ArenaScript.h"
#include "model/ArenaScriptWriter.h"
#include "model/MapTable.h"
#include "model/ScriptText.h"
#include "files/Text.h"
#include "model/NameKeys.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace korvelin {

namespace {

enum class FixScriptKind {
    ArenasFile,
    Arena,
    Kept, // a copy an earlier fix kept: read by nobody but fix
};

// A script of a player's pack, the too-large ones too: its bytes and blocks
// are the doctor's reading's own where it kept them, never a second copy;
// only what the doctor does not keep (too large, a kept arenas file) is
// read again.
struct FixScript {
    FixScriptKind kind = FixScriptKind::Arena;
    std::string name;
    bool listed = false;   // the game lists it (no earlier pack lists its name)
    bool tooLarge = false; // the game ignores it whole
    const std::string* bytes = nullptr;    // what the plan starts from
    const ArenaFile* file = nullptr;
    const std::string* original = nullptr; // what the pack holds
    struct ReadAgain {
        std::string bytes;
        ArenaFile file; // views into bytes
    };
    std::unique_ptr<ReadAgain> readAgain;
    std::vector<std::size_t> dropBlocks;

    // Blocks the game reads from it where the plan begins.
    bool read() const { return kind == FixScriptKind::Arena && listed && !tooLarge; }
};

struct NewBlock {
    std::string mapName; // raw
    std::string text;    // empty until the map's own name is known
    // The other pack whose arenas file gives the block: it must keep that
    // file until this pack holds the block.
    std::optional<std::size_t> fromPack;
};

// A too-large script cut into scripts the game reads.
struct Split {
    std::size_t script = 0;               // index into FixPack::scripts
    std::optional<std::string> stays;     // its own name's new bytes; none: unchanged
    std::vector<std::string> pieces;      // new scripts, in order
    std::vector<std::string> names;       // their entry names
    std::vector<std::string> movedMaps;   // raw names of the maps the pieces bring back
};

// New scripts for new blocks that the pack's one script cannot take.
struct NewScript {
    std::string name;
    std::string text;
    std::vector<std::string> maps;
    bool refused = false;
};

struct FixPack {
    std::size_t pack = 0;
    FileOutcome outcome;
    std::vector<FixScript> scripts;
    std::vector<NewBlock> newBlocks;
    std::vector<Split> splits;
    std::vector<NewScript> newScripts;
};

FixPack readFixPack(const FolderReading& reading, std::size_t p,
                    const std::unordered_set<std::string>& listedHere)
{
    FixPack fix;
    fix.pack = p;
    const DoctorPack& pack = reading.packs[p];
    ZipArchive zip;
    fix.outcome = zip.open(pack.place.path);
    if (fix.outcome && !(zip.fingerprint() == pack.fingerprint))
        fix.outcome = FileOutcome::failure(FileProblem::ChangedOnDisk, "the pack changed since it was read");
    if (!fix.outcome)
        return fix;
    const auto readOne = [&](FixScript& script, const ZipEntry& entry) {
        Result<std::string> bytes = readScriptEntry(zip, entry);
        if (!bytes) {
            fix.outcome = bytes.whyNot();
            return false;
        }
        script.readAgain = std::make_unique<FixScript::ReadAgain>();
        script.readAgain->bytes = std::move(*bytes);
        script.readAgain->file = parseArenaFile(script.readAgain->bytes);
        script.bytes = &script.readAgain->bytes;
        script.file = &script.readAgain->file;
        script.original = script.bytes;
        script.tooLarge = script.kind != FixScriptKind::Kept && script.bytes->size() >= kMaxArenaFileBytes;
        return true;
    };
    for (const ReadScript& read : pack.scripts.scripts) {
        if (read.kind == ScriptKind::Hidden)
            continue;
        FixScript script;
        script.kind = read.kind == ScriptKind::ArenasFile ? FixScriptKind::ArenasFile : FixScriptKind::Arena;
        script.name = read.script.name;
        script.listed = listedHere.contains(read.script.name);
        if (read.readable()) {
            script.bytes = read.bytes.get();
            script.file = &read.file;
            script.original = script.bytes;
            script.tooLarge = read.tooLarge;
        } else if (!read.tooLarge) {
            fix.outcome = read.readOutcome; // what reading it again would say
            return fix;
        } else if (!readOne(script, zip.entries().at(read.script.index))) {
            return fix;
        }
        fix.scripts.push_back(std::move(script));
    }
    for (const ZipEntry& entry : zip.entries()) {
        if (entry.isFolder() || !isKeptArenasFile(entry.name))
            continue;
        FixScript script;
        script.kind = FixScriptKind::Kept;
        script.name = entry.name;
        if (!readOne(script, entry))
            return fix;
        fix.scripts.push_back(std::move(script));
    }
    return fix;
}

// The entry names of every pack of the folder the game looks up by name: a
// new script's name is new to the folder, since the game lists each
// ".arena" name once across it.
EntryNamesInUse folderEntryNames(const FolderReading& reading)
{
    EntryNamesInUse names;
    for (const DoctorPack& pack : reading.packs) {
        for (const std::string& key : pack.lookupNames)
            names.add(key);
    }
    return names;
}

// Texts packed in order into as few scripts under the game's limit as they
// allow (each text is under it).
std::vector<std::string> packUnderLimit(const std::vector<std::string>& texts)
{
    std::vector<std::string> pieces;
    for (const auto& [begin, end] : groupUnderLimit(texts, 0, [](const std::string& text) -> const std::string& { return text; })) {
        std::string piece;
        for (std::size_t t = begin; t < end; ++t)
            piece += texts[t];
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

class FixPlanner {
public:
    explicit FixPlanner(const FolderReading& reading)
        : m_reading(reading), m_bots(gameBotChoices(reading)), m_names(folderEntryNames(reading)) {}

    FolderFixPlan plan()
    {
        readPacks();
        giveTypes();
        coverWhatTheGameReads();
        planSplits();
        giveNewBlocks();
        for (FixPack& fix : m_fixes)
            placeNewBlocks(fix);
        refuseWhatCrowdsTheLists();
        for (FixPack& fix : m_fixes) {
            if (PackFix change = changesOf(fix); !change.changes.empty())
                m_plan.packs.push_back(std::move(change));
        }
        orderCommits();
        return std::move(m_plan);
    }

private:
    bool player(std::size_t p) const
    {
        return m_reading.packs[p].readable() && !m_reading.packs[p].place.context();
    }

    void readPacks()
    {
        const auto& packs = m_reading.packs;
        std::vector<std::unordered_set<std::string>> listedNames(packs.size());
        for (const ListedScript& listed : m_reading.listed)
            listedNames[listed.pack].insert(packs[listed.pack].scripts.scripts[listed.script].script.name);
        m_fixOf.assign(packs.size(), std::nullopt);
        for (std::size_t p = 0; p < packs.size(); ++p) {
            if (!player(p))
                continue;
            FixPack fix = readFixPack(m_reading, p, listedNames[p]);
            if (!fix.outcome) {
                m_plan.unreadable.emplace_back(p, fix.outcome);
                continue;
            }
            m_fixOf[p] = m_fixes.size();
            m_fixes.push_back(std::move(fix));
        }
    }

    // The blocks the game reads for their maps that have no type get free
    // for all where they stand, when their script stays under the game's
    // limit with it (a block that would take it over stays as it is).
    void giveTypes()
    {
        std::unordered_set<std::string> seen;
        std::set<std::tuple<std::size_t, std::size_t, std::size_t>> untyped; // pack, script, block
        for (const auto& [key, place] : m_reading.blocks) {
            const ReadScript& script = m_reading.packs[place.pack].scripts.scripts[place.script];
            if (seen.insert(key).second && lacksType(script.file.blocks[place.block]))
                untyped.emplace(place.pack, place.script, place.block);
        }
        for (const ListedScript& listed : m_reading.listed) {
            if (!m_fixOf[listed.pack])
                continue;
            const std::string& name = m_reading.packs[listed.pack].scripts.scripts[listed.script].script.name;
            for (FixScript& script : m_fixes[*m_fixOf[listed.pack]].scripts) {
                if (script.kind != FixScriptKind::Arena || script.name != name || !script.read())
                    continue;
                std::vector<TextEdit> edits;
                for (std::size_t b = 0; b < script.file->blocks.size(); ++b) {
                    if (!untyped.contains({listed.pack, listed.script, b}))
                        continue;
                    for (TextEdit& edit : freeForAllEdits(*script.file, script.file->blocks[b]))
                        edits.push_back(std::move(edit));
                }
                if (edits.empty())
                    continue;
                std::string text = applyEdits(*script.bytes, std::move(edits));
                if (text.size() >= kMaxArenaFileBytes)
                    continue;
                script.readAgain = std::make_unique<FixScript::ReadAgain>();
                script.readAgain->bytes = std::move(text);
                script.readAgain->file = parseArenaFile(script.readAgain->bytes);
                script.bytes = &script.readAgain->bytes;
                script.file = &script.readAgain->file;
            }
        }
    }

    // What stays read: the game's own arenas file once the player's go, the
    // blocks of the listed scripts the game reads, the game's own first;
    // of a map's blocks in the player's read scripts, the first stays.
    void coverWhatTheGameReads()
    {
        const auto& packs = m_reading.packs;
        const auto coverAll = [&](const ReadScript& script) {
            if (!script.readable())
                return;
            for (const ArenaBlock& block : script.file.blocks) {
                if (const auto map = block.mapName())
                    m_covered.insert(mapMatchKey(*map));
            }
        };
        for (std::size_t p = 0; p < packs.size(); ++p) {
            const auto file = packs[p].scripts.arenasFile();
            if (!file || player(p))
                continue;
            coverAll(packs[p].scripts.scripts[*file]);
            break;
        }
        for (const ListedScript& listed : m_reading.listed) {
            if (!m_fixOf[listed.pack])
                coverAll(packs[listed.pack].scripts.scripts[listed.script]);
        }
        forEachListed([&](FixScript& script) {
            if (!script.read())
                return;
            for (std::size_t b = 0; b < script.file->blocks.size(); ++b) {
                const auto map = script.file->blocks[b].mapName();
                if (map && !m_covered.insert(mapMatchKey(*map)).second)
                    script.dropBlocks.push_back(b);
            }
        });
    }

    // Calls `visit` for each script of the player's packs the game lists,
    // in the game's order.
    template <typename Visit>
    void forEachListed(Visit visit)
    {
        for (const ListedScript& listed : m_reading.listed) {
            if (!m_fixOf[listed.pack])
                continue;
            const std::string& name = m_reading.packs[listed.pack].scripts.scripts[listed.script].script.name;
            for (FixScript& script : m_fixes[*m_fixOf[listed.pack]].scripts) {
                if (script.kind == FixScriptKind::Arena && script.name == name)
                    visit(script);
            }
        }
    }

    // The too-large scripts the game lists, cut into scripts it reads. Only
    // the blocks naming maps nothing read names move; a block that alone
    // reaches the limit stays, reported.
    void planSplits()
    {
        for (FixPack& fix : m_fixes) {
            for (std::size_t s = 0; s < fix.scripts.size(); ++s) {
                FixScript& script = fix.scripts[s];
                if (script.kind == FixScriptKind::Arena && script.listed && script.tooLarge)
                    planSplit(fix, s);
            }
        }
    }

    void planSplit(FixPack& fix, std::size_t s)
    {
        FixScript& script = fix.scripts[s];
        for (std::size_t b = 0; b < script.file->blocks.size(); ++b) {
            const auto map = script.file->blocks[b].mapName();
            if (map && !m_covered.insert(mapMatchKey(*map)).second)
                script.dropBlocks.push_back(b);
        }
        const std::string text = script.dropBlocks.empty() ? *script.bytes
                                                           : withoutBlocks(*script.file, script.dropBlocks);
        const ArenaFile file = parseArenaFile(text);
        // Each block with the text after it up to the next block; where that
        // reaches the limit, the block alone.
        std::vector<std::string> units;
        std::vector<std::size_t> moved;
        std::vector<std::string> tooLargeMaps;
        for (std::size_t b = 0; b < file.blocks.size(); ++b) {
            const std::size_t begin = b == 0 ? 0 : file.blocks[b].begin;
            const std::size_t end = b + 1 < file.blocks.size() ? file.blocks[b + 1].begin : text.size();
            std::string unit = withLineEnd(text.substr(begin, end - begin));
            if (unit.size() >= kMaxArenaFileBytes)
                unit = blockText(file, file.blocks[b]);
            if (unit.size() >= kMaxArenaFileBytes) {
                tooLargeMaps.push_back(file.blocks[b].mapName().value_or(""));
                continue;
            }
            units.push_back(std::move(unit));
            moved.push_back(b);
        }
        if (!tooLargeMaps.empty())
            m_plan.refused.push_back({fix.pack, FixRefusalKind::BlockTooLarge, script.name, tooLargeMaps});
        if (units.empty()) {
            // Every block it held is read elsewhere: it goes. Nothing of it
            // can be read anywhere, or it holds no block: it stays as it is.
            const bool duplicate = !script.file->blocks.empty() && tooLargeMaps.empty() && !script.file->stopsAt;
            if (duplicate)
                fix.splits.push_back({s, std::string(), {}, {}, {}});
            return;
        }

        Split split;
        split.script = s;
        for (const std::size_t b : moved)
            split.movedMaps.push_back(file.blocks[b].mapName().value_or(""));
        std::vector<std::string> pieces = packUnderLimit(units);
        if (tooLargeMaps.empty()) {
            split.stays = std::move(pieces.front());
            pieces.erase(pieces.begin());
        } else {
            split.stays = withoutBlocks(file, moved); // what cannot move stays where it was
        }
        for (std::string& piece : pieces) {
            const ArenaFile pieceFile = parseArenaFile(piece);
            const std::string first = pieceFile.blocks.empty() ? std::string("arenas")
                                                               : pieceFile.blocks.front().mapName().value_or("arenas");
            split.names.push_back(m_names.takeScriptName(utf8FromLatin1(first)));
            split.pieces.push_back(std::move(piece));
        }
        fix.splits.push_back(std::move(split));
    }

    // The blocks the player's packs hold where the game does not read them:
    // a pack's own first (its arenas file, a script another pack's of the
    // same name hides, what an earlier fix kept), then the arenas files of
    // the player's other packs, then what earlier fixes kept in them.
    std::optional<NewBlock> unreadBlock(const FixPack& fix, const std::string& map) const
    {
        const std::string key = mapMatchKey(map);
        const auto find = [&](const FixPack& in, auto&& wanted) -> std::optional<NewBlock> {
            for (const FixScript& script : in.scripts) {
                if (!wanted(script))
                    continue;
                for (const ArenaBlock& block : script.file->blocks) {
                    // A block too large for any script the game reads is no source.
                    if (block.mapName() && mapMatchKey(*block.mapName()) == key
                        && block.end - block.begin + kScriptLineEnd.size() < kMaxArenaFileBytes) {
                        NewBlock found{map, typedBlockText(*script.file, block), std::nullopt};
                        if (in.pack != fix.pack && script.kind == FixScriptKind::ArenasFile)
                            found.fromPack = in.pack;
                        return found;
                    }
                }
            }
            return std::nullopt;
        };
        const auto unread = [](const FixScript& s) {
            return s.kind == FixScriptKind::ArenasFile || (s.kind == FixScriptKind::Arena && !s.listed);
        };
        const auto kept = [](const FixScript& s) { return s.kind == FixScriptKind::Kept; };
        const auto arenasFile = [](const FixScript& s) { return s.kind == FixScriptKind::ArenasFile; };
        if (auto found = find(fix, unread))
            return found;
        if (auto found = find(fix, kept))
            return found;
        for (const FixPack& other : m_fixes) {
            if (auto found = find(other, arenasFile))
                return found;
        }
        for (const FixPack& other : m_fixes) {
            if (auto found = find(other, kept))
                return found;
        }
        return std::nullopt;
    }

    // A block for each map of a player's pack that nothing read names, but
    // for hidden maps and maps the game cannot name in a block.
    void giveNewBlocks()
    {
        const auto& packs = m_reading.packs;
        std::unordered_map<std::string, std::size_t> mapOwner;
        for (std::size_t p = 0; p < packs.size(); ++p) {
            for (const std::string& map : packs[p].maps)
                mapOwner.emplace(mapMatchKey(map), p);
        }
        for (FixPack& fix : m_fixes) {
            const DoctorPack& pack = packs[fix.pack];
            std::unordered_set<std::string> hidden;
            for (const std::string& map : pack.hiddenMaps)
                hidden.insert(mapMatchKey(map));
            std::vector<std::string> unnamed;
            for (const std::string& map : pack.maps) {
                const std::string key = mapMatchKey(map);
                if (mapOwner.at(key) != fix.pack || hidden.contains(key) || m_covered.contains(key)
                    || badMapName(map))
                    continue;
                m_covered.insert(key);
                if (auto found = unreadBlock(fix, map)) {
                    fix.newBlocks.push_back(std::move(*found));
                } else {
                    fix.newBlocks.push_back({map, std::string(), std::nullopt});
                    unnamed.push_back(map);
                }
            }
            if (unnamed.empty())
                continue;
            const auto named = inMapNames(pack, unnamed);
            for (NewBlock& block : fix.newBlocks) {
                if (!block.text.empty())
                    continue;
                const auto inMap = named.find(block.mapName);
                block.text = newMapBlockText(block.mapName, inMap == named.end() ? "" : inMap->second, m_bots);
            }
        }
    }

    // The pack's one listed script the game reads whole, which new blocks
    // may join; none when the pack lists several or none.
    FixScript* ownScript(FixPack& fix)
    {
        FixScript* own = nullptr;
        std::size_t listed = 0;
        for (FixScript& script : fix.scripts) {
            if (script.kind != FixScriptKind::Arena || !script.listed)
                continue;
            ++listed;
            own = &script;
        }
        if (listed != 1 || own->tooLarge || own->file->stopsAt
            || own->dropBlocks.size() == own->file->blocks.size())
            return nullptr;
        return own;
    }

    // New blocks that do not join the pack's one script go into new scripts.
    void placeNewBlocks(FixPack& fix)
    {
        const auto textOf = [](const NewBlock& block) -> const std::string& { return block.text; };
        std::size_t next = 0;
        if (FixScript* own = ownScript(fix)) {
            next = fitUnderLimit(withLineEnd(currentText(*own)).size(), fix.newBlocks, 0, textOf);
            m_joinOwn[fix.pack] = next;
        }
        for (const auto& [begin, end] : groupUnderLimit(fix.newBlocks, next, textOf)) {
            NewScript script;
            script.name = m_names.takeScriptName(utf8FromLatin1(fix.newBlocks[begin].mapName));
            for (std::size_t b = begin; b < end; ++b) {
                script.text += fix.newBlocks[b].text;
                script.maps.push_back(fix.newBlocks[b].mapName);
            }
            fix.newScripts.push_back(std::move(script));
        }
    }

    static std::string currentText(const FixScript& script)
    {
        return script.dropBlocks.empty() ? *script.bytes : withoutBlocks(*script.file, script.dropBlocks);
    }

    // The entries (lookup keys) a pack's plan removes.
    std::unordered_set<std::string> removedBy(const FixPack& fix) const
    {
        std::unordered_set<std::string> removed;
        for (const FixScript& script : fix.scripts) {
            if (script.kind == FixScriptKind::ArenasFile || emptied(fix, script))
                removed.insert(entryLookupKey(script.name));
        }
        for (const Split& split : fix.splits) {
            if (split.stays && split.stays->empty() && m_reading.packs[fix.pack].entryCount > 1)
                removed.insert(entryLookupKey(fix.scripts[split.script].name));
        }
        return removed;
    }

    // A read script whose every block is read elsewhere goes, but a pack of
    // nothing else keeps it emptied: an archive cannot be left without entries.
    bool emptied(const FixPack& fix, const FixScript& script) const
    {
        return script.read() && !script.dropBlocks.empty() && script.dropBlocks.size() == script.file->blocks.size()
            && !script.file->stopsAt && m_reading.packs[fix.pack].entryCount > 1;
    }

    // New script names that would push a script out of a list it stood in
    // are not written, in the game's order of packs: a split goes whole or
    // not at all, new blocks' scripts one by one. What is left out is
    // reported.
    void refuseWhatCrowdsTheLists()
    {
        const ScriptListRoom room(m_reading);
        std::vector<std::unordered_set<std::string>> removed(m_reading.packs.size());
        for (const FixPack& fix : m_fixes)
            removed[fix.pack] = removedBy(fix);
        // Cheap first look: when every name fits, nothing can be pushed out.
        if (room.nothingPushedOut(removed, addedNames()))
            return;
        // Take back everything that adds names, then each part in order.
        std::vector<std::vector<Split>> allSplits;
        for (FixPack& fix : m_fixes) {
            allSplits.push_back(std::move(fix.splits));
            fix.splits.clear();
            for (NewScript& script : fix.newScripts)
                script.refused = true;
        }
        for (std::size_t f = 0; f < m_fixes.size(); ++f) {
            FixPack& fix = m_fixes[f];
            for (Split& split : allSplits[f]) {
                fix.splits.push_back(std::move(split));
                if (fix.splits.back().names.empty() || room.nothingPushedOut(removed, addedNames()))
                    continue;
                Split& back = fix.splits.back();
                for (const std::string& name : back.names)
                    m_names.remove(name);
                m_plan.refused.push_back({fix.pack, FixRefusalKind::ListWouldOverflow,
                                          fix.scripts[back.script].name, back.movedMaps});
                fix.splits.pop_back();
            }
            for (NewScript& script : fix.newScripts) {
                script.refused = false;
                if (room.nothingPushedOut(removed, addedNames()))
                    continue;
                script.refused = true;
                m_names.remove(script.name);
                m_plan.refused.push_back({fix.pack, FixRefusalKind::ListWouldOverflow, std::string(), script.maps});
            }
        }
    }

    // Per pack of the reading, the new ".arena" entries the plan adds now,
    // in the order they are added.
    std::vector<std::vector<std::string>> addedNames() const
    {
        std::vector<std::vector<std::string>> added(m_reading.packs.size());
        for (const FixPack& fix : m_fixes) {
            for (const Split& split : fix.splits)
                added[fix.pack].insert(added[fix.pack].end(), split.names.begin(), split.names.end());
            for (const NewScript& script : fix.newScripts) {
                if (!script.refused)
                    added[fix.pack].push_back(script.name);
            }
        }
        return added;
    }

    PackFix changesOf(FixPack& fix)
    {
        PackFix change;
        change.pack = fix.pack;
        const DoctorPack& pack = m_reading.packs[fix.pack];
        EntryNamesInUse entries;
        for (const std::string& key : pack.lookupNames)
            entries.add(key);
        const auto write = [&](const FixScript& script, std::string text) {
            if (text != *script.original)
                change.changes.push_back({script.name, std::move(text)});
        };

        for (FixScript& script : fix.scripts) {
            if (script.kind == FixScriptKind::ArenasFile) {
                // Kept whole, out of the game's sight, unless every block it
                // holds moved into this pack.
                bool allMoved = !script.file->stopsAt;
                for (const ArenaBlock& block : script.file->blocks) {
                    const auto map = block.mapName();
                    const bool moved = map && std::any_of(fix.newBlocks.begin(), fix.newBlocks.end(),
                                                          [&](const NewBlock& n) { return mapMatchKey(n.mapName) == mapMatchKey(*map); });
                    allMoved = allMoved && moved;
                }
                if (!allMoved) {
                    change.changes.push_back({entries.takeKeptArenasFileName(), *script.bytes});
                }
                change.changes.push_back({script.name, std::nullopt});
                continue;
            }
            if (!script.read() || (script.dropBlocks.empty() && script.bytes == script.original))
                continue;
            if (emptied(fix, script))
                change.changes.push_back({script.name, std::nullopt});
            else
                write(script, withoutBlocks(*script.file, script.dropBlocks));
        }

        for (const Split& split : fix.splits) {
            const FixScript& script = fix.scripts[split.script];
            if (split.stays && split.stays->empty() && pack.entryCount > 1)
                change.changes.push_back({script.name, std::nullopt});
            else if (split.stays)
                write(script, *split.stays);
            for (std::size_t i = 0; i < split.pieces.size(); ++i)
                change.changes.push_back({split.names[i], split.pieces[i]});
        }

        if (const auto joined = m_joinOwn.find(fix.pack); joined != m_joinOwn.end() && joined->second > 0) {
            FixScript& own = *ownScript(fix);
            std::string text = withLineEnd(currentText(own));
            for (std::size_t i = 0; i < joined->second; ++i)
                text += fix.newBlocks[i].text;
            std::erase_if(change.changes, [&](const EntryChange& c) { return c.entry == own.name; });
            write(own, std::move(text));
        }
        for (const NewScript& script : fix.newScripts) {
            if (!script.refused)
                change.changes.push_back({script.name, script.text});
        }
        return change;
    }

    // The archive list's order of names, but a pack taking a block out of
    // another pack's arenas file before that pack: stopped in between, the
    // game still reads the block from one of them.
    void orderCommits()
    {
        const auto& packs = m_reading.packs;
        const auto byName = [&](std::size_t a, std::size_t b) {
            return compareNoCase(packs[m_plan.packs[a].pack].place.fileName,
                                 packs[m_plan.packs[b].pack].place.fileName) < 0;
        };
        std::vector<std::size_t> order(m_plan.packs.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), byName);

        std::unordered_map<std::size_t, std::size_t> planOf; // pack -> index into m_plan.packs
        std::vector<std::size_t> packOf;                      // the other way
        for (std::size_t i = 0; i < m_plan.packs.size(); ++i) {
            planOf[m_plan.packs[i].pack] = i;
            packOf.push_back(m_plan.packs[i].pack);
        }
        std::vector<std::set<std::size_t>> waitsFor(m_plan.packs.size()); // givers wait for takers
        for (const FixPack& fix : m_fixes) {
            const auto taker = planOf.find(fix.pack);
            if (taker == planOf.end())
                continue;
            for (const NewBlock& block : fix.newBlocks) {
                if (!block.fromPack)
                    continue;
                if (const auto giver = planOf.find(*block.fromPack); giver != planOf.end())
                    waitsFor[giver->second].insert(taker->second);
            }
        }
        std::vector<PackFix> ordered;
        std::vector<bool> done(m_plan.packs.size(), false);
        while (ordered.size() < m_plan.packs.size()) {
            std::optional<std::size_t> ready;
            for (const std::size_t i : order) {
                if (done[i])
                    continue;
                const bool free = std::all_of(waitsFor[i].begin(), waitsFor[i].end(),
                                              [&](std::size_t t) { return done[t]; });
                if (free) {
                    ready = i;
                    break;
                }
            }
            if (!ready) // packs giving each other blocks: the names decide
                ready = *std::find_if(order.begin(), order.end(), [&](std::size_t i) { return !done[i]; });
            done[*ready] = true;
            for (const std::size_t taker : waitsFor[*ready]) {
                if (done[taker])
                    m_plan.packs[*ready].givesTo.push_back(packOf[taker]);
            }
            ordered.push_back(std::move(m_plan.packs[*ready]));
        }
        m_plan.packs = std::move(ordered);
    }

    const FolderReading& m_reading;
    BotChoices m_bots; // the game's own, for new blocks
    FolderFixPlan m_plan;
    EntryNamesInUse m_names;
    std::vector<FixPack> m_fixes;
    std::vector<std::optional<std::size_t>> m_fixOf; // pack -> index into m_fixes
    std::unordered_set<std::string> m_covered;       // map keys with a block the game reads after the plan
    std::unordered_map<std::size_t, std::size_t> m_joinOwn; // pack -> new blocks joining its one script
};

} // namespace

FolderFixPlan planFolderFix(const FolderReading& reading)
{
    return FixPlanner(reading).plan();
}

std::vector<PackFixOutcome> applyFolderFix(const FolderReading& reading, const FolderFixPlan& plan,
                                           const DoctorProgress& progress, const CommitObserver& observe)
{
    std::vector<PackFixOutcome> outcomes;
    std::unordered_set<std::size_t> notWritten; // packs of the plan left as they were
    for (std::size_t i = 0; i < plan.packs.size(); ++i) {
        if (progress)
            progress(i, plan.packs.size());
        const PackFix& fix = plan.packs[i];
        const DoctorPack& pack = reading.packs[fix.pack];
        PackFixOutcome outcome;
        outcome.pack = fix.pack;
        const bool receiverLeft = std::any_of(fix.givesTo.begin(), fix.givesTo.end(),
                                              [&](std::size_t p) { return notWritten.contains(p); });
        if (pack.place.context()) {
            outcome.outcome = FileOutcome::failure(FileProblem::NoPermission,
                                                   "it is one of the game's own packs");
        } else if (pack.place.outsideFolder) {
            // A link out of the folder: its file may be another folder's,
            // or the install's.
            outcome.outcome = FileOutcome::failure(FileProblem::NoPermission, engine_reason::kOutsideFolder);
        } else if (receiverLeft) {
            // Its arenas file still gives a map the details that map's own
            // pack could not take: taking the file away now would lose them.
            outcome.outcome = FileOutcome::failure(FileProblem::Failed, engine_reason::kReceiverNotWritten);
        } else {
            // Checked against the pack as the doctor read it: one changed
            // since is refused, never overwritten.
            ZipUpdate update(pack.place.path, pack.fingerprint);
            update.observe(observe);
            for (const EntryChange& change : fix.changes) {
                if (change.bytes)
                    update.addBytes(change.entry, *change.bytes);
                else
                    update.remove(change.entry);
            }
            outcome.outcome = update.commit();
        }
        if (!outcome.outcome)
            notWritten.insert(fix.pack);
        outcomes.push_back(std::move(outcome));
    }
    if (progress)
        progress(plan.packs.size(), plan.packs.size());
    return outcomes;
}

} // namespace korvelin
