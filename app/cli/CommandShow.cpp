#include "CliSupport.h"
#include "OwnPackEdits.h"
#include "GameJson.h"
#include "DoctorOptions.h"

#include "archive/EngineMessages.h"
#include "archive/zip/EntryName.h"
#include "archive/GameBots.h"
#include "archive/GameOfFolder.h"
#include "archive/PackScriptSet.h"
#include "model/AddedBots.h"
#include "model/BotRoster.h"
#include "files/Text.h"

#include <iostream>
#include <unordered_map>

namespace korvelin::cli {

namespace {

// Keywords of the chosen types in slot order, then the kept words.
std::vector<std::string> typeWords(const MapRow& row)
{
    std::vector<std::string> words;
    for (std::size_t k = 0; k < kGameTypes.size(); ++k) {
        if (!row.types[k].empty())
            words.emplace_back(kGameTypes[k].keyword);
    }
    words.insert(words.end(), row.keptTypes.begin(), row.keptTypes.end());
    return words;
}

// Roster names of the chosen bots in roster order, then the kept names.
std::vector<std::string> botNames(const MapRow& row)
{
    std::vector<std::string> names;
    for (std::size_t k = 0; k < kBotRoster.size(); ++k) {
        if (!row.bots[k].empty())
            names.emplace_back(kBotRoster[k]);
    }
    names.insert(names.end(), row.keptBots.begin(), row.keptBots.end());
    return names;
}

// What show reads from the archive beside the map table: how the archive
// marks each entry name, and the bots the game adds for each map.
struct ArchiveFacts {
    std::unordered_map<std::string, bool> utf8Names; // raw name -> marked UTF-8
    std::vector<std::vector<std::string>> botsAdded; // by map index
    // By map index, in a folder with Korvelin's own pack: the pack whose
    // block the game reads when it is the own pack, else empty.
    std::vector<std::string> readFromOwnPack;

    // An entry name as text: decoded as the archive marks it.
    std::string text(const std::string& raw) const
    {
        const auto found = utf8Names.find(raw);
        return entryNameText(raw, found != utf8Names.end() && found->second);
    }
    // The map's name as its entry "maps/<name>.bsp" gives it.
    std::string mapName(const LoadedMap& map) const
    {
        const std::string file = splitEntryName(map.entry).fileName;
        const std::string raw = file.size() > 4 ? file.substr(0, file.size() - 4) : file;
        const auto found = utf8Names.find(map.entry);
        return entryNameText(raw, found != utf8Names.end() && found->second);
    }
};

// Reads the archive again as loaded; without it, names read as ISO 8859-1
// and no bots are known to be added.
ArchiveFacts readFacts(const LoadedArchive& loaded)
{
    ArchiveFacts facts;
    facts.botsAdded.resize(loaded.maps.size());
    ZipArchive zip;
    if (!reopenAsLoaded(zip, loaded))
        return facts;
    for (const ZipEntry& entry : zip.entries())
        facts.utf8Names[entry.name] = entry.nameIsUtf8;
    const PackScriptSet scripts = PackScriptSet::read(zip);
    for (std::size_t i = 0; i < loaded.maps.size(); ++i) {
        const std::string file = splitEntryName(loaded.maps[i].entry).fileName;
        const MapPlacement placement = scripts.place(file.substr(0, file.size() - 4));
        // A hidden map's kept block is never read by the game.
        if (!placement.details || placement.hidden)
            continue;
        const std::string value = scripts.block(*placement.details).value("bots");
        for (const std::string_view bot : botsTheGameAdds(value))
            facts.botsAdded[i].push_back(utf8FromLatin1(bot));
    }
    return facts;
}

// In a folder with Korvelin's own pack, the details the game reads there.
void takeWhatTheGameReads(const LoadedArchive& loaded, const std::optional<std::filesystem::path>& install,
                          MapTable& table, ArchiveFacts& facts)
{
    facts.readFromOwnPack.assign(loaded.maps.size(), std::string());
    const std::filesystem::path folder = loaded.path.parent_path().empty() ? "." : loaded.path.parent_path();
    if (!mayHoldOwnPack(folder))
        return;
    const FolderReading reading = readGameFolder(folder, install);
    if (!hasOwnPack(reading))
        return;
    showWhatTheGameReads(table, loaded, reading);
    for (std::size_t i = 0; i < loaded.maps.size(); ++i) {
        const DoctorPack* from = packTheGameReadsFrom(reading, latin1FromUtf8(loaded.lists.mapNames[i]));
        if (from && from->isOwnPack())
            facts.readFromOwnPack[i] = from->place.fileName;
    }
}

std::string joined(const std::vector<std::string>& words)
{
    std::string out;
    for (const auto& word : words)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

std::string jsonArray(const std::vector<std::string>& words)
{
    std::string out = "[";
    for (std::size_t i = 0; i < words.size(); ++i)
        out += (i == 0 ? "" : ", ") + jsonString(words[i]);
    return out + "]";
}

void printJson(const std::string& archive, const LoadedArchive& loaded, const MapTable& table,
               const ArchiveFacts& facts)
{
    const GameKind game = gameOfFolder(loaded.path.parent_path());
    std::string out = "{\"archive\": " + jsonString(archive);
    out += ", " + gameJsonFields(game, listLimitsOf(game));
    out += ", \"visible\": " + std::string(loaded.visible ? "true" : "false");
    out += ", \"arenas_file\": "
        + (loaded.arenasEntry().empty() ? std::string("null")
                                        : jsonString(facts.text(loaded.arenasEntry())));
    out += ", \"maps\": [";
    for (std::size_t i = 0; i < loaded.maps.size(); ++i) {
        const LoadedMap& map = loaded.maps[i];
        const MapRow& row = table.row(i);
        out += i == 0 ? "" : ", ";
        out += "{\"name\": " + jsonString(facts.mapName(map));
        out += ", \"entry\": " + jsonString(facts.text(map.entry));
        out += ", \"longname\": " + jsonString(row.longName);
        out += ", \"fraglimit\": " + jsonString(row.fragLimit);
        out += ", \"types\": " + jsonArray(typeWords(row));
        out += ", \"bots\": " + jsonArray(botNames(row));
        out += ", \"bots_added\": " + jsonArray(facts.botsAdded[i]);
        out += ", \"picture\": " + jsonString(facts.text(map.pictureEntry));
        out += ", \"bsp_name\": " + jsonString(row.bspName);
        out += ", \"source\": "
            + (map.source ? jsonString(facts.text(*map.source)) : std::string("null"));
        out += ", \"source_line\": " + (map.source ? std::to_string(map.sourceLine) : std::string("null"));
        out += ", \"read_from_own_pack\": "
            + (facts.readFromOwnPack[i].empty() ? std::string("null") : jsonString(facts.readFromOwnPack[i]));
        out += ", \"blocks_naming\": " + std::to_string(map.blocksNaming);
        out += ", \"visible\": " + std::string(map.visible ? "true" : "false");
        out += ", \"hidden\": " + std::string(map.hidden ? "true" : "false");
        out += ", \"in_arenas_file\": " + std::string(map.inArenasFile ? "true" : "false") + "}";
    }
    out += "]}";
    std::cout << out << "\n";
}

void printText(const LoadedArchive& loaded, const MapTable& table, bool bspNames, const ArchiveFacts& facts)
{
    for (std::size_t i = 0; i < loaded.maps.size(); ++i) {
        const LoadedMap& map = loaded.maps[i];
        const MapRow& row = table.row(i);
        std::cout << "map " << terminalSafe(facts.mapName(map)) << " (" << terminalSafe(facts.text(map.entry)) << ")\n"
                  << "  longname: " << terminalSafe(row.longName) << "\n"
                  << "  fraglimit: " << terminalSafe(row.fragLimit) << "\n"
                  << "  types: " << terminalSafe(joined(typeWords(row))) << "\n"
                  << "  bots: " << terminalSafe(joined(botNames(row))) << "\n"
                  << "  picture: " << terminalSafe(facts.text(map.pictureEntry)) << "\n";
        if (bspNames)
            std::cout << "  bsp name: " << terminalSafe(row.bspName) << "\n";
        std::cout << "  source: ";
        if (!facts.readFromOwnPack[i].empty())
            std::cout << terminalSafe(facts.readFromOwnPack[i]) << " (Korvelin's pack, which the game reads first)\n"
                      << "  in this pack: ";
        if (map.source)
            std::cout << terminalSafe(facts.text(*map.source)) << ", line " << map.sourceLine;
        else
            std::cout << "(defaults)";
        if (map.blocksNaming > 1)
            std::cout << " (" << map.blocksNaming << " blocks name this map; the game uses the first)";
        std::cout << "\n";
        if (map.inArenasFile)
            std::cout << "  in arenas file: yes (in the menus only while this pack's arenas file is the one the game reads)\n";
        std::cout << "  visible: " << (map.visible ? "yes" : "no") << (map.hidden ? " (hidden by Korvelin, details kept)" : "")
                  << "\n";
    }
    if (!loaded.arenasEntry().empty())
        std::cout << "arenas file: " << terminalSafe(facts.text(loaded.arenasEntry())) << "\n";
    for (const auto& report : loaded.scriptReports) {
        std::cout << "script " << terminalSafe(facts.text(report.entry)) << ": ";
        if (report.tooLarge)
            std::cout << "ignored by the game (8192 bytes or more)\n";
        else
            std::cout << "the game stops reading at byte " << *report.stopsAt << "\n";
    }
    std::cout << "visible: " << (loaded.visible ? "yes" : "no") << "\n";
}

} // namespace

// Loads ARCHIVE as the window does and prints every map's details and
// whether the archive counts as visible.
int runShow(const Arguments& args, Language language)
{
    bool json = false;
    bool bspNames = false;
    std::vector<std::string> positional;
    for (const std::string& arg : args) {
        if (arg == "--json")
            json = true;
        else if (arg == "--bsp-names")
            bspNames = true;
        else if (looksLikeOption(arg))
            return usageError("show: unknown option '" + arg + "'");
        else
            positional.push_back(arg);
    }
    if (positional.size() != 1)
        return usageError("show takes one ARCHIVE");
    const std::string& archive = positional[0];

    LoadOptions options;
    options.inMapNames = bspNames;
    options.defaultLongName = defaultLongNameText(language);
    MapTable table;
    // In a game's home, a new block's bots come from that game, as save
    // gives them, so that what show predicts is what save writes. Elsewhere
    // the folder is not read: a reading opens every pack, and would break
    // another program's commit of this one in place.
    const std::filesystem::path folder =
        pathArgument(archive).parent_path().empty() ? std::filesystem::path(".") : pathArgument(archive).parent_path();
    const std::optional<std::filesystem::path> install = foundInstallFor(folder, language);
    if (install)
        table.setBotChoices(readGameBotChoices(folder, install));
    // Without a work folder nothing is unpacked: show prints the level shots'
    // entry names, never their pictures.
    const auto loaded = loadOrReport(archive, options, table, nullptr, language, true);
    if (!loaded)
        return kExitFailed;
    ArchiveFacts facts = readFacts(*loaded);
    takeWhatTheGameReads(*loaded, install, table, facts);
    if (json)
        printJson(archive, *loaded, table, facts);
    else
        printText(*loaded, table, bspNames, facts);
    return kExitDone;
}

} // namespace korvelin::cli
