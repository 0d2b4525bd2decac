#pragma once
// The game a folder belongs to and the name lists' sizes the reading judged
// by, as the JSON of `show` and `doctor` give them.

#include "archive/GameOfFolder.h"

#include <string>

namespace korvelin::cli {

// `"game": "baseoa", "limits": {...}` (the game null when not known), to
// go inside an object after a comma.
std::string gameJsonFields(GameKind game, const GameListLimits& limits);

} // namespace korvelin::cli
