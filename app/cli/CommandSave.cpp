#include "CliSupport.h"

#include "archive/ArchiveSaver.h"
#include "archive/EngineMessages.h"
#include "archive/GameBots.h"
#include "archive/GameOfFolder.h"
#include "archive/ListedElsewhere.h"
#include "archive/OwnPackLevelShot.h"
#include "OwnPackEdits.h"
#include "DoctorOptions.h"
#include "model/ArenaScriptWriter.h"
#include "model/ScriptText.h"
#include "files/Text.h"

#include <algorithm>
#include <iostream>
#include <system_error>

namespace korvelin::cli {

namespace {

// One "--map NAME" group and the edits that follow it.
struct MapEdits {
    std::string map;
    std::optional<std::string> longName;
    std::optional<std::string> fragLimit;
    std::optional<std::string> types;
    std::optional<std::string> bots;
    std::optional<std::string> picture;
    bool unhide = false;
};

std::optional<std::string>* editSlot(MapEdits& edits, const std::string& option)
{
    if (option == "--longname")
        return &edits.longName;
    if (option == "--fraglimit")
        return &edits.fragLimit;
    if (option == "--types")
        return &edits.types;
    if (option == "--bots")
        return &edits.bots;
    if (option == "--picture")
        return &edits.picture;
    return nullptr;
}

// A picture path as the table keeps one chosen from disk: absolute, UTF-8.
std::string absolutePicture(const std::string& given)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(pathArgument(given), error);
    if (error)
        path = pathArgument(given);
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The edited maps' blocks, unhidden maps and new pictures into the own
// pack; the map pack stays as it is.
int saveIntoOwnPackOf(const LoadedArchive& loaded, const MapTable& table, const std::vector<MapEdits>& groups,
                      const std::vector<std::size_t>& edited, const FolderReading& reading,
                      const std::filesystem::path& folder, const std::optional<std::filesystem::path>& base,
                      const WorkFolder& work, Language language)
{
    OwnPackChanges changes;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const MapEdits& edits = groups[g];
        const std::string& name = loaded.lists.mapNames[edited[g]];
        const std::string raw = latin1FromUtf8(name);
        if (edits.longName || edits.fragLimit || edits.types || edits.bots)
            changes.blocks.emplace_back(raw, writeArenaBlock(name, table.row(edited[g])));
        else if (edits.unhide)
            changes.unhide.push_back(raw);
        if (!edits.picture)
            continue;
        Result<std::vector<WholeArchiveEntry>> shots =
            ownPackLevelShots(reading, raw, pathArgument(*edits.picture), work.root());
        if (!shots)
            return failure(*edits.picture + ": " + copyErrorText(language) + " - " + problemText(language, shots.whyNot()));
        changes.levelShots.insert(changes.levelShots.end(), shots->begin(), shots->end());
    }
    if (changes.empty())
        return kExitDone;
    return saveChangesIntoOwnPack(reading, folder, base, changes, language);
}

} // namespace

// Applies each map's edits through the window's rules, then saves as the
// window's Save does. A picture that cannot be copied stops the save before
// anything is written.
int runSave(const Arguments& args, Language language)
{

    std::optional<std::string> archive;
    std::optional<std::string> base;
    std::vector<MapEdits> groups;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--base") {
            if (i + 1 >= args.size())
                return usageError("save: --base needs a FOLDER");
            base = args[++i];
            continue;
        }
        if (arg == "--map") {
            if (i + 1 >= args.size())
                return usageError("save: --map needs a NAME");
            groups.push_back({args[++i], {}, {}, {}, {}, {}, false});
            continue;
        }
        if (arg == "--unhide") {
            if (groups.empty())
                return usageError("save: --unhide must follow --map NAME");
            groups.back().unhide = true;
            continue;
        }
        if (looksLikeOption(arg)) {
            if (groups.empty()) {
                MapEdits probe;
                if (editSlot(probe, arg) != nullptr)
                    return usageError("save: " + arg + " must follow --map NAME");
                return usageError("save: unknown option '" + arg + "'");
            }
            std::optional<std::string>* slot = editSlot(groups.back(), arg);
            if (slot == nullptr)
                return usageError("save: unknown option '" + arg + "'");
            if (i + 1 >= args.size())
                return usageError("save: " + arg + " needs a value");
            *slot = args[++i];
            continue;
        }
        if (archive)
            return usageError("save takes one ARCHIVE");
        archive = arg;
    }
    if (!archive)
        return usageError("save takes one ARCHIVE");

    WorkFolder work;
    if (!work.isValid())
        return failure(work.created().reason());
    LoadOptions options;
    options.defaultLongName = defaultLongNameText(language);
    MapTable table;
    // The archive's folder (and the install folder) read as the game reads
    // them: its own bots give the bot of a new block (else the roster
    // stays), and a map the game lists from another source gets no block.
    std::optional<std::filesystem::path> baseFolder;
    if (base)
        baseFolder = pathArgument(*base);
    const std::filesystem::path archiveFolder = pathArgument(*archive).parent_path().empty()
        ? std::filesystem::path(".")
        : pathArgument(*archive).parent_path();
    if (baseFolder && baseOverlapsFolder(archiveFolder, *baseFolder))
        return failure(archiveUnreadableText(
            language, *base, FileOutcome::failure(FileProblem::Failed, engine_reason::kBaseOverlapsFolder)));
    if (!baseFolder)
        baseFolder = foundInstallFor(archiveFolder, language);
    // A folder with Korvelin's own pack is read once, with it set aside, for
    // the save into it.
    std::optional<FolderReading> aside;
    if (mayHoldOwnPack(archiveFolder)) {
        aside = readForOwnPack(archiveFolder, baseFolder);
        if (aside->ownPacks.empty())
            aside.reset();
    }
    const FolderReading reading = aside ? FolderReading{} : readGameFolder(archiveFolder, baseFolder);
    table.setBotChoices(gameBotChoices(aside ? *aside : reading));
    // Saving writes scripts and replacement pictures only: the level shots
    // the window unpacks on loading are not needed, so nothing is unpacked
    // (no map then has a picture from the load, and a map gets a new one
    // only from --picture, as in the window).
    auto loaded = loadOrReport(*archive, options, table, nullptr, language, true);
    if (!loaded)
        return kExitFailed;
    if (aside)
        showWhatTheOwnPackGives(table, *loaded, aside->ownPacks.front());

    // The no-name text is written with plain letters, as the window writes
    // it: the game's 8-bit font has no Polish ones.
    const std::string noName = defaultLongNameText(language);
    for (std::size_t i = 0; i < table.mapCount(); ++i) {
        if (table.row(i).longName == noName)
            table.row(i).longName = withPlainPolishLetters(noName);
    }
    SaveOptions saveOptions;
    saveOptions.stopOnCopyError = true;
    std::vector<std::size_t> edited; // maps named with --map
    for (const MapEdits& edits : groups) {
        const auto map = findMapOrReport(*loaded, *archive, edits.map, language);
        if (!map)
            return kExitFailed;
        edited.push_back(*map);
        // Any edit of a hidden map brings it back, as asking for it does.
        if (edits.unhide || edits.longName || edits.fragLimit || edits.types || edits.bots)
            saveOptions.unhide.push_back(*map);
        if (edits.longName)
            table.editLongName(*map, *edits.longName);
        if (edits.fragLimit && !table.editFragLimit(*map, *edits.fragLimit))
            return failure(fragLimitUnreadableText(language, *edits.fragLimit));
        if (edits.types)
            table.setTypes(*map, splitList(*edits.types));
        if (edits.bots) {
            const std::vector<std::string> names = splitList(*edits.bots);
            table.setBots(*map, names);
            // Kept as given, but the game will not add it.
            if (table.botChoices().fromGame()) {
                for (const std::string& name : names) {
                    if (!table.botChoices().defines(name))
                        std::cerr << "korvelin-cli: "
                                  << terminalSafe(undefinedBotWarningText(language, edits.map, name)) << "\n";
                }
            }
        }
        if (edits.picture)
            table.row(*map).picture = absolutePicture(*edits.picture);
    }

    // In a folder with Korvelin's own pack the edits go there.
    if (aside)
        return saveIntoOwnPackOf(*loaded, table, groups, edited, *aside, archiveFolder, baseFolder, work, language);

    // A map the game lists from another source gets no block, unless edited
    // here: then it is saved, and listed twice, with a warning.
    for (const ListedElsewhere& listed : mapsListedElsewhere(*loaded, reading)) {
        if (std::find(edited.begin(), edited.end(), listed.map) == edited.end()) {
            saveOptions.noNewBlock.push_back(listed.map);
            continue;
        }
        std::cerr << "korvelin-cli: "
                  << terminalSafe(listedTwiceWarningText(language, loaded->lists.mapNames[listed.map], listed.where))
                  << "\n";
    }

    sayWhereItReallyIs(*archive, language);
    const SaveOutcome saved = saveArchive(*loaded, table, work, saveOptions);
    if (!saved.copyFailures.empty()) {
        const PictureCopyFailure& first = saved.copyFailures.front();
        return failure(first.picture + ": " + copyErrorText(language) + " - "
                       + problemText(language, first.outcome));
    }
    if (!saved.ok())
        return failure(saveFailedText(language, *archive, saved.outcome));
    return kExitDone;
}

} // namespace korvelin::cli
