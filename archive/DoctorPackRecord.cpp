#include "archive/DoctorPackRecord.h"

#include "archive/PackScripts.h"
#include "model/ArenaScript.h"

#include <memory>

namespace korvelin {

namespace {

// A field added to one of these must be added to the record too (and the
// layout number below raised): the sizes stand guard. A pack's place and
// whether another program is writing it are judged anew each run.
static_assert(sizeof(DoctorPack) == 472, "DoctorPack changed: keep its new fields in the record");
static_assert(sizeof(ZipEntry) == 128, "ZipEntry changed: keep its new fields in the record");
static_assert(sizeof(ReadScript) == 184, "ReadScript changed: keep its new fields in the record");
static_assert(sizeof(PackBots) == 56, "PackBots changed: keep its new fields in the record");
constexpr std::uint64_t kLayout = 2;

void writeTexts(RecordWriter& out, const std::vector<std::string>& texts)
{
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
    std::vector<std::pair<std::string, std::string>> pairs(in.count(16));
    for (auto& [first, second] : pairs) {
        first = in.text();
        second = in.text();
    }
    return pairs;
}

void writeOutcome(RecordWriter& out, const FileOutcome& outcome)
{
    out.number(static_cast<std::uint64_t>(outcome.problem()));
    out.text(outcome.reason());
}

FileOutcome readOutcome(RecordReader& in)
{
    const std::uint64_t problem = in.number();
    std::string reason = in.text();
    if (problem == 0)
        return FileOutcome::success();
    return FileOutcome::failure(static_cast<FileProblem>(problem), std::move(reason));
}

} // namespace

std::string doctorPackRecord(const DoctorPack& pack, const PackBots& bots)
{
    RecordWriter out;
    out.number(kLayout);
    out.number(pack.entries.size());
    for (const ZipEntry& entry : pack.entries) {
        out.number(entry.index);
        out.text(entry.name);
        out.number(entry.folder.size());
        out.number(entry.size);
        out.number(entry.compressedSize);
        out.number(entry.compressionMethod);
        out.flag(entry.encrypted);
        out.flag(entry.nameIsUtf8);
    }
    out.number(pack.scripts.scripts.size());
    for (const ReadScript& script : pack.scripts.scripts) {
        out.text(script.script.name);
        out.number(script.script.index);
        out.number(static_cast<std::uint64_t>(script.kind));
        writeOutcome(out, script.problem);
        out.flag(script.readable());
        if (script.readable())
            out.text(*script.bytes);
        out.flag(script.tooLarge);
    }
    writeTexts(out, pack.maps);
    writeTexts(out, pack.hiddenMaps);
    out.flag(pack.botsFile.has_value());
    out.number(pack.botsFile.value_or(0));
    out.number(pack.listedBots.size());
    for (const std::size_t bot : pack.listedBots)
        out.number(bot);
    writePairs(out, pack.badJpegs);
    writePairs(out, pack.flawedJpegs);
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

bool doctorPackFromRecord(std::string_view record, const SearchPack& place, const PackStamp& stamp,
                          DoctorPack& pack, PackBots& bots)
{
    RecordReader in(record);
    if (in.number() != kLayout)
        return false;
    pack.place = place;
    pack.outcome = FileOutcome::success();
    pack.fingerprint = FileFingerprint{stamp.size, stamp.modifiedNs, stamp.inode, stamp.device};
    pack.entries.resize(in.count(48));
    for (ZipEntry& entry : pack.entries) {
        entry.index = in.number();
        entry.name = in.text();
        const std::uint64_t folder = in.number();
        if (folder > entry.name.size())
            return false;
        entry.folder = entry.name.substr(0, folder);
        entry.fileName = entry.name.substr(folder);
        entry.size = in.number();
        entry.compressedSize = in.number();
        entry.compressionMethod = static_cast<std::uint16_t>(in.number());
        entry.encrypted = in.flag();
        entry.nameIsUtf8 = in.flag();
    }
    std::vector<ReadScript> scripts(in.count(40));
    for (ReadScript& script : scripts) {
        script.script.name = in.text();
        script.script.index = in.number();
        const std::uint64_t kind = in.number();
        if (kind > static_cast<std::uint64_t>(ScriptKind::Hidden) || script.script.index >= pack.entries.size())
            return false;
        script.kind = static_cast<ScriptKind>(kind);
        script.problem = readOutcome(in);
        if (in.flag()) {
            script.bytes = std::make_unique<const std::string>(in.text());
            script.file = parseArenaFile(*script.bytes);
        }
        script.tooLarge = in.flag();
    }
    pack.scripts = PackScriptSet::fromScripts(std::move(scripts), packScriptsOf(pack.entries).listed);
    pack.maps = readTexts(in);
    pack.hiddenMaps = readTexts(in);
    const bool hasBotsFile = in.flag();
    const std::uint64_t botsFile = in.number();
    pack.botsFile = hasBotsFile ? std::optional<std::size_t>(botsFile) : std::nullopt;
    pack.listedBots.resize(in.count());
    for (std::size_t& bot : pack.listedBots)
        bot = in.number();
    pack.badJpegs = readPairs(in);
    pack.flawedJpegs = readPairs(in);
    if (in.flag())
        bots.botsFile = readTexts(in);
    bots.listed.resize(in.count(16));
    for (auto& [name, names] : bots.listed) {
        name = in.text();
        names = readTexts(in);
    }
    if (pack.botsFile && *pack.botsFile >= pack.entries.size())
        return false;
    return in.ok() && in.atEnd();
}

} // namespace korvelin
