#pragma once
// The words `korvelin-cli packs` prints, in both languages (Polish unless
// English is chosen, as the other commands' texts).

#include "archive/PackSwitch.h"
#include "model/Language.h"

#include <string>

namespace korvelin::cli {

// One pack moved: switched off (`off`) or back on, from where to where.
std::string packMovedText(Language language, const PackSwitch& moved, bool off);
// Why a pack did not move, naming it (and the file in the way).
std::string packRefusedText(Language language, const PackSwitch& refused);
// Said once after packs were switched off.
std::string packsServerMayDownloadText(Language language);
// `packs list`: no pack of the folder is switched off.
std::string noPacksOffText(Language language, const std::string& folder);

} // namespace korvelin::cli
