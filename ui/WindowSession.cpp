/*
 * Holds one window's session: the loaded archive, the map table of typed edits beside a copy taken
 * at load or save, and the reading of the folder's own pack when there is one. Load, save, hide
 * and show again each take one of two routes: through the own pack when it exists, otherwise by
 * writing the archive itself in the work folder. After each change, keepEntryLists copies the
 * archive's lists for the window. Counters for busy work and for the nested edits question,
 * together with the waiting-close and closed flags, let the window put off or refuse a close.
 */
#include "ui/WindowSession.h"

#include "archive/GameOfFolder.h"
#include "archive/InstallOfFolder.h"
#include "archive/WorkFolder.h"
#include "files/Text.h"
#include "model/NameKeys.h"
#include "model/ArenaScriptWriter.h"
#include "model/ScriptText.h"

#include <algorithm>

namespace korvelin::ui {

WindowSession::WindowSession() = default;
WindowSession::~WindowSession() = default;

// The install is looked for from the folder first. The named install is used only when the folder
// finds none and the two places do not overlap; otherwise there is no install.
std::optional<std::filesystem::path> WindowSession::installFor(const std::filesystem::path& folder) const
{
    if (std::optional<std::filesystem::path> found = installBaseOfFolder(folder))
        return found;
    if (m_namedInstall && !baseOverlapsFolder(folder, *m_namedInstall))
        return m_namedInstall;
    return std::nullopt;
}

const LoadedArchive& WindowSession::load(const std::filesystem::path& archive, const LoadOptions& options,
                                         const WorkFolder* workFolder)
{
    // Each load replaces the previous archive and forgets its own pack, the maps left out and the
    // maps shown again, whatever the new load's status.
    m_loaded = std::make_unique<LoadedArchive>(loadArchive(archive, options, m_mapTable, workFolder));
    m_ownPack.reset();
    m_leftOut.clear();
    m_shownAgain.clear();
    if (m_loaded->status == LoadStatus::Loaded) {
        // The own pack is looked for only after a successful load. When found, it decides how the
        // game sees each map, and its details are read into the table.
        m_ownPack = readFolderWithOwnPack(archive.parent_path(), installFor(archive.parent_path()));
        if (m_ownPack != nullptr) {
            judgeThroughOwnPack(*m_ownPack, *m_loaded);
            readDetailsThroughOwnPack(*m_ownPack, *m_loaded, m_mapTable);
            if (workFolder != nullptr)
                takeOwnPackLevelShots(*m_ownPack, *m_loaded, m_mapTable, *workFolder);
        }
    }
    keepEntryLists();
    // Only a successful load resets the baseline that hasUnsavedEdits compares against; with
    // nothing loaded, hasUnsavedEdits answers false anyway.
    if (m_loaded->status == LoadStatus::Loaded)
        m_savedTable = m_mapTable;
    return *m_loaded;
}

bool WindowSession::archiveLoaded() const
{
    return m_loaded != nullptr && m_loaded->status == LoadStatus::Loaded;
}

// Drops the archive, the own pack and the pending picture, but keeps the table and the lists the
// window shows.
void WindowSession::forgetLoadedArchive()
{
    m_loaded.reset();
    m_ownPack.reset();
    m_pictureAwaitingSave = false;
}

// Also empties what the window lists and the shown map, then forgets the archive.
void WindowSession::clearLists()
{
    m_lists = {};
    m_inMapNames.clear();
    m_shownMap.reset();
    forgetLoadedArchive();
}

void WindowSession::keepEntryLists()
{
    // With no archive, both lists become empty.
    m_lists = m_loaded != nullptr ? m_loaded->lists : EntryLists{};
    m_inMapNames = m_loaded != nullptr ? m_loaded->inMapNames : std::vector<std::string>{};
}

void WindowSession::editLongName(const std::string& typed)
{
    // The edit goes to whichever row m_shownMap names.
    m_mapTable.editLongName(m_shownMap, typed);
}

bool WindowSession::editFragLimit(const std::string& typed)
{
    return m_mapTable.editFragLimit(m_shownMap, typed);
}

bool WindowSession::hasUnsavedEdits() const
{
    if (!archiveLoaded())
        return false;
    if (m_pictureAwaitingSave)
        return true;
    // What Save would write differs from what the table held when the
    // archive was loaded or last saved. (Not from what the game reads back:
    // a map beyond the game's limits gets its defaults again, whatever was
    // written for it.)
    if (m_savedTable.mapCount() != m_mapTable.mapCount())
        return true;
    // Both tables hold the same number of rows here, so each row is compared by the script values
    // Save would write for it.
    for (std::size_t i = 0; i < m_mapTable.mapCount(); ++i) {
        if (scriptValuesOf(m_mapTable.row(i)) != scriptValuesOf(m_savedTable.row(i)))
            return true;
    }
    return false;
}

FileOutcome WindowSession::readInMapNames()
{
    if (!archiveLoaded())
        return FileOutcome::failure(FileProblem::Failed, "no archive is loaded");
    const FileOutcome read = korvelin::readInMapNames(*m_loaded, m_mapTable);
    // The names are taken over only when reading them succeeded.
    if (read)
        m_inMapNames = m_loaded->inMapNames;
    return read;
}

std::vector<std::string> WindowSession::longNamesToWrite(const std::string& noName) const
{
    // The no-name text is written with plain letters ("zmien"), not with the
    // "?" its "ń" would become.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < m_mapTable.mapCount(); ++i) {
        const std::string& name = m_mapTable.row(i).longName;
        // Only a name exactly equal to noName is rewritten; every other typed name is written as
        // it stands.
        names.push_back(name == noName ? withPlainPolishLetters(name) : name);
    }
    return names;
}

SaveOptions WindowSession::mapsListedElsewhere(std::vector<ListedElsewhere>& editedTwice) const
{
    SaveOptions options;
    // The own pack lists every map once, whatever the other packs hold.
    if (m_loaded == nullptr || m_ownPack != nullptr || !hasMapsWithoutBlocks(*m_loaded))
        return options;
    const FolderReading reading =
        readGameFolder(m_loaded->path.parent_path(), installFor(m_loaded->path.parent_path()));
    for (const ListedElsewhere& listed : korvelin::mapsListedElsewhere(*m_loaded, reading)) {
        // A map whose table row differs from what was read counts as edited, and the caller is
        // told of it through editedTwice. An index beyond the table counts as unedited and gets no
        // new block.
        const bool edited = listed.map < m_mapTable.mapCount()
            && scriptValuesOf(m_mapTable.row(listed.map)) != scriptValuesOf(m_loaded->maps[listed.map].asRead);
        if (edited)
            editedTwice.push_back(listed);
        else
            options.noNewBlock.push_back(listed.map);
    }
    return options;
}

std::vector<std::size_t> WindowSession::hiddenMaps() const
{
    std::vector<std::size_t> hidden;
    // The loop's own check for a loaded archive gives an empty list when none is loaded.
    for (std::size_t i = 0; m_loaded != nullptr && i < m_loaded->maps.size(); ++i) {
        if (m_loaded->maps[i].hidden)
            hidden.push_back(i);
    }
    return hidden;
}

void WindowSession::noteShownAgain(const std::vector<std::size_t>& wereHidden)
{
    m_shownAgain.clear();
    // Indexes beyond the loaded maps are skipped. Only maps no longer hidden after the change are
    // named.
    for (const std::size_t i : wereHidden) {
        if (i < m_loaded->maps.size() && !m_loaded->maps[i].hidden)
            m_shownAgain.push_back(m_loaded->maps[i].name);
    }
}

SaveOutcome WindowSession::save(const std::vector<std::string>& toWrite, const WorkFolder* workFolder,
                                const SaveOptions& given)
{
    m_shownAgain.clear();
    // A save writes every map's script again, so a hidden map comes back
    // (save --unhide's way): hiding lasts until the next save.
    const std::vector<std::size_t> wereHidden = hiddenMaps();
    SaveOptions options = given;
    options.unhide.insert(options.unhide.end(), wereHidden.begin(), wereHidden.end());
    std::vector<std::string> asTyped;
    // The table's long names are swapped for the names to write, and the typed ones are kept so
    // that a failed save can put them back. toWrite is indexed against the table's rows.
    for (std::size_t i = 0; i < toWrite.size(); ++i) {
        asTyped.push_back(m_mapTable.row(i).longName);
        m_mapTable.row(i).longName = toWrite[i];
    }
    SaveOutcome saved;
    // Routes: through the own pack, through the archive itself, or failure when there is no work
    // folder.
    if (workFolder != nullptr && m_loaded != nullptr && m_ownPack != nullptr)
        saved = saveThroughOwnPack(*workFolder);
    else if (workFolder != nullptr && m_loaded != nullptr)
        saved = saveArchive(*m_loaded, m_mapTable, *workFolder, options);
    else
        saved.outcome = FileOutcome::failure(FileProblem::Failed, "the work folder could not be made");
    // The lists are refreshed before the outcome is checked, so they follow the archive even after
    // a failed save.
    keepEntryLists();
    if (!saved.ok()) {
        for (std::size_t i = 0; i < asTyped.size(); ++i)
            m_mapTable.row(i).longName = asTyped[i];
        return saved;
    }
    // This line is reached only after a successful save, and both saving branches need a work
    // folder, so workFolder is non-null here.
    afterSave(toWrite, saved, *workFolder);
    noteShownAgain(wereHidden);
    return saved;
}

void WindowSession::afterSave(const std::vector<std::string>& toWrite, const SaveOutcome& saved,
                              const WorkFolder& workFolder)
{
    for (std::size_t i = 0; i < toWrite.size(); ++i)
        m_mapTable.row(i).longName = longNameAsWritten(toWrite[i]);
    if (m_ownPack != nullptr) {
        // The own pack is read again with its details before the baseline is taken. The pictures
        // put back by takeSavedOwnPackLevelShots are in that baseline, but the flag below stays
        // set while any copy failed.
        readOwnPackAgain(true);
        takeSavedOwnPackLevelShots(workFolder, saved.copyFailures);
    }
    m_savedTable = m_mapTable;
    // A replacement picture saved is the archive's level shot now: the next
    // save leaves it be.
    for (std::size_t i = 0; i < m_loaded->maps.size() && i < m_mapTable.mapCount(); ++i) {
        // A map whose picture could not be copied keeps its old level shot in the loaded archive.
        const bool failed = std::any_of(saved.copyFailures.begin(), saved.copyFailures.end(),
                                        [i](const PictureCopyFailure& failure) { return failure.map == i; });
        if (!failed && !m_mapTable.row(i).picture.empty())
            m_loaded->maps[i].picture = m_mapTable.row(i).picture;
    }
    // A single copy failure keeps the pending-picture flag set, which keeps Hide and Show again
    // disabled and the edits unsaved.
    if (saved.copyFailures.empty())
        m_pictureAwaitingSave = false;
}

HideOutcome WindowSession::hide(std::size_t map)
{
    // Without an own pack, hideMap works on the archive itself and the lists follow it.
    if (m_ownPack == nullptr) {
        const HideOutcome hidden = hideMap(*m_loaded, map);
        keepEntryLists();
        return hidden;
    }
    m_leftOut.clear();
    HideOutcome hidden;
    // Through the own pack, a map that is out of range or not visible gives an unchanged outcome.
    if (map >= m_loaded->maps.size() || !m_loaded->maps[map].visible)
        return hidden;
    OwnPackChanges changes;
    // The own pack is told of the map by its name in Latin-1.
    changes.hide.push_back(latin1FromUtf8(m_loaded->maps[map].name));
    const Result<OwnPackPlan> plan = saveIntoOwnPack(m_loaded->path.parent_path(), installFor(m_loaded->path.parent_path()), changes);
    if (!plan) {
        hidden.outcome = plan.whyNot();
        return hidden;
    }
    hidden.changed = true;
    // The edits typed for other maps stay in the table.
    readOwnPackAgain(false);
    return hidden;
}

// Rows the loaded archive also holds go back to what was read, together with the archive's
// picture; further rows keep their typed values. showAgain writes this table, so unhiding one map
// does not save the edits.
MapTable WindowSession::tableAsRead() const
{
    MapTable table = m_mapTable;
    for (std::size_t i = 0; i < m_loaded->maps.size() && i < table.mapCount(); ++i) {
        table.row(i) = m_loaded->maps[i].asRead;
        table.row(i).picture = m_loaded->maps[i].picture;
    }
    return table;
}

HideOutcome WindowSession::showAgain(std::size_t map, const WorkFolder* workFolder)
{
    m_shownAgain.clear();
    HideOutcome shown;
    // No archive, an index out of range or a map that is not hidden gives an unchanged outcome.
    if (!archiveLoaded() || map >= m_loaded->maps.size() || !m_loaded->maps[map].hidden)
        return shown;
    if (m_ownPack != nullptr) {
        m_leftOut.clear();
        OwnPackChanges changes;
        changes.unhide.push_back(latin1FromUtf8(m_loaded->maps[map].name));
        const Result<OwnPackPlan> plan =
            saveIntoOwnPack(m_loaded->path.parent_path(), installFor(m_loaded->path.parent_path()), changes);
        if (!plan) {
            shown.outcome = plan.whyNot();
            return shown;
        }
        // The edits typed stay in the table.
        readOwnPackAgain(false);
    } else {
        if (workFolder == nullptr) {
            shown.outcome = FileOutcome::failure(FileProblem::Failed, "the work folder could not be made");
            return shown;
        }
        SaveOptions options;
        options.unhide.push_back(map);
        // The archive is written from the values as read, with only this map unhidden.
        shown.outcome = saveArchive(*m_loaded, tableAsRead(), *workFolder, options).outcome;
        keepEntryLists();
        if (!shown.ok())
            return shown;
    }
    noteShownAgain({map});
    // The outcome reports a change only when the map is no longer hidden after the reread or the
    // rewrite.
    shown.changed = !m_shownAgain.empty();
    return shown;
}

SaveOutcome WindowSession::saveThroughOwnPack(const WorkFolder& workFolder)
{
    OwnPackSaveChanges save = ownPackSaveChanges(*m_ownPack, *m_loaded, m_mapTable, workFolder);
    // Every hidden map is unhidden by the save, each name added once: a name already among the
    // changes is not added again.
    for (const std::size_t i : hiddenMaps()) {
        const std::string raw = latin1FromUtf8(m_loaded->maps[i].name);
        if (std::find(save.changes.unhide.begin(), save.changes.unhide.end(), raw) == save.changes.unhide.end())
            save.changes.unhide.push_back(raw);
    }
    SaveOutcome saved;
    // Picture copy failures reach the caller even when the own pack cannot be written.
    saved.copyFailures = std::move(save.copyFailures);
    const Result<OwnPackPlan> plan = saveIntoOwnPack(m_loaded->path.parent_path(), installFor(m_loaded->path.parent_path()), save.changes);
    if (!plan) {
        saved.outcome = plan.whyNot();
        return saved;
    }
    // Of the maps the game could hold no more of, the player hears of this
    // archive's.
    m_leftOut.clear();
    // A map is counted as this archive's when its mapMatchKey equals that of some loaded map's
    // Latin-1 name.
    for (const std::string& map : plan->leftOut) {
        const bool ours = std::any_of(m_loaded->maps.begin(), m_loaded->maps.end(), [&](const LoadedMap& loaded) {
            return mapMatchKey(latin1FromUtf8(loaded.name)) == mapMatchKey(map);
        });
        if (ours)
            m_leftOut.push_back(map);
    }
    return saved;
}

void WindowSession::takeSavedOwnPackLevelShots(const WorkFolder& workFolder,
                                               const std::vector<PictureCopyFailure>& failures)
{
    // A picture saved is the own pack's level shot now, a TGA: the window
    // shows and names that one, as the game does. A picture that could not
    // be made into one still awaits its save.
    takeOwnPackLevelShots(*m_ownPack, *m_loaded, m_mapTable, workFolder);
    // After the level shots are taken, each picture that failed to copy goes back into its row, so
    // it still awaits its save.
    for (const PictureCopyFailure& failure : failures) {
        if (failure.map < m_mapTable.mapCount())
            m_mapTable.row(failure.map).picture = failure.picture;
    }
}

void WindowSession::readOwnPackAgain(bool details)
{
    // details false keeps the typed edits in the table; true reads the own pack's details over
    // them.
    std::unique_ptr<FolderReading> again = readFolderWithOwnPack(m_loaded->path.parent_path(), installFor(m_loaded->path.parent_path()));
    if (again == nullptr)
        return; // gone since the write: what was read before stays
    m_ownPack = std::move(again);
    judgeThroughOwnPack(*m_ownPack, *m_loaded);
    if (details)
        readDetailsThroughOwnPack(*m_ownPack, *m_loaded, m_mapTable);
}

bool WindowSession::ownPackMayBeBuilt() const
{
    // Only an archive without an own pack, in a folder where one is allowed, may have one built.
    return archiveLoaded() && m_ownPack == nullptr && ownPackAllowedIn(m_loaded->path.parent_path());
}

FileOutcome WindowSession::buildOwnPack()
{
    // Empty changes build the own pack without hiding or unhiding anything. Callers check
    // ownPackMayBeBuilt first, since m_loaded is used unchecked.
    const Result<OwnPackPlan> built = saveIntoOwnPack(m_loaded->path.parent_path(), installFor(m_loaded->path.parent_path()), {});
    if (!built)
        return built.whyNot();
    m_ownPack = readFolderWithOwnPack(m_loaded->path.parent_path(), installFor(m_loaded->path.parent_path()));
    if (m_ownPack == nullptr)
        return FileOutcome::failure(FileProblem::Failed, "Korvelin's pack cannot be read back");
    // The details keep what the map pack said and the player typed, so
    // that Save finds the edits; the game's view of each map is the own
    // pack's now.
    judgeThroughOwnPack(*m_ownPack, *m_loaded);
    return FileOutcome::success();
}

std::string WindowSession::ownPackName() const
{
    if (m_ownPack == nullptr)
        return {};
    // The first pack marked as own gives the name; with none, the name is empty.
    for (const DoctorPack& pack : m_ownPack->packs) {
        if (pack.isOwnPack())
            return pack.place.fileName;
    }
    return {};
}

void WindowSession::acceptPicture(std::optional<std::size_t> map, const std::string& file)
{
    // No chosen map, an index beyond the table or an empty file name changes nothing.
    if (!map || *map >= m_mapTable.mapCount() || file.empty())
        return;
    m_mapTable.row(*map).picture = file;
    // The flag counts as an unsaved edit and disables Hide and Show again until a save copies
    // every picture.
    m_pictureAwaitingSave = true;
}

bool WindowSession::hideEnabled(std::optional<std::size_t> chosenMap) const
{
    // A map listed in the arenas file may be hidden even when it is not visible.
    const bool visible = chosenMap && archiveLoaded() && *chosenMap < m_loaded->maps.size()
        && (m_loaded->maps[*chosenMap].visible || m_loaded->maps[*chosenMap].inArenasFile);
    return visible && !m_browserOpen && !m_pictureAwaitingSave;
}

bool WindowSession::showAgainEnabled(std::optional<std::size_t> chosenMap) const
{
    const bool hidden = chosenMap && archiveLoaded() && *chosenMap < m_loaded->maps.size()
        && m_loaded->maps[*chosenMap].hidden;
    return hidden && !m_browserOpen && !m_pictureAwaitingSave;
}

bool WindowSession::beginBusy()
{
    // Nested busy spans are counted; only the outermost begin answers true and only the last end
    // does. begin, begin, end, end answers true, false, false, true.
    return m_busyDepth++ == 0;
}

bool WindowSession::endBusy()
{
    return --m_busyDepth == 0;
}

bool WindowSession::holdClose()
{
    if (!busy())
        return false;
    // A close asked for while busy waits; takeWaitingClose hands it over once, after the last busy
    // span ends.
    m_closeWaiting = true;
    return true;
}

bool WindowSession::takeWaitingClose()
{
    const bool waiting = m_closeWaiting && !busy();
    if (waiting)
        m_closeWaiting = false;
    return waiting;
}

void WindowSession::enterEditsQuestion(bool cancelled)
{
    // Only the outermost question records whether it was cancelled; nested ones keep that answer
    // until the last one leaves.
    if (m_editsQuestionDepth++ == 0)
        m_editsQuestionCancelled = cancelled;
}

void WindowSession::leaveEditsQuestion()
{
    if (--m_editsQuestionDepth == 0)
        m_editsQuestionCancelled = false;
}

bool WindowSession::beginClosing()
{
    // Only the first call answers true, so a window closes once.
    if (m_closed)
        return false;
    m_closed = true;
    return true;
}

} // namespace korvelin::ui
