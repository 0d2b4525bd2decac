/*
 * Turns a pack the doctor has read, with its bots, into one flat record string and back, so a pack
 * whose file stamp still matches can be rebuilt without reading it again. doctorPackRecord writes
 * a layout number and then every field in a fixed order. doctorPackFromRecord reads them back in
 * that same order, so the two must always change together. The reader takes the fingerprint from
 * the stamp it is given, not from the record, and it refuses a record that reads wrongly or leaves
 * bytes over.
 */
#include "archive/DoctorPackRecord.h"

#include "archive/PackScripts.h"
#include "model/ArenaScript.h"

#include <memory>

namespace korvelin {

namespace {

// A field added to one of these must be added to the record too (and the
// layout number below raised): the sizes stand guard. A pack's place and
// whether another program is writing it are judged anew each run.
static_assert(sizeof(DoctorPack) == 560, "DoctorPack changed: keep its new fields in the record");
static_assert(sizeof(ReadScript) == 184, "ReadScript changed: keep its new fields in the record");
static_assert(sizeof(PackBots) == 56, "PackBots changed: keep its new fields in the record");
// Raising this makes every older record fail the first check in doctorPackFromRecord, so those
// packs are read afresh.
constexpr std::uint64_t kLayout = 5;

void writeTexts(RecordWriter& out, const std::vector<std::string>& texts)
{
    // The count goes first so that readTexts knows how many texts follow.
    out.number(texts.size());
    for (const std::string& text : texts)
        out.text(text);
}

std::vector<std::string> readTexts(RecordReader& in)
{
    std::vector<std::string> texts(in.count());
    for (std::string& text : texts)
        text = in.text();
    return texts;
}

void writePairs(RecordWriter& out, const std::vector<std::pair<std::string, std::string>>& pairs)
{
    out.number(pairs.size());
    for (const auto& [first, second] : pairs) {
        out.text(first);
        out.text(second);
    }
}

std::vector<std::pair<std::string, std::string>> readPairs(RecordReader& in)
{
    std::vector<std::pair<std::string, std::string>> pairs(in.count(2));
    for (auto& [first, second] : pairs) {
        first = in.text();
        second = in.text();
    }
    return pairs;
}

void writeOutcome(RecordWriter& out, const FileOutcome& outcome)
{
    // The problem is stored as its number, followed by the reason text.
    out.number(static_cast<std::uint64_t>(outcome.problem()));
    out.text(outcome.reason());
}

FileOutcome readOutcome(RecordReader& in)
{
    const std::uint64_t problem = in.number();
    std::string reason = in.text();
    // Problem 0 reads back as success and its reason is dropped. Any other number becomes a
    // failure with the stored reason.
    if (problem == 0)
        return FileOutcome::success();
    return FileOutcome::failure(static_cast<FileProblem>(problem), std::move(reason));
}

} // namespace

std::string doctorPackRecord(const DoctorPack& pack, const PackBots& bots)
{
    RecordWriter out;
    out.number(kLayout);
    out.number(pack.entryCount);
    out.number(pack.entryNameBytes);
    writeTexts(out, pack.lookupNames);
    out.number(pack.scripts.scripts.size());
    for (std::size_t s = 0; s < pack.scripts.scripts.size(); ++s) {
        const ReadScript& script = pack.scripts.scripts[s];
        out.text(script.script.name);
        out.number(script.script.index);
        // scriptSizes runs parallel to the scripts, holding one size per script.
        out.number(pack.scriptSizes.at(s));
        out.number(static_cast<std::uint64_t>(script.kind));
        writeOutcome(out, script.readOutcome);
        // Bytes are stored only for a readable script. The reader parses the file again from them,
        // so the parsed form itself is never stored.
        out.flag(script.readable());
        if (script.readable())
            out.text(*script.bytes);
        out.flag(script.tooLarge);
    }
    writeTexts(out, pack.scripts.listedNames);
    writeTexts(out, pack.maps);
    writeTexts(out, pack.hiddenMaps);
    out.flag(pack.botsFile.has_value());
    if (pack.botsFile)
        out.text(*pack.botsFile);
    writePairs(out, pack.badJpegs);
    writePairs(out, pack.flawedJpegs);
    // The checksum is written as its unsigned 32-bit pattern and turned back into the same signed
    // value on reading. For example, -1 is stored as 4294967295.
    out.number(static_cast<std::uint32_t>(pack.gameChecksum));
    out.flag(pack.ownPackRecord.has_value());
    if (pack.ownPackRecord)
        out.text(*pack.ownPackRecord);
    out.flag(bots.botsFile.has_value());
    if (bots.botsFile)
        writeTexts(out, *bots.botsFile);
    out.number(bots.listed.size());
    for (const auto& [name, names] : bots.listed) {
        out.text(name);
        writeTexts(out, names);
    }
    return out.take();
}

bool doctorPackFromRecord(std::string_view record, const PackStamp& stamp, DoctorPack& pack, PackBots& bots)
{
    RecordReader in(record);
    if (in.number() != kLayout)
        return false;
    pack.outcome = FileOutcome::success();
    // The outcome is success because only readable packs get a record. The fingerprint is the
    // stamp the caller just took of the file.
    pack.fingerprint = FileFingerprint{stamp.size, stamp.modifiedNs, stamp.inode, stamp.device};
    pack.entryCount = in.number();
    pack.entryNameBytes = in.number();
    pack.lookupNames = readTexts(in);
    std::vector<ReadScript> scripts(in.count(8));
    pack.scriptSizes.resize(scripts.size());
    for (std::size_t s = 0; s < scripts.size(); ++s) {
        ReadScript& script = scripts[s];
        script.script.name = in.text();
        script.script.index = in.number();
        pack.scriptSizes[s] = in.number();
        const std::uint64_t kind = in.number();
        // A kind past Hidden, or an entry index not below entryCount, marks the record as damaged.
        // After a false return the pack is left partly filled, so the caller must reset it.
        if (kind > static_cast<std::uint64_t>(ScriptKind::Hidden) || script.script.index >= pack.entryCount)
            return false;
        script.kind = static_cast<ScriptKind>(kind);
        script.readOutcome = readOutcome(in);
        if (in.flag()) {
            script.bytes = std::make_unique<const std::string>(in.text());
            script.file = parseArenaFile(*script.bytes);
        }
        script.tooLarge = in.flag();
    }
    // The listed names are read in this same call, right after the scripts.
    pack.scripts = PackScriptSet::fromScripts(std::move(scripts), readTexts(in));
    pack.maps = readTexts(in);
    pack.hiddenMaps = readTexts(in);
    if (in.flag())
        pack.botsFile = in.text();
    pack.badJpegs = readPairs(in);
    pack.flawedJpegs = readPairs(in);
    pack.gameChecksum = static_cast<std::int32_t>(static_cast<std::uint32_t>(in.number()));
    if (in.flag())
        pack.ownPackRecord = in.text();
    if (in.flag())
        bots.botsFile = readTexts(in);
    bots.listed.resize(in.count(2));
    for (auto& [name, names] : bots.listed) {
        name = in.text();
        names = readTexts(in);
    }
    // Only a record read to its very end without error counts. Bytes left over mean a layout that
    // does not match.
    return in.ok() && in.atEnd();
}

} // namespace korvelin
