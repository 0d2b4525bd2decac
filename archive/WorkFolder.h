#pragma once
// The work folder: the scratch space where archive entries are unpacked to be
// read and where files bound for an archive are prepared. It belongs to the
// running program alone: a fresh folder under the system's temporary folder,
// never the program's own folder (which may be the game's folder, holding the
// player's own "maps", "scripts" and "levelshots"), so that emptying it never
// touches a player's file and two running copies never empty each other's.
// It holds the subfolders "levelshots", "scripts" and "maps" and is removed
// with everything in it when the object goes.
//
// A run that is killed cannot remove its folder, so each new work folder
// first removes those of earlier runs that are no longer alive: only
// Korvelin's own (named "korvelin-XXXXXX", with a run lock file in the
// user's lock folder, see ZipCommitLock) and only the user's own. A run
// shows it is alive by the lock it holds on that file for as long as its
// work folder exists (flock: the system lets it go when the process ends,
// however it ends), not by a process id, which the system gives out again.

#include "files/FileOutcome.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace korvelin {

class WorkFolder {
public:
    // Makes the folder under the system's temporary folder (temporaryFolder:
    // $TMPDIR, else /tmp), or in the current folder when that does not exist.
    WorkFolder();
    // Makes the folder inside `parent` instead (tests).
    explicit WorkFolder(const std::filesystem::path& parent);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    // Whether the folder and its three subfolders were made, and if not why.
    const FileOutcome& created() const { return m_created; }
    bool isValid() const { return m_created.ok(); }

    const std::filesystem::path& root() const { return m_root; }
    std::filesystem::path levelShots() const { return m_root / "levelshots"; }
    std::filesystem::path scripts() const { return m_root / "scripts"; }
    std::filesystem::path maps() const { return m_root / "maps"; }

    // The subfolder for an archive folder "maps/", "scripts/" or
    // "levelshots/" (without regard to case, "\" as "/"); nullopt for any other.
    std::optional<std::filesystem::path> subfolderFor(std::string_view archiveFolder) const;
    // Where the entry `archiveFolder` + `fileName` is unpacked; nullopt for an
    // entry that isSafeEntryToUnpack rejects.
    std::optional<std::filesystem::path> fileFor(std::string_view archiveFolder,
                                                 std::string_view fileName) const;

    // Each deletes the ordinary files of one subfolder; folders in it are left
    // alone and an empty subfolder is no error. A file that cannot be deleted
    // does not stop the others; the first one is reported.
    FileOutcome removeLevelShots() const;
    FileOutcome removeScripts() const;
    FileOutcome removeMaps() const;

private:
    void make(const std::filesystem::path& parent);

    int m_runLock = -1;
    std::filesystem::path m_runLockPath;
    std::filesystem::path m_root;
    FileOutcome m_created;
};

// True only for an existing ordinary file whose name does not start with "."
// (a hidden file); false for a folder, a missing path and on any error.
bool fileExists(const std::filesystem::path& path);

// Copies `src` to `dst` byte for byte, replacing any file there. On failure
// `dst` is left as it was before (no partial copy) and the reason is given.
FileOutcome copyFile(const std::filesystem::path& src, const std::filesystem::path& dst);

} // namespace korvelin
