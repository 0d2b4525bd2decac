#pragma once
// A tiny IBSP map file for the demo packs: the header, the directory of the
// 17 lumps and an entity lump whose first entity, the worldspawn, carries the
// in-map name ("message"). The other lumps are empty: enough for every tool
// that reads a map's entities, though no game could load it.

#include <string>
#include <string_view>

namespace korvelin::demo {

inline constexpr int kBspVersion = 46;
inline constexpr int kBspLumpCount = 17;

// The file's bytes. `inMapName` is UTF-8 and is stored as ISO 8859-1, as the
// game's files hold text; a double quote in it becomes a single quote, since
// the entity syntax has no escape for it.
std::string tinyBspFile(std::string_view inMapName);

} // namespace korvelin::demo
