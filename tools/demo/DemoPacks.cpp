/*
 * Builds the demo packs' contents and writes them as new archives. makePacks describes every pack
 * once, and demoPacks keeps that list for the program's lifetime. packEntries turns one pack into
 * named entries: map BSPs first, then painted level shots, then each map's own arena script, then
 * the shared arenas file and the readme. writeDemoFolder creates the folder and writes the packs
 * in list order. It stops at the first pack whose entries or archive fail, and reports that pack's
 * path and the reason through its out parameters.
 */
#include "tools/demo/DemoPacks.h"

#include "model/ArenaScriptWriter.h"
#include "model/MapTable.h"
#include "tools/demo/TgaImage.h"
#include "tools/demo/TinyBsp.h"

#include <QBuffer>
#include <QByteArray>

#include <system_error>

namespace korvelin::demo {

namespace {

// Lines end with LF alone here, as in many downloaded packs; the keys are
// separated by tabs, comments come first and the blocks are out of order.
constexpr char kDuelHallsArenas[] =
    "// Duel Halls: three small rooms for one on one.\n"
    "// Made for the Korvelin demo folder; the maps hold no real level.\n"
    "//\n"
    "// The game reads a single scripts/arenas.txt for all packs:\n"
    "// save this pack in Korvelin to give each hall its own script.\n"
    "\n"
    "{\n"
    "map\t\"kv_duel_ember\"\n"
    "longname\t\"Ember Hall\"\n"
    "fraglimit\t15\n"
    "type\t\"tourney ffa\"\n"
    "bots\t\"Klesk Visor\"\n"
    "}\n"
    "\n"
    "/* The cobalt hall plays best with two bots. */\n"
    "{\n"
    "map\t\"kv_duel_cobalt\"\n"
    "longname\t\"Cobalt Hall\"\n"
    "fraglimit\t10\n"
    "type\t\"tourney\"\n"
    "bots\t\"Xaero Hunter\"\n"
    "}\n"
    "\n"
    "{\n"
    "map\t\"kv_duel_amber\"\n"
    "longname\t\"Amber Hall\"\n"
    "fraglimit\t15\n"
    "type\t\"tourney\"\n"
    "bots\t\"Razor\"\n"
    "}\n";

// Unlike the arenas text, this readme ends its lines with CRLF.
constexpr char kSaltworksReadme[] =
    "Saltworks Foundry\r\n"
    "=================\r\n"
    "\r\n"
    "A demo pack made by Korvelin's build for trying the program.\r\n"
    "The map holds no real level: the game cannot load it.\r\n";

// Each colour string goes to QColor's string constructor. The seed later drives the random ridge
// of hills behind the scene.
Scene scene(const char* skyTop, const char* horizon, const char* floor, const char* accent,
            Landmark landmark, std::uint32_t seed)
{
    return Scene{QColor(skyTop), QColor(horizon), QColor(floor), QColor(accent), landmark, seed};
}

// Packs are written in this order. Each entry gives, in order, the file name, the maps, the arenas
// file and the readme. In the duel halls pack the maps are listed amber, cobalt, ember, while its
// arenas text has them in the order ember, cobalt, amber.
std::vector<DemoPack> makePacks()
{
    std::vector<DemoPack> packs;

    // In the menus through its own script; a JPG level shot and a readme.
    packs.push_back({"kv-saltworks.pk3",
                     {{"kv_saltworks", "Saltworks Foundry", ShotKind::Jpg,
                       scene("#20304f", "#e8a05a", "#7d6d5c", "#ffb347", Landmark::Pillars, 11),
                       ArenaDetails{"Saltworks Foundry", "20", {"Sarge", "Klesk", "Mynx"}, {"ffa", "tourney"}, {}}}},
                     {},
                     kSaltworksReadme});

    // In the menus through its own script; a TGA level shot.
    packs.push_back({"kv-lanternkeep.pk3",
                     {{"kv_lanternkeep", "Lantern Keep", ShotKind::Tga,
                       scene("#0b1030", "#3a2d6b", "#4b4f5c", "#ffd36b", Landmark::Towers, 23),
                       ArenaDetails{"Lantern Keep", "15", {"Anarki", "Orbb", "Bones"}, {"ffa", "team"}, {}}}},
                     {},
                     {}});

    // No script: the game never offers it.
    packs.push_back({"kv-mirepit.pk3",
                     {{"kv_mirepit", "The Mire Pit", ShotKind::Jpg,
                       scene("#1f2d1f", "#7f9b5a", "#3f4a33", "#9be15d", Landmark::Pit, 37),
                       std::nullopt}},
                     {},
                     {}});

    // Two maps and no script; one TGA and one JPG level shot.
    packs.push_back({"kv-twinspires.pk3",
                     {{"kv_spire_north", "North Spire", ShotKind::Tga,
                       scene("#3d6fa8", "#e6f0fa", "#8c9aa8", "#5bc0eb", Landmark::Towers, 41),
                       std::nullopt},
                      {"kv_spire_south", "South Spire", ShotKind::Jpg,
                       scene("#8b3a1a", "#f2c14e", "#a0785a", "#ff7b39", Landmark::Arches, 43),
                       std::nullopt}},
                     {},
                     {}});

    // Three maps listed only in an arenas file, which does not count.
    packs.push_back({"kv-duelhalls.pk3",
                     {{"kv_duel_amber", "Amber Hall", ShotKind::Jpg,
                       scene("#3b2a12", "#f0b429", "#6b5a3a", "#ffd43b", Landmark::Arches, 51),
                       std::nullopt},
                      {"kv_duel_cobalt", "Cobalt Hall", ShotKind::Jpg,
                       scene("#0c1b3a", "#3d7ee0", "#3a4660", "#74c0fc", Landmark::Pillars, 53),
                       std::nullopt},
                      {"kv_duel_ember", "Ember Hall", ShotKind::Tga,
                       scene("#2a0b0b", "#c2410c", "#4a2c24", "#ff6b3d", Landmark::Pit, 57),
                       std::nullopt}},
                     kDuelHallsArenas,
                     {}});

    // In the menus, with no level shot (the window shows its default
    // picture), a custom bot and a key the tool does not edit.
    packs.push_back({"kv-frostvault.pk3",
                     {{"kv_frostvault", "Frost Vault", ShotKind::None, Scene{},
                       ArenaDetails{"Frost Vault", "25", {"Sarge", "Frostbite"}, {"ffa", "ctf"}, {"timelimit 10"}}}},
                     {},
                     {}});
    return packs;
}

// A one-row MapTable is filled and passed to writeArenaBlock, so the script is laid out as the
// program itself writes arena blocks.
std::string arenaScript(const DemoMap& map, const ArenaDetails& details)
{
    MapTable table;
    table.setMapCount(1);
    table.setBots(0, details.bots);
    table.setTypes(0, details.types);
    MapRow& row = table.row(0);
    row.longName = details.longName;
    row.fragLimit = details.fragLimit;
    // Other keys go before the closing brace, one a line.
    std::string block = writeArenaBlock(map.name, row);
    std::string others;
    for (const std::string& line : details.otherLines)
        others += line + "\r\n";
    // The extra lines go in three characters before the block's end, which the comment above
    // places before the closing brace. For Frost Vault this inserts "timelimit 10\r\n".
    block.insert(block.size() - 3, others);
    return block;
}

// Encodes the image as JPG at quality 88 into a memory buffer. A failed save, for instance when no
// JPEG image plugin is present, gives nullopt.
std::optional<std::string> jpgFile(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", 88))
        return std::nullopt;
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

const std::vector<DemoPack>& demoPacks()
{
    // A function-local static: built on the first call only, and initialised once even if called
    // from several threads.
    static const std::vector<DemoPack> packs = makePacks();
    return packs;
}

PackEntries packEntries(const DemoPack& pack)
{
    PackEntries result;
    // One BSP per map, named after the map, carrying the map's in-map name.
    for (const DemoMap& map : pack.maps)
        result.entries.push_back({"maps/" + map.name + ".bsp", tinyBspFile(map.inMapName)});
    for (const DemoMap& map : pack.maps) {
        if (map.shot == ShotKind::Jpg) {
            const std::optional<std::string> jpg = jpgFile(paintLevelShot(map.scene, kJpgShotSide));
            // The first JPG that fails ends the pack. The error is set and the entries made so far
            // are returned, so callers must check error before using entries.
            if (!jpg) {
                result.error = "cannot encode the level shot of " + map.name
                               + " as JPG (is Qt's JPEG image plugin installed?)";
                return result;
            }
            result.entries.push_back({"levelshots/" + map.name + ".jpg", *jpg});
        } else if (map.shot == ShotKind::Tga) {
            result.entries.push_back(
                {"levelshots/" + map.name + ".tga", tgaFile(paintLevelShot(map.scene, kTgaShotSide))});
        }
    }
    for (const DemoMap& map : pack.maps) {
        // Only maps with ArenaDetails get their own script. Duel halls and the script-less packs
        // get none.
        if (map.script)
            result.entries.push_back({arenaScriptEntryName(map.name), arenaScript(map, *map.script)});
    }
    if (!pack.arenasFile.empty())
        result.entries.push_back({"scripts/arenas.txt", pack.arenasFile});
    if (!pack.readme.empty()) {
        // The readme is named after the pack without its last extension: "kv-saltworks.pk3" gives
        // "kv-saltworks.txt". A name without a dot makes rfind return npos, and substr then keeps
        // the whole name.
        const std::string base = pack.fileName.substr(0, pack.fileName.rfind('.'));
        result.entries.push_back({base + ".txt", pack.readme});
    }
    return result;
}

bool writeDemoFolder(const std::filesystem::path& folder, std::filesystem::path& failedPack,
                     std::string& reason)
{
    std::error_code error;
    // The error_code overload reports failure instead of throwing, and a folder that already
    // exists is not an error.
    std::filesystem::create_directories(folder, error);
    if (error) {
        failedPack = folder;
        reason = error.message();
        return false;
    }
    for (const DemoPack& pack : demoPacks()) {
        // Set before any work on the pack, so every failure below already names the pack being
        // made.
        failedPack = folder / pack.fileName;
        const PackEntries made = packEntries(pack);
        if (!made.error.empty()) {
            reason = made.error;
            return false;
        }
        const FileOutcome written = writeNewArchive(failedPack, made.entries);
        if (!written) {
            reason = written.reason();
            return false;
        }
    }
    // Cleared on success, so no path from the last pack remains in the out parameter.
    failedPack.clear();
    return true;
}

} // namespace korvelin::demo
