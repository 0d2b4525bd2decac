#pragma once
// Why the zip component refuses or fails, in English: the engine's messages
// give each a Polish text of its own (archive/EngineMessages.h problemText).

namespace korvelin::engine_reason {

// A reader gave up waiting for another program's commit of the archive.
inline constexpr const char* kCommitInProgress = "a save of the archive by another program is still in progress";
// A commit gave up waiting for another commit of the same archive.
inline constexpr const char* kOtherSaveRunning = "another save of the archive is still running";
// The archive on disk is no longer the one that was loaded.
inline constexpr const char* kChangedOnDisk = "the archive changed on disk since it was loaded";
// Another program (a download) still holds the archive open for writing.
inline constexpr const char* kBeingWritten = "another program is still writing the archive";
inline constexpr const char* kNeedsZip64 =
    "the saved archive would need Zip64 (more than 65,535 entries or more than 4 GiB), which the game cannot read";
inline constexpr const char* kNulInName = "an entry name holds a NUL byte, which a rewritten archive cannot keep";
// A file that begins as a zip archive does but lacks the table of
// contents a zip keeps at its end: a download cut short, most often.
inline constexpr const char* kIncomplete =
    "damaged or incomplete: it begins as a zip archive but its table of contents at the end is missing (a download "
    "cut short?)";
inline constexpr const char* kOtherOwner =
    "the archive belongs to another user, and a saved archive could not be given back to them";
inline constexpr const char* kOtherGroup =
    "the archive belongs to a group this user is not in, and a saved archive could not be given back to it";

} // namespace korvelin::engine_reason
