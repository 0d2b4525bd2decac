#include "CliSupport.h"

#include "archive/EngineMessages.h"
#include "model/BotRoster.h"
#include "model/Text.h"

#include <iostream>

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

void printJson(const std::string& archive, const LoadedArchive& loaded, const MapTable& table)
{
    std::string out = "{\"archive\": " + jsonString(archive);
    out += ", \"visible\": " + std::string(loaded.visible ? "true" : "false");
    out += ", \"arenas_file\": "
        + (loaded.arenasEntry().empty() ? std::string("null")
                                        : jsonString(utf8FromLatin1(loaded.arenasEntry())));
    out += ", \"maps\": [";
    for (std::size_t i = 0; i < loaded.maps.size(); ++i) {
        const LoadedMap& map = loaded.maps[i];
        const MapRow& row = table.row(i);
        out += i == 0 ? "" : ", ";
        out += "{\"name\": " + jsonString(map.name);
        out += ", \"entry\": " + jsonString(utf8FromLatin1(map.entry));
        out += ", \"longname\": " + jsonString(row.longName);
        out += ", \"fraglimit\": " + jsonString(row.fragLimit);
        out += ", \"types\": " + jsonArray(typeWords(row));
        out += ", \"bots\": " + jsonArray(botNames(row));
        out += ", \"picture\": " + jsonString(utf8FromLatin1(map.pictureEntry));
        out += ", \"bsp_name\": " + jsonString(row.bspName);
        out += ", \"source\": "
            + (map.source ? jsonString(utf8FromLatin1(*map.source)) : std::string("null"));
        out += ", \"source_line\": " + (map.source ? std::to_string(map.sourceLine) : std::string("null"));
        out += ", \"blocks_naming\": " + std::to_string(map.blocksNaming);
        out += ", \"visible\": " + std::string(map.visible ? "true" : "false");
        out += ", \"hidden\": " + std::string(map.hidden ? "true" : "false");
        out += ", \"in_arenas_file\": " + std::string(map.inArenasFile ? "true" : "false") + "}";
    }
    out += "]}";
    std::cout << out << "\n";
}

void printText(const LoadedArchive& loaded, const MapTable& table, bool bspNames)
{
    for (std::size_t i = 0; i < loaded.maps.size(); ++i) {
        const LoadedMap& map = loaded.maps[i];
        const MapRow& row = table.row(i);
        std::cout << "map " << terminalSafe(map.name) << " (" << terminalSafe(utf8FromLatin1(map.entry)) << ")\n"
                  << "  longname: " << terminalSafe(row.longName) << "\n"
                  << "  fraglimit: " << terminalSafe(row.fragLimit) << "\n"
                  << "  types: " << terminalSafe(joined(typeWords(row))) << "\n"
                  << "  bots: " << terminalSafe(joined(botNames(row))) << "\n"
                  << "  picture: " << terminalSafe(utf8FromLatin1(map.pictureEntry)) << "\n";
        if (bspNames)
            std::cout << "  bsp name: " << terminalSafe(row.bspName) << "\n";
        std::cout << "  source: ";
        if (map.source)
            std::cout << terminalSafe(utf8FromLatin1(*map.source)) << ", line " << map.sourceLine;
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
        std::cout << "arenas file: " << terminalSafe(utf8FromLatin1(loaded.arenasEntry())) << "\n";
    for (const auto& report : loaded.scriptReports) {
        std::cout << "script " << terminalSafe(utf8FromLatin1(report.entry)) << ": ";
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
    // Without a work folder nothing is unpacked: show prints the level shots'
    // entry names, never their pictures.
    const auto loaded = loadOrReport(archive, options, table, nullptr, language, true);
    if (!loaded)
        return kExitFailed;
    if (json)
        printJson(archive, *loaded, table);
    else
        printText(*loaded, table, bspNames);
    return kExitDone;
}

} // namespace korvelin::cli
