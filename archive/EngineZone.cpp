#include "archive/EngineZone.h"

#include <algorithm>

namespace korvelin {

namespace {

// The lines relied on, in ioquake3 1.36 as Debian builds it (commit
// 70d07d9): code/qcommon/files.c FS_LoadZipFile 2055 (the file table and
// its names), 2057 (the header checksums, freed at its end), 2062-2068 (the
// hash table, after pack_t); FS_AddGameDirectory 2934 (the folder's list
// of packs, freed once they are loaded), 2987 (a pack's search path),
// 3007-3008 (a ".pk3dir" folder's); unzip.c unzOpen 488; common.c
// Z_TagMalloc 975-977 (header, marker, padding), 1007 (MINFRAGMENT),
// Com_InitZoneMemory 1444 (a smaller setting is ignored); server/sv_init.c
// 272 (the client slots). Current ioquake3 allocates the same.

constexpr std::size_t kMiB = 1024 * 1024;

// Z_TagMalloc (common.c): each block carries its memblock_t (32 bytes) and
// a 4-byte trash marker, and is padded to 8 bytes.
constexpr std::size_t zoneBlock(std::size_t bytes)
{
    return (bytes + 32 + 4 + 7) / 8 * 8;
}

// files.c: sizeof(pack_t) with four MAX_OSPATH names, sizeof(fileInPack_t),
// sizeof(searchpath_t) and sizeof(directory_t) (three MAX_OSPATH names);
// unzip.c: sizeof(unz_s), the handle unzOpen takes from the zone (ALLOC).
constexpr std::size_t kPackStruct = 16432;
constexpr std::size_t kFileInPack = 32;
constexpr std::size_t kSearchPath = 24;
constexpr std::size_t kDirectory = 3 * 4096;
constexpr std::size_t kZipHandle = 304;
// MAX_ZPATH: unzGetCurrentFileInfo fills a buffer of 256 bytes.
constexpr std::size_t kLongestName = 255;

// Measured with `meminfo` on OpenArena 0.8.8's dedicated server (Debian's
// ioquake3 1.36, x86_64) once oa_minia was loaded, with no packs but the
// install's, which cost 600,832 bytes as counted here: 1,612,344 bytes of
// the zone besides the bot library, of which 8 client slots (sv_maxclients'
// default) take 983,552, leave the engine's own; the bot library takes
// 1,225,072 before any bot joins.
constexpr std::size_t kEngineOwn = 27960;
constexpr std::size_t kBotLibrary = 1225072;
// sizeof(client_t): sv_init.c SV_Startup takes
// Z_Malloc(sizeof(client_t) * sv_maxclients).
constexpr std::size_t kClientSlot = 122944;
// The menus start a game of at most 12 players (q3_ui/ui_startserver.c
// PLAYER_SLOTS, sv_maxclients clamped to 12): 12 slots and 11 bots. Eleven
// of OpenArena's bots added at once keep 809,192 bytes of the bot library,
// and loading their characters and chat files holds more for a while: with
// them the game needed 2.07 MB above what it had before they joined. Other
// characters read other files, so they are counted at 2.25 MiB.
constexpr std::size_t kGameSlots = 12;
constexpr std::size_t kBots = 2 * kMiB + kMiB / 4;
// Room besides, on the safe side: the zone's allocator leaves holes where
// blocks were freed (the file system starts again with each map,
// FS_Restart) and lets a block keep up to MINFRAGMENT bytes more than it
// asked for.
constexpr std::size_t kMargin = 256 * 1024;

// FS_LoadZipFile: the smallest power of two above the entry count, from 1
// up to MAX_FILEHASH_SIZE; the loop ends at 2048 when none is.
std::size_t hashSize(std::size_t entries)
{
    std::size_t size = 1;
    while (size <= 1024 && size <= entries)
        size <<= 1;
    return size;
}

std::size_t sourceZoneBytes(const DoctorPack& pack)
{
    switch (pack.place.kind) {
    case SourceKind::Pack:
        // A file the engine cannot open as a zip is skipped, holding nothing.
        return pack.readable() ? packZoneBytes(pack.entryCount, pack.entryNameBytes) : 0;
    case SourceKind::PackFolder:
        return zoneBlock(kSearchPath) + zoneBlock(kDirectory);
    case SourceKind::LooseFiles:
        return 0; // the folder's own search path, in kEngineOwn
    }
    return 0;
}

// What loading the packs holds only for a while, at its height: the list
// of a folder's ".pk3" files (Sys_ListFiles, freed once the folder's packs
// are loaded) and the pack's header checksums (fs_headerLongs).
std::size_t loadingZoneBytes(const std::vector<const DoctorPack*>& packs)
{
    std::size_t inFolder = 0;
    std::size_t inBase = 0;
    std::size_t mostEntries = 0;
    for (const DoctorPack* pack : packs) {
        if (!pack->place.isPack())
            continue;
        (pack->place.inBase ? inBase : inFolder) += 1;
        mostEntries = std::max(mostEntries, pack->entryCount);
    }
    return zoneBlock((std::max(inFolder, inBase) + 1) * 8) + zoneBlock((mostEntries + 1) * 4);
}

} // namespace

EngineZone engineZone(GameEngine engine)
{
    return engine == GameEngine::Quake3e ? kQuake3eZone : kIoquake3Zone;
}

std::size_t engineNameBytes(const std::vector<ZipEntry>& entries)
{
    std::size_t bytes = 0;
    for (const ZipEntry& entry : entries)
        bytes += std::min(entry.name.size(), kLongestName) + 1;
    return bytes;
}

std::size_t packZoneBytes(std::size_t entries, std::size_t nameBytes)
{
    return zoneBlock(kZipHandle) + zoneBlock(kPackStruct + hashSize(entries) * 8)
        + zoneBlock(entries * kFileInPack + nameBytes) + zoneBlock(kSearchPath);
}

std::size_t zoneBytesNeeded(const FolderReading& reading)
{
    std::vector<const DoctorPack*> opened;
    for (const DoctorPack& pack : reading.packs)
        opened.push_back(&pack);
    for (const DoctorPack& pack : reading.ownPacks)
        opened.push_back(&pack);
    std::size_t bytes = kEngineOwn + kBotLibrary + kGameSlots * kClientSlot + kBots + kMargin;
    for (const DoctorPack* pack : opened)
        bytes += sourceZoneBytes(*pack);
    return bytes + loadingZoneBytes(opened);
}

std::optional<int> zoneMegsNeeded(const FolderReading& reading, const EngineZone& zone)
{
    if (zone.grows)
        return std::nullopt;
    const std::size_t megs = (zoneBytesNeeded(reading) + kMiB - 1) / kMiB;
    if (megs <= static_cast<std::size_t>(zone.defaultMegs))
        return std::nullopt;
    return static_cast<int>(megs);
}

std::optional<int> zoneMegsNeeded(const FolderReading& reading, GameEngine engine)
{
    return zoneMegsNeeded(reading, engineZone(engine));
}

std::optional<int> zoneMegsToStart(const std::filesystem::path& folder,
                                   const std::optional<std::filesystem::path>& base, GameEngine engine)
{
    if (engineZone(engine).grows)
        return std::nullopt; // nothing to read for
    FolderReadOptions options;
    options.engine = engine;
    options.askWriters = false; // it writes nothing and says nothing of writers
    const FolderReading reading = readGameFolder(folder, base, {}, options);
    if (!reading.outcome)
        return std::nullopt;
    return zoneMegsNeeded(reading, engine);
}

} // namespace korvelin
