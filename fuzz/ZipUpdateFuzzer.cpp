// Arbitrary bytes given as an archive that opened, then changed in place as a
// save changes it: a script added (or replacing one of that path) and the
// first entry's path removed. The in-place commit reads the end record, the
// directory and the local headers itself, so whatever they claim: a commit
// it declines or that fails leaves the file byte for byte; one it does
// leaves an archive that opens, holds the new script, and keeps every other
// entry in its order with the bytes it had.

#include "ScratchFolder.h"

#include "files/DiskFile.h"
#include "archive/zip/EntryName.h"
#include "archive/zip/ZipArchive.h"
#include "archive/zip/ZipInPlaceCommit.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace korvelin;
using korvelin::fuzzing::require;

namespace {

constexpr std::uint64_t kCap = 64 * 1024;
const std::string kScript = "scripts/fuzz.arena";
const std::string kScriptBytes = "{\r\nmap \"fuzz\"\r\nlongname \"Fuzz\"\r\n}\r\n";

const fuzzing::ScratchFolder& scratch()
{
    static const fuzzing::ScratchFolder folder;
    return folder;
}

std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Seen {
    std::string name;
    std::optional<std::string> bytes; // when the entry could be read
};

std::vector<Seen> entriesOf(const ZipArchive& archive)
{
    std::vector<Seen> seen;
    for (const ZipEntry& entry : archive.entries()) {
        std::string bytes;
        const bool read = !entry.encrypted && archive.read(entry, kCap, bytes).ok();
        seen.push_back({entry.name, read ? std::optional<std::string>(bytes) : std::nullopt});
    }
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto file = scratch().write("input.pk3", input);

    std::vector<Seen> before;
    FileFingerprint loaded;
    {
        ZipArchive archive;
        if (!archive.open(file))
            return 0; // an archive that does not load is never saved
        before = entriesOf(archive);
        loaded = archive.fingerprint();
    }

    std::vector<ZipChange> changes = {{ZipChange::Kind::AddBytes, kScript, {}, kScriptBytes}};
    std::string removedKey;
    if (!before.empty() && entryPathKey(before.front().name) != entryPathKey(kScript)
        && before.front().name.find('\0') == std::string::npos) {
        changes.push_back({ZipChange::Kind::Remove, before.front().name, {}, {}});
        removedKey = entryPathKey(before.front().name);
    }

    const InPlaceCommit commit = commitInPlace(file, loaded, changes);
    if (commit.state != InPlaceCommit::State::Done) {
        require(!commit.outcome.reason().empty(), "a declined or failed commit gives no reason");
        require(readFile(file) == input, "a declined or failed commit changed the file");
        return 0;
    }
    require(fingerprintOf(file) == commit.written, "the fingerprint given is not the file's");

    ZipArchive archive;
    require(archive.open(file).ok(), "the archive written does not open");
    const std::vector<Seen> after = entriesOf(archive);
    std::vector<Seen> kept;
    for (const Seen& entry : before) {
        const std::string key = entryPathKey(entry.name);
        if (key != entryPathKey(kScript) && key != removedKey)
            kept.push_back(entry);
    }
    std::size_t keptAt = 0;
    int scripts = 0;
    for (const Seen& entry : after) {
        if (entry.name == kScript) {
            ++scripts;
            require(entry.bytes == kScriptBytes, "the new script does not read back");
            continue;
        }
        require(keptAt < kept.size() && kept[keptAt].name == entry.name,
                "an entry was lost, added or moved in the directory");
        require(!kept[keptAt].bytes || kept[keptAt].bytes == entry.bytes, "a kept entry's bytes changed");
        ++keptAt;
    }
    require(scripts == 1 && keptAt == kept.size(), "the entries written are not the ones planned");
    return 0;
}
