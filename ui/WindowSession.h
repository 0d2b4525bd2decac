#pragma once
// What the main window keeps between its handlers, without its widgets: the
// archive the last load read with its entry lists and in-map names, the map
// table and the table as last loaded or saved, the map the details show, the
// picture awaiting its save, the busy and closing flags, and the rules the
// window follows with them (when Hide is enabled, what counts as an edit not
// yet saved, when a close must wait). In a folder with Korvelin's own pack
// the details are what the game reads there, and Save and Hide change the
// own pack, never the map pack (OwnPackSession.h). No Qt: the window reads
// and drives it.

#include "archive/ArchiveLoader.h"
#include "archive/ArchiveSaver.h"
#include "archive/EntryClassification.h"
#include "archive/ListedElsewhere.h"
#include "archive/OwnPackSession.h"
#include "files/FileOutcome.h"
#include "model/MapTable.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvelin {
class WorkFolder;
} // namespace korvelin

namespace korvelin::ui {

class WindowSession {
public:
    WindowSession();
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    // --- The game's install ---
    // The install's base folder (as --base names it) the player named for
    // folders whose game's install was not found; none by default.
    void setNamedInstall(std::optional<std::filesystem::path> base) { m_namedInstall = std::move(base); }
    const std::optional<std::filesystem::path>& namedInstall() const { return m_namedInstall; }
    // The install a folder is read with: that of the game found to hold it
    // (archive/InstallOfFolder.h), else the named one; the game's own maps,
    // bots and list then come from there.
    std::optional<std::filesystem::path> installFor(const std::filesystem::path& folder) const;

    // --- The loaded archive ---
    // Loads `archive` into the map table (see loadArchive); the entry lists
    // and in-map names take what it read, and a table read whole counts as
    // saved. A load that read no map leaves its outcome here as well.
    const LoadedArchive& load(const std::filesystem::path& archive, const LoadOptions& options,
                              const WorkFolder* workFolder);
    // The archive the last load read, as the engine describes it now; null
    // when none is loaded.
    const LoadedArchive* loadedArchive() const { return m_loaded.get(); }
    // The last load read maps and nothing has dropped it since.
    bool archiveLoaded() const;
    // No archive is loaded any more; nor does a picture await its save.
    void forgetLoadedArchive();
    // The entry lists, in-map names and the map shown go with the archive.
    void clearLists();

    MapTable& mapTable() { return m_mapTable; }
    const MapTable& mapTable() const { return m_mapTable; }
    // The loaded archive's entry lists and in-map names; never shown.
    EntryLists& entryLists() { return m_lists; }
    const EntryLists& entryLists() const { return m_lists; }
    const std::vector<std::string>& inMapNames() const { return m_inMapNames; }

    // --- The map the details show, and the edits typed for it ---
    std::optional<std::size_t> shownMap() const { return m_shownMap; }
    void showMap(std::optional<std::size_t> map) { m_shownMap = map; }
    // A long name typed goes to the map shown while it was typed.
    void editLongName(const std::string& typed);
    // A frag limit typed, likewise; false, changing nothing, when the game
    // could not read it.
    bool editFragLimit(const std::string& typed);
    // The loaded archive's map table holds details, or a picture, its
    // scripts do not.
    bool hasUnsavedEdits() const;

    // --- The engine's work on the loaded archive ---
    // Reads the in-map names in place; the edits and a chosen picture stay.
    FileOutcome readInMapNames();
    // Each map's long name as Save hands it to the script writer: the
    // no-name text `noName` with plain letters, the rest as typed.
    std::vector<std::string> longNamesToWrite(const std::string& noName) const;
    // Writes the table, with `toWrite` as the long names, into the archive.
    // Written, the table holds what the scripts hold and counts as saved, and
    // a picture saved is the archive's level shot; not written, the table
    // keeps what was typed. Every map Korvelin hid in the archive (or in the
    // own pack) comes back into the menus, as the scripts are written again;
    // with nothing hidden and nothing edited nothing is written. Without a
    // work folder nothing is written.
    SaveOutcome save(const std::vector<std::string>& toWrite, const WorkFolder* workFolder,
                     const SaveOptions& options = {});
    // Save's options for the maps of the loaded archive that the game lists
    // from elsewhere in its folder (read now, only when some map has no
    // block of its own): those the player did not edit get no block; those
    // edited go into `editedTwice`, for a save lists them a second time.
    SaveOptions mapsListedElsewhere(std::vector<ListedElsewhere>& editedTwice) const;
    // Sets `map` of the loaded archive not visible.
    HideOutcome hide(std::size_t map);
    // Brings `map`, which Korvelin hid, back into the menus with the block
    // it kept, as the command line's save --unhide does; the edits typed
    // (for it too) stay in the table, not yet saved. `changed` false: it
    // was not hidden, and nothing was written.
    HideOutcome showAgain(std::size_t map, const WorkFolder* workFolder);
    // The maps (UTF-8) the last save or showAgain brought back into the menus.
    const std::vector<std::string>& shownAgain() const { return m_shownAgain; }

    // --- Korvelin's own pack ---
    // The loaded archive's folder holds an own pack: the details shown are
    // what the game reads there, and Save and Hide write the own pack.
    bool throughOwnPack() const { return m_ownPack != nullptr; }
    // The own pack's file name; empty without one.
    std::string ownPackName() const;
    // The loaded archive's folder has no own pack, and one may be made there.
    bool ownPackMayBeBuilt() const;
    // Builds the own pack, after which Save and Hide go there. The edits
    // not yet saved stay, to be saved into it.
    FileOutcome buildOwnPack();
    // The maps (raw) the last save through the own pack left out: the game
    // could hold no more.
    const std::vector<std::string>& leftOutOfOwnPack() const { return m_leftOut; }

    // --- The picture browser and the picture awaiting its save ---
    bool pictureBrowserOpen() const { return m_browserOpen; }
    void openPictureBrowser() { m_browserOpen = true; }
    void closePictureBrowser() { m_browserOpen = false; }
    // OK records `file` for `map`, the map chosen at that moment; saving
    // puts it in the archive.
    void acceptPicture(std::optional<std::size_t> map, const std::string& file);
    bool pictureAwaitingSave() const { return m_pictureAwaitingSave; }

    // The hide button: enabled exactly when a map is chosen, the picture
    // browser is closed, no picture accepted with OK awaits its save, and
    // the chosen map counts as visible.
    bool hideEnabled(std::optional<std::size_t> chosenMap) const;
    // The same button shows the map again instead: under the same terms,
    // when the chosen map is one Korvelin hid.
    bool showAgainEnabled(std::optional<std::size_t> chosenMap) const;

    // --- Busy and closing ---
    // A load, a walk, a save or a hide runs; they nest. True when this one
    // starts (or ends) the busy time, when the window locks (or unlocks).
    bool beginBusy();
    bool endBusy();
    bool busy() const { return m_busyDepth > 0; }
    // A close request while busy waits: true when it must.
    bool holdClose();
    // Once the work has ended: whether a close waited for it (asked once).
    bool takeWaitingClose();
    // The window's way out runs once: true the first time.
    bool beginClosing();
    bool closed() const { return m_closed; }

    // True only while the filter walks the archive list.
    bool filterRunning() const { return m_filterRunning; }
    void setFilterRunning(bool running) { m_filterRunning = running; }

    // --- The question about edits not yet saved ---
    // Handlers that drop the loaded archive's details nest; only the
    // outermost asks. When the player cancels its question, that handler
    // and every one it runs inside itself drop nothing: putting the
    // player's choice back runs handlers too.
    bool mayAskAboutEdits() const { return m_editsQuestionDepth == 0; }
    // A handler begins; `cancelled`: the question it just asked was cancelled.
    void enterEditsQuestion(bool cancelled = false);
    void leaveEditsQuestion();
    // The outermost handler's question was cancelled: nothing is dropped
    // until it ends.
    bool editsQuestionCancelled() const { return m_editsQuestionCancelled; }

private:
    void keepEntryLists();
    // The loaded archive's maps Korvelin hid.
    std::vector<std::size_t> hiddenMaps() const;
    // After a write: those of `wereHidden` the menus list again.
    void noteShownAgain(const std::vector<std::size_t>& wereHidden);
    // The table as the archive holds it: what showAgain writes, leaving
    // every edit typed out.
    MapTable tableAsRead() const;
    SaveOutcome saveThroughOwnPack(const WorkFolder& workFolder);
    // A save written: the table holds what the scripts hold and counts as
    // saved, and the pictures saved are the level shots.
    void afterSave(const std::vector<std::string>& toWrite, const SaveOutcome& saved, const WorkFolder& workFolder);
    // The folder read again after the own pack changed; the maps judged
    // anew, and with `details` their details read from it too.
    void readOwnPackAgain(bool details);
    // After a save through the own pack: each map's picture is the level
    // shot the own pack holds now, but those of `failures`.
    void takeSavedOwnPackLevelShots(const WorkFolder& workFolder, const std::vector<PictureCopyFailure>& failures);

    std::optional<std::filesystem::path> m_namedInstall;
    std::unique_ptr<LoadedArchive> m_loaded;
    std::unique_ptr<FolderReading> m_ownPack; // the folder as the game reads it, when it holds an own pack
    std::vector<std::string> m_leftOut;
    std::vector<std::string> m_shownAgain;
    MapTable m_mapTable;
    MapTable m_savedTable; // the map table as last loaded or saved
    EntryLists m_lists;
    std::vector<std::string> m_inMapNames;
    std::optional<std::size_t> m_shownMap;
    bool m_browserOpen = false;
    bool m_pictureAwaitingSave = false; // a picture accepted with OK, not yet saved
    int m_busyDepth = 0;
    bool m_closeWaiting = false;
    bool m_closed = false;
    bool m_filterRunning = false;
    int m_editsQuestionDepth = 0;
    bool m_editsQuestionCancelled = false;
};

} // namespace korvelin::ui
