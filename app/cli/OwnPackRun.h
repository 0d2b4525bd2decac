#pragma once
// Building Korvelin's own pack or bringing it up to date, as `own-pack` and
// `fix` do it: the folder read with its own packs set aside, the plan
// told (maps left out, what would be written) and written.

#include "DoctorOptions.h"

namespace korvelin::cli {

// Reads the folder again and writes its own pack; the exit status.
int buildOwnPack(DoctorOptions options, Language language, bool dryRun);

} // namespace korvelin::cli
