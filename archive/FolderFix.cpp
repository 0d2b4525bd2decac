#include "archive/FolderFix.h"

#include "archive/EngineMessages.h"
#include "archive/PackScripts.h"
#include "archive/ScriptEntries.h"
#include "archive/zip/ZipArchive.h"
#include "model/ArenaScript.h"
#include "model/ArenaScriptWriter.h"
#include "model/MapTable.h"
#include "model/Text.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace korvelin {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kKeptArenasFile = "korvelin/arenas";

std::string withLineEnd(std::string text)
{
    if (!text.empty() && text.back() != '\n')
        text.append(kLineEnd);
    return text;
}

std::string blockText(const ArenaFile& file, const ArenaBlock& block)
{
    return withLineEnd(std::string(file.bytes.substr(block.begin, block.end - block.begin)));
}

// A script of a player's pack as the doctor read it, the too-large ones
// too: its bytes and blocks are the reading's own, never a second copy.
struct FixScript {
    std::size_t index = 0; // into the pack's scripts.scripts
    ScriptKind kind = ScriptKind::Arena;
    std::string name;
    bool listed = false; // the game lists it (no earlier pack lists its name)
    const std::string* bytes = nullptr;
    const ArenaFile& file;
    std::vector<std::size_t> dropBlocks;
};

struct NewBlock {
    std::string mapName; // raw
    std::string text;
};

// A too-large script read again: the doctor keeps none of it.
struct ReadAgain {
    std::string bytes;
    ArenaFile file; // views into bytes
};

struct FixPack {
    std::vector<std::unique_ptr<ReadAgain>> readAgain;
    std::size_t pack = 0;
    FileOutcome outcome;
    std::vector<FixScript> scripts;
    std::vector<NewBlock> newBlocks;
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
    for (std::size_t s = 0; s < pack.scripts.scripts.size(); ++s) {
        const ReadScript& read = pack.scripts.scripts[s];
        if (read.kind == ScriptKind::Hidden)
            continue;
        const std::string* bytes = read.bytes.get();
        const ArenaFile* file = &read.file;
        if (!read.readable()) {
            if (!read.tooLarge) {
                fix.outcome = read.problem; // what reading it again would say
                return fix;
            }
            // The doctor does not keep what the game ignores as too large.
            auto again = std::make_unique<ReadAgain>();
            if (FileOutcome done = readScriptEntry(zip, zip.entries().at(read.script.index), again->bytes); !done) {
                fix.outcome = std::move(done);
                return fix;
            }
            again->file = parseArenaFile(again->bytes);
            bytes = &again->bytes;
            file = &again->file;
            fix.readAgain.push_back(std::move(again));
        }
        FixScript script{s, read.kind, read.script.name, listedHere.contains(read.script.name), bytes, *file, {}};
        fix.scripts.push_back(std::move(script));
    }
    return fix;
}

// "scripts/<map>.arena" names no pack of the folder holds yet.
class FolderScriptNames {
public:
    explicit FolderScriptNames(const FolderReading& reading)
    {
        for (const DoctorPack& pack : reading.packs) {
            for (const ZipEntry& entry : pack.entries)
                m_taken.insert(gameLookupKey(entry.name));
        }
    }
    std::string take(std::string_view rawMapName)
    {
        const std::string utf8Name = utf8FromLatin1(rawMapName);
        std::string name = arenaScriptEntryName(utf8Name);
        for (int n = 2; m_taken.contains(gameLookupKey(name)); ++n)
            name = arenaScriptEntryName(utf8Name + "-" + std::to_string(n));
        m_taken.insert(gameLookupKey(name));
        return name;
    }

private:
    std::unordered_set<std::string> m_taken;
};

// `text` cut between blocks into pieces each under the game's limit (a
// single block too large for it stays whole), in order.
std::vector<std::string> splitUnderLimit(const std::string& text)
{
    const ArenaFile file = parseArenaFile(text);
    std::vector<std::size_t> cuts = {0};
    for (std::size_t b = 1; b < file.blocks.size(); ++b)
        cuts.push_back(file.blocks[b].begin);
    cuts.push_back(text.size());
    std::vector<std::string> pieces;
    std::string current;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const std::string piece = withLineEnd(text.substr(cuts[i], cuts[i + 1] - cuts[i]));
        if (!current.empty() && current.size() + piece.size() >= kMaxArenaFileBytes) {
            pieces.push_back(std::move(current));
            current.clear();
        }
        current += piece;
    }
    if (!current.empty())
        pieces.push_back(std::move(current));
    return pieces;
}

} // namespace

FolderFixPlan planFolderFix(const FolderReading& reading, std::string_view defaultLongName)
{
    FolderFixPlan plan;
    const auto& packs = reading.packs;
    const auto player = [&](std::size_t p) { return packs[p].readable() && !packs[p].place.context(); };

    // Which scripts the game lists, per pack.
    std::vector<std::unordered_set<std::string>> listedNames(packs.size());
    for (const ListedScript& listed : reading.listed)
        listedNames[listed.pack].insert(packs[listed.pack].scripts.scripts[listed.script].script.name);

    std::vector<FixPack> fixes;
    std::vector<std::optional<std::size_t>> fixOf(packs.size());
    for (std::size_t p = 0; p < packs.size(); ++p) {
        if (!player(p))
            continue;
        FixPack fix = readFixPack(reading, p, listedNames[p]);
        if (!fix.outcome) {
            plan.unreadable.emplace_back(p, fix.outcome);
            continue;
        }
        fixOf[p] = fixes.size();
        fixes.push_back(std::move(fix));
    }

    // What stays read: the game's own arenas file once the player's go, and
    // the blocks of listed scripts, the game's own first.
    std::unordered_set<std::string> covered;
    std::unordered_set<std::string> gameOwn;
    for (std::size_t p = 0; p < packs.size(); ++p) {
        const auto file = packs[p].scripts.arenasFile();
        if (!file || player(p))
            continue;
        const ReadScript& script = packs[p].scripts.scripts[*file];
        if (script.readable()) {
            for (const ArenaBlock& block : script.file.blocks) {
                if (const auto map = block.mapName())
                    gameOwn.insert(mapKey(*map));
            }
        }
        break;
    }
    for (const ListedScript& listed : reading.listed) {
        if (player(listed.pack))
            continue;
        const ReadScript& script = packs[listed.pack].scripts.scripts[listed.script];
        if (!script.readable())
            continue;
        for (const ArenaBlock& block : script.file.blocks) {
            if (const auto map = block.mapName())
                gameOwn.insert(mapKey(*map));
        }
    }
    covered = gameOwn;
    // Of a map's blocks in the player's listed scripts, the first stays
    // unless the game's own packs name it.
    for (const ListedScript& listed : reading.listed) {
        if (!fixOf[listed.pack])
            continue;
        FixPack& fix = fixes[*fixOf[listed.pack]];
        for (FixScript& script : fix.scripts) {
            if (script.index != listed.script)
                continue;
            for (std::size_t b = 0; b < script.file.blocks.size(); ++b) {
                const auto map = script.file.blocks[b].mapName();
                if (!map)
                    continue;
                if (!covered.insert(mapKey(*map)).second)
                    script.dropBlocks.push_back(b);
            }
        }
    }

    // The blocks the player's packs hold where the game does not read them:
    // a pack's own first, then any arenas file of the player's packs.
    const auto unreadBlock = [&](const FixPack& fix, const std::string& key) -> std::optional<std::string> {
        for (const FixScript& script : fix.scripts) {
            if (script.kind == ScriptKind::Arena && script.listed)
                continue;
            for (const ArenaBlock& block : script.file.blocks) {
                if (block.mapName() && mapKey(*block.mapName()) == key)
                    return blockText(script.file, block);
            }
        }
        for (const FixPack& other : fixes) {
            for (const FixScript& script : other.scripts) {
                if (script.kind != ScriptKind::ArenasFile)
                    continue;
                for (const ArenaBlock& block : script.file.blocks) {
                    if (block.mapName() && mapKey(*block.mapName()) == key)
                        return blockText(script.file, block);
                }
            }
        }
        return std::nullopt;
    };
    std::unordered_map<std::string, std::size_t> mapOwner;
    for (std::size_t p = 0; p < packs.size(); ++p) {
        for (const std::string& map : packs[p].maps)
            mapOwner.emplace(mapKey(map), p);
    }
    for (FixPack& fix : fixes) {
        const DoctorPack& pack = packs[fix.pack];
        std::unordered_set<std::string> hidden;
        for (const std::string& map : pack.hiddenMaps)
            hidden.insert(mapKey(map));
        for (const std::string& map : pack.maps) {
            const std::string key = mapKey(map);
            if (mapOwner.at(key) != fix.pack || hidden.contains(key) || covered.contains(key))
                continue;
            covered.insert(key);
            if (auto text = unreadBlock(fix, key)) {
                fix.newBlocks.push_back({map, std::move(*text)});
                continue;
            }
            MapTable table;
            table.setMapCount(1);
            table.giveDefaults(0, defaultLongName);
            fix.newBlocks.push_back({map, writeArenaBlock(utf8FromLatin1(map), table.row(0))});
        }
    }

    // Each pack's changes.
    FolderScriptNames names(reading);
    for (FixPack& fix : fixes) {
        PackFix change;
        change.pack = fix.pack;
        const DoctorPack& pack = packs[fix.pack];
        std::unordered_set<std::string> entries;
        for (const ZipEntry& entry : pack.entries)
            entries.insert(gameLookupKey(entry.name));

        std::optional<std::string> ownScript;     // the one listed script new blocks may join
        std::optional<std::string> ownScriptText;
        std::size_t listedCount = 0;
        for (FixScript& script : fix.scripts) {
            if (script.kind == ScriptKind::ArenasFile) {
                // Kept whole, out of the game's sight, unless every block it
                // holds moved into this pack.
                bool allMoved = !script.file.stopsAt;
                for (const ArenaBlock& block : script.file.blocks) {
                    const auto map = block.mapName();
                    const bool moved = map && std::any_of(fix.newBlocks.begin(), fix.newBlocks.end(),
                                                          [&](const NewBlock& n) { return mapKey(n.mapName) == mapKey(*map); });
                    allMoved = allMoved && moved;
                }
                if (!allMoved) {
                    std::string kept = std::string(kKeptArenasFile) + ".txt";
                    for (int n = 2; entries.contains(gameLookupKey(kept)); ++n)
                        kept = std::string(kKeptArenasFile) + "-" + std::to_string(n) + ".txt";
                    change.changes.push_back({kept, *script.bytes});
                }
                change.changes.push_back({script.name, std::nullopt});
                continue;
            }
            if (!script.listed)
                continue;
            ++listedCount;
            std::string text = script.dropBlocks.empty() ? *script.bytes
                                                         : withoutBlocks(script.file, script.dropBlocks);
            if (!script.dropBlocks.empty() && script.dropBlocks.size() == script.file.blocks.size()
                && !script.file.stopsAt) {
                // Emptied scripts go, but a pack of nothing else keeps its
                // script emptied: an archive cannot be left without entries.
                if (pack.entries.size() > 1)
                    change.changes.push_back({script.name, std::nullopt});
                else
                    change.changes.push_back({script.name, text});
                continue;
            }
            if (text.size() >= kMaxArenaFileBytes) {
                std::vector<std::string> pieces = splitUnderLimit(text);
                change.changes.push_back({script.name, pieces.front()});
                for (std::size_t i = 1; i < pieces.size(); ++i) {
                    const ArenaFile piece = parseArenaFile(pieces[i]);
                    const std::string first = piece.blocks.empty() ? std::string("arenas")
                                                                   : piece.blocks.front().mapName().value_or("arenas");
                    change.changes.push_back({names.take(first), pieces[i]});
                }
                continue;
            }
            if (!script.dropBlocks.empty())
                change.changes.push_back({script.name, text});
            if (!script.file.stopsAt) {
                ownScript = script.name;
                ownScriptText = std::move(text);
            }
        }

        std::size_t next = 0;
        if (listedCount == 1 && ownScript && !fix.newBlocks.empty()) {
            std::string text = withLineEnd(std::move(*ownScriptText));
            while (next < fix.newBlocks.size() && text.size() + fix.newBlocks[next].text.size() < kMaxArenaFileBytes)
                text += fix.newBlocks[next++].text;
            if (next > 0) {
                std::erase_if(change.changes, [&](const EntryChange& c) { return c.entry == *ownScript; });
                change.changes.push_back({*ownScript, std::move(text)});
            }
        }
        while (next < fix.newBlocks.size()) {
            const std::string entry = names.take(fix.newBlocks[next].mapName);
            std::string text = fix.newBlocks[next++].text;
            while (next < fix.newBlocks.size() && text.size() + fix.newBlocks[next].text.size() < kMaxArenaFileBytes)
                text += fix.newBlocks[next++].text;
            change.changes.push_back({entry, std::move(text)});
        }
        if (!change.changes.empty())
            plan.packs.push_back(std::move(change));
    }

    std::stable_sort(plan.packs.begin(), plan.packs.end(), [&](const PackFix& a, const PackFix& b) {
        return compareNoCase(packs[a.pack].place.fileName, packs[b.pack].place.fileName) < 0;
    });
    return plan;
}

std::vector<PackFixOutcome> applyFolderFix(const FolderReading& reading, const FolderFixPlan& plan,
                                           const DoctorProgress& progress, const CommitObserver& observe)
{
    std::vector<PackFixOutcome> outcomes;
    for (std::size_t i = 0; i < plan.packs.size(); ++i) {
        if (progress)
            progress(i, plan.packs.size());
        const PackFix& fix = plan.packs[i];
        const DoctorPack& pack = reading.packs[fix.pack];
        PackFixOutcome outcome;
        outcome.pack = fix.pack;
        if (pack.place.context()) {
            outcome.outcome = FileOutcome::failure(FileProblem::NoPermission,
                                                   "it is one of the game's own packs");
        } else if (pack.place.outsideFolder) {
            // A link out of the folder: its file may be another folder's,
            // or the install's.
            outcome.outcome = FileOutcome::failure(FileProblem::NoPermission, engine_reason::kOutsideFolder);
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
        outcomes.push_back(std::move(outcome));
    }
    if (progress)
        progress(plan.packs.size(), plan.packs.size());
    return outcomes;
}

} // namespace korvelin
