#pragma once
// What an archive holds as each zip reader that matters sees it: the game's
// own (the last end record within the file's last 64 KiB), libzip as
// Korvelin opens packs (without its strict checks), Info-ZIP unzip and
// Python's zipfile. A save must leave, at every moment, one archive that all
// of them agree on.

#include "archive/zip/ZipArchive.h"

#include "ZipFixtures.h"
#include "support/CliRun.h"
#include "support/GameZipReader.h"

#include <map>
#include <vector>
#include <sstream>
#include <string>

namespace korvelin::test {

// Entry name to "size:crc32" of its data; {"": why} when the reader cannot
// read the whole archive.
using ReaderContents = std::map<std::string, std::string>;

inline std::string sizeAndChecksum(const std::string& data)
{
    return std::to_string(data.size()) + ":" + std::to_string(crc32Of(data));
}

inline ReaderContents gameView(const fs::path& file)
{
    const testsupport::GameView game = testsupport::readAsTheGameDoes(readBytes(file));
    if (!game.error.empty())
        return {{"", "game: " + game.error}};
    ReaderContents seen;
    for (const auto& [name, data] : game.entries)
        seen[name] = sizeAndChecksum(data);
    return seen;
}

inline ReaderContents libzipView(const fs::path& file)
{
    ZipArchive archive;
    if (FileOutcome opened = archive.open(file); !opened)
        return {{"", "libzip: " + opened.reason()}};
    ReaderContents seen;
    for (const ZipEntry& entry : archive.entries()) {
        std::string data;
        if (FileOutcome read = archive.read(entry, ZipArchive::kNoLimit, data); !read)
            return {{"", "libzip: " + entry.name + ": " + read.reason()}};
        seen[entry.name] = sizeAndChecksum(data);
    }
    return seen;
}

// Info-ZIP: "unzip -v" lists each entry's size and checksum, "unzip -tqq"
// checks every entry's data against them.
inline ReaderContents unzipView(const fs::path& file, const fs::path& scratch)
{
    const auto test = testsupport::runProgram("unzip", scratch, {"-tqq", file.string()});
    if (test.status != 0)
        return {{"", "unzip -t: " + test.out + test.err}};
    const auto list = testsupport::runProgram("unzip", scratch, {"-v", file.string()});
    if (list.status != 0)
        return {{"", "unzip -v: " + list.out + list.err}};
    ReaderContents seen;
    std::istringstream lines(list.out);
    std::string line;
    int dashes = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("--------", 0) == 0) {
            ++dashes;
            continue;
        }
        if (dashes != 1)
            continue;
        std::istringstream fields(line);
        std::string length, method, size, ratio, date, time, crc;
        fields >> length >> method >> size >> ratio >> date >> time >> crc;
        std::string name;
        std::getline(fields, name);
        name.erase(0, name.find_first_not_of(' '));
        seen[name] = length + ":" + std::to_string(std::stoul(crc, nullptr, 16));
    }
    return seen;
}

// Python's zipfile, one process for all the files.
inline std::vector<ReaderContents> pythonViews(const std::vector<fs::path>& files, const fs::path& scratch)
{
    static const char* const kScript =
        "import sys, zipfile, zlib\n"
        "for name in sys.argv[1:]:\n"
        "    print('FILE')\n"
        "    try:\n"
        "        with zipfile.ZipFile(name) as z:\n"
        "            for info in z.infolist():\n"
        "                data = z.read(info)\n"
        "                print('%d:%d\\t%s' % (len(data), zlib.crc32(data), info.filename))\n"
        "    except Exception as error:\n"
        "        print('ERROR\\t%s' % str(error).replace('\\n', ' '))\n";
    std::vector<std::string> args = {"-c", kScript};
    for (const fs::path& file : files)
        args.push_back(file.string());
    const auto run = testsupport::runProgram("python3", scratch, args);
    std::vector<ReaderContents> views;
    std::istringstream lines(run.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line == "FILE") {
            views.emplace_back();
            continue;
        }
        if (views.empty())
            continue;
        const std::size_t tab = line.find('\t');
        if (line.rfind("ERROR\t", 0) == 0)
            views.back() = {{"", "python: " + line.substr(6)}};
        else if (!views.back().contains(""))
            views.back()[line.substr(tab + 1)] = line.substr(0, tab);
    }
    views.resize(files.size(), {{"", "python: " + run.err}});
    return views;
}

struct AllReaders {
    ReaderContents game, libzip, unzip, python;

    bool agree() const { return game == libzip && game == unzip && game == python; }
    std::string describe() const
    {
        const auto one = [](const char* who, const ReaderContents& seen) {
            std::string text = std::string(who) + ":";
            for (const auto& [name, digest] : seen)
                text += " " + name + "=" + digest;
            return text + "\n";
        };
        return one("game", game) + one("libzip", libzip) + one("unzip", unzip) + one("python", python);
    }
};

// `scratch` is a folder for the programs' output files.
inline std::vector<AllReaders> allReaders(const std::vector<fs::path>& files, const fs::path& scratch)
{
    const std::vector<ReaderContents> python = pythonViews(files, scratch);
    std::vector<AllReaders> seen;
    for (std::size_t i = 0; i < files.size(); ++i)
        seen.push_back({gameView(files[i]), libzipView(files[i]), unzipView(files[i], scratch), python[i]});
    return seen;
}

inline AllReaders allReaders(const fs::path& file, const fs::path& scratch)
{
    return allReaders(std::vector<fs::path>{file}, scratch).front();
}

} // namespace korvelin::test
