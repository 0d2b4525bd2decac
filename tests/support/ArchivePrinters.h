/*
 * Gives GoogleTest readable output for the archive layer's enums and stamps when a check fails,
 * and includes the files and model printers so one include covers the lower layers too. Each enum
 * printer keeps a table of names in value order, and a static_assert ties the table's length to
 * the enum's last value. printEnumName then indexes that table with the enumerator's underlying
 * value.
 */
#pragma once
// How a failed check prints the values of archive/ it compares (see
// FilesPrinters.h); the printers of the layers below come with it.

#include "archive/ArchiveLoader.h"
#include "archive/FolderDoctor.h"
#include "archive/GameJpeg.h"
#include "archive/GameOfFolder.h"
#include "archive/GameSearchOrder.h"
#include "archive/OwnPackLock.h"
#include "archive/PackRecordFile.h"
#include "archive/VisibilityFilter.h"
#include "support/EnumNames.h"
#include "support/FilesPrinters.h"
#include "support/ModelPrinters.h"

#include <ostream>

namespace korvelin {

inline void PrintTo(LoadStatus status, std::ostream* out)
{
    // Index 0 is the first enumerator, so the order must follow the enum's declaration.
    static constexpr std::string_view kNames[] = {"Loaded", "NoMaps", "Unreadable"};
    // Adding a value after Unreadable stops the build until a name is added here.
    static_assert(testsupport::namesEvery(LoadStatus::Unreadable, kNames));
    // A value past the table prints as "(value N has no name)" rather than reading out of bounds.
    testsupport::printEnumName(status, kNames, out);
}

inline void PrintTo(GameKind game, std::ostream* out)
{
    // Four names, so GameKind::Baseoa must have the underlying value 3.
    static constexpr std::string_view kNames[] = {"Unknown", "Baseq3", "Missionpack", "Baseoa"};
    static_assert(testsupport::namesEvery(GameKind::Baseoa, kNames));
    testsupport::printEnumName(game, kNames, out);
}

inline void PrintTo(GameEngine engine, std::ostream* out)
{
    static constexpr std::string_view kNames[] = {"Ioquake3", "Quake3e"};
    static_assert(testsupport::namesEvery(GameEngine::Quake3e, kNames));
    testsupport::printEnumName(engine, kNames, out);
}

inline void PrintTo(VisibilityChoice choice, std::ostream* out)
{
    static constexpr std::string_view kNames[] = {"Visible", "NotVisible"};
    static_assert(testsupport::namesEvery(VisibilityChoice::NotVisible, kNames));
    testsupport::printEnumName(choice, kNames, out);
}

inline void PrintTo(JpegVerdict verdict, std::ostream* out)
{
    static constexpr std::string_view kNames[] = {"Shown", "ShownWithFlaw", "NotShown"};
    static_assert(testsupport::namesEvery(JpegVerdict::NotShown, kNames));
    testsupport::printEnumName(verdict, kNames, out);
}

inline void PrintTo(OwnPackStep step, std::ostream* out)
{
    // Named in the order the enum declares the steps, which the assert cannot check, only the
    // count.
    static constexpr std::string_view kNames[] = {"Checked", "Written", "Renamed", "Forgotten"};
    static_assert(testsupport::namesEvery(OwnPackStep::Forgotten, kNames));
    testsupport::printEnumName(step, kNames, out);
}

// The kinds have stable names of their own, the ones the doctor's JSON gives.
inline void PrintTo(ProblemKind kind, std::ostream* out)
{
    *out << problemKindName(kind);
}

// The two times are in nanoseconds, so the output names the unit after each one.
inline void PrintTo(const PackStamp& stamp, std::ostream* out)
{
    *out << "{device " << stamp.device << ", inode " << stamp.inode << ", size " << stamp.size << ", modified "
         << stamp.modifiedNs << " ns, changed " << stamp.changedNs << " ns}";
}

} // namespace korvelin
