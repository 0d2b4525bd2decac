#pragma once
// Building Korvelin's own pack or bringing it up to date, as `own-pack` and
// `fix` do it: the folder read with its own packs set aside, the plan
// told (maps left out, what would be written) and written.

#include "DoctorOptions.h"

#include "archive/OwnPack.h"

namespace korvelin::cli {

// Reads the folder again and writes its own pack with `changes` made (the
// favourites given); the exit status.
int buildOwnPack(DoctorOptions options, Language language, bool dryRun, const OwnPackChanges& changes = {});

} // namespace korvelin::cli
