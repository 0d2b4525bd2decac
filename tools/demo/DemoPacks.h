#pragma once
// The demo folder: a handful of small packs, made up for trying the program
// without the game. Their maps are tiny IBSP files with an in-map name, their
// level shots are painted here, and together they show every case the window
// knows: maps in the menus through their own scripts, maps without scripts,
// an arenas file for several maps, two maps in one pack, JPG and TGA level
// shots and a map with none.

#include "files/FileOutcome.h"
#include "tools/demo/LevelShotPainter.h"
#include "tools/demo/NewArchive.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvelin::demo {

enum class ShotKind { None, Jpg, Tga };

// What a map's own script says; see model/ArenaScriptWriter.h.
struct ArenaDetails {
    std::string longName;
    std::string fragLimit;
    std::vector<std::string> bots;  // roster names, or custom bots kept as written
    std::vector<std::string> types; // script keywords ("ffa", "tourney" ...)
    std::vector<std::string> otherLines;
};

struct DemoMap {
    std::string name;      // maps/<name>.bsp, levelshots/<name>.jpg or .tga
    std::string inMapName; // the worldspawn's "message"
    ShotKind shot = ShotKind::None;
    Scene scene;
    std::optional<ArenaDetails> script; // scripts/<name>.arena when present
};

struct DemoPack {
    std::string fileName;
    std::vector<DemoMap> maps;
    std::string arenasFile; // scripts/arenas.txt when not empty
    std::string readme;     // "<pack name>.txt" at the top when not empty
};

const std::vector<DemoPack>& demoPacks();

// Side of the painted level shots. TGAs are kept smaller: they are stored
// uncompressed.
inline constexpr int kJpgShotSide = 256;
inline constexpr int kTgaShotSide = 128;

struct PackEntries {
    std::vector<NewEntry> entries;
    std::string error; // empty when every entry could be made
};

// The entries of one pack, in the order they are written.
PackEntries packEntries(const DemoPack& pack);

// Writes every pack into `folder`, made when missing; a pack already there is
// replaced, any other file is left alone. On failure, the pack's path and the
// reason in `failedPack` and `reason`.
bool writeDemoFolder(const std::filesystem::path& folder, std::filesystem::path& failedPack,
                     std::string& reason);

} // namespace korvelin::demo
