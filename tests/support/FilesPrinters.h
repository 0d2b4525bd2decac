#pragma once
// How a failed check prints the values of files/ it compares: fields and
// enumerators in words, not bytes. Found by GoogleTest through the types'
// namespace.

#include "files/DiskFile.h"
#include "files/FileOutcome.h"
#include "support/EnumNames.h"

#include <ostream>

namespace korvelin {

inline void PrintTo(FileProblem problem, std::ostream* out)
{
    static constexpr std::string_view kNames[] = {"None",         "Missing",       "NotAZip",
                                                  "Damaged",      "Unsupported",   "TooLarge",
                                                  "UnsafeName",   "NoPermission",  "ChangedOnDisk",
                                                  "NoSpace",      "Failed"};
    static_assert(testsupport::namesEvery(FileProblem::Failed, kNames));
    testsupport::printEnumName(problem, kNames, out);
}

inline void PrintTo(const FileFingerprint& print, std::ostream* out)
{
    *out << "{size " << print.size << ", modified " << print.modifiedNs << " ns, inode " << print.inode
         << ", device " << print.device << "}";
}

} // namespace korvelin
