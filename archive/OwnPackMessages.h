#pragma once
// What the own pack's steps tell the player, in Polish and in English
// (UTF-8), Polish only when Polish is chosen, as the engine's other texts.

#include "model/Language.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

// The folder is no base game folder: no own pack there.
std::string ownPackNotHereText(Language language, std::string_view folder);
// Written (or, with `dryRun`, would be written): how many maps it lists.
std::string ownPackWrittenText(Language language, std::string_view fileName, std::size_t maps, bool dryRun);
std::string ownPackUnchangedText(Language language, std::string_view fileName);
// A map the game could hold no more of: the player chooses what to hide.
std::string ownPackLeftOutText(Language language, std::string_view rawMap);
// How many more were left out than those named.
std::string ownPackMoreLeftOutText(Language language, std::size_t more);
// A favourite (own-pack --first) that names no map of the folder: kept for
// when it comes back.
std::string ownPackFirstUnknownText(Language language, std::string_view rawMap);
// --remove: there is none; it went (or would go), with what went with it.
std::string noOwnPackText(Language language);
std::string ownPackRemovedText(Language language, std::string_view fileName, bool dryRun);
std::string ownPackEditGoesText(Language language, std::string_view rawMap, bool hidden);
std::string ownPackMapsBackText(Language language);
// A save or hide in a folder with the own pack went there.
std::string ownPackSavedText(Language language, std::string_view fileName);
// fix builds or updates the own pack instead of changing map packs: why.
std::string fixUsesOwnPackText(Language language, bool asked, bool present);

} // namespace korvelin
