/*
 * Builds, by name, the bytes of a set of damaged or extreme .pk3 archives and lists what the
 * engine should make of each. hostileCases() gives the names with the expected outcome, and
 * hostileBytes() builds each archive on first request through hostileBytesUncached(). Most cases
 * start from a well-formed zip made by zipBytes() and then cut, rename or corrupt its bytes.
 * Others write entries whose names or contents are meant to trip up a reader.
 */
#pragma once
// Archives as hostile as players' downloads get, as bytes, each built once
// per test program: korvelin-cli and the window must end every one cleanly.

#include "archive/EngineFixtures.h"

#include <map>
#include <string>
#include <vector>

namespace korvelin::test {

// One row of hostileCases(), whose name must also be handled by hostileBytesUncached().
struct HostileCase {
    std::string name;      // the archive is `name`.pk3
    bool loads = false;    // whether it holds maps the engine can list
    std::size_t maps = 0;  // how many, when it loads
};

// An entry's level shot written to an absolute path would land here.
inline const fs::path kAbsoluteTarget = "/korvelin-hostile-absolute";

// Writes the entries to a file in a fresh scratch folder and reads the file back, so callers only
// ever handle bytes.
inline std::string zipBytes(const std::vector<FixtureEntry>& entries, bool zip64 = false)
{
    ScratchFolder scratch;
    const fs::path file = scratch / "built.pk3";
    if (zip64)
        buildZip64(file, entries);
    else
        buildZip(file, entries);
    return readBytes(file);
}

// A TGA header that declares `width` x `height` true-colour pixels, followed
// by only `dataBytes` bytes of them.
inline std::string lyingTga(std::uint16_t width, std::uint16_t height, std::size_t dataBytes)
{
    // The 18-byte TGA header: byte 2 is the image type (2, uncompressed true-colour), bytes 12 to
    // 15 are width and height low byte first, and byte 16 is the bits per pixel.
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = static_cast<char>(width & 0xFF);
    tga[13] = static_cast<char>(width >> 8);
    tga[14] = static_cast<char>(height & 0xFF);
    tga[15] = static_cast<char>(height >> 8);
    tga[16] = 24;
    // For example, 65535 x 65535 at 24 bits claims 12,884,508,675 bytes of pixels, but only 100
    // follow.
    return tga + noiseBytes(dataBytes, 5);
}

inline std::string hostileBytesUncached(const std::string& name)
{
    if (name == "truncated") {
        const std::string whole = zipBytes({{"maps/dm7.bsp", makeBsp(worldspawn("Plain"))},
                                            {"scripts/dm7.arena", block("dm7", "Plain")},
                                            {"levelshots/dm7.jpg", makePicture("JPG")}});
        // Keeping only the front half drops the end record and central directory at the archive's
        // tail.
        return whole.substr(0, whole.size() / 2);
    }
    if (name == "empty")
        return "";
    if (name == "not-a-zip")
        return "These are the release notes of a pack, not a zip archive.\r\n";
    if (name == "duplicate-names") {
        // No zip library writes two entries of one name: rename the second.
        std::string bytes = zipBytes({{"maps/dm7.bsp", "x"},
                                      {"scripts/dm7.arena", block("dm7", "First")},
                                      {"scripts/dm7.arenX", block("dm7", "Second")},
                                      {"maps/dm7.bsX", "y"}});
        for (const auto& [from, to] : {std::pair{"scripts/dm7.arenX", "scripts/dm7.arena"},
                                       std::pair{"maps/dm7.bsX", "maps/dm7.bsp"}}) {
            // A zip stores each name twice, in the local header and in the directory record, so
            // every occurrence is replaced.
            for (auto at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1))
                bytes.replace(at, std::string(from).size(), to);
        }
        return bytes;
    }
    if (name == "encrypted-script")
        return zipBytes({{"maps/dm7.bsp", "x"}, {"scripts/dm7.arena", block("dm7", "Locked"), false, true}});
    if (name == "strange-names") {
        return zipBytes({{"maps/dm7.bsp", "x"},
                         {"maps/..\\..\\evil.bsp", "x"},
                         {"maps/C:drive.bsp", "x"},
                         {"maps/bell\x07\x01.bsp", "x"},
                         {"levelshots/..", "dots"},
                         {"levelshots/../../dm7.jpg", "parent"},
                         {"../levelshots/dm7.jpg", "parent"},
                         {kAbsoluteTarget.string() + "/levelshots/dm7.jpg", "absolute"},
                         {"levelshots\\..\\..\\dm7.jpg", "backslashes"},
                         {"levelshots/..\\..\\evil.jpg", "backslashes"},
                         {"levelshots/C:drive.jpg", "drive"},
                         {"C:\\levelshots\\dm7.jpg", "drive"},
                         {"levelshots/bell\x07\x01.jpg", "bell"},
                         {"levelshots/line\nbreak.jpg", "newline"},
                         {"scripts/../../evil.arena", block("dm7", "Evil")},
                         {"scripts/\x1B[2J.arena", block("dm7", "Escape")}});
    }
    if (name == "huge-tga")
        return zipBytes({{"maps/shot.bsp", "x"}, {"levelshots/shot.tga", lyingTga(65535, 65535, 100)}});
    // Both maps are otherwise valid BSPs; only four bytes of each header are overwritten so that
    // the entity lump points outside the file.
    if (name == "bsp-outside") {
        std::string bsp = makeBsp(worldspawn("Never Read"));
        bsp.replace(8, 4, std::string("\xF0\xFF\xFF\x7F", 4));    // entity lump offset
        std::string beyond = makeBsp(worldspawn("Never Read"));
        beyond.replace(12, 4, std::string("\xFF\xFF\xFF\xFF", 4)); // entity lump length
        // tiny.bsp is shorter than any BSP header.
        return zipBytes({{"maps/far.bsp", bsp}, {"maps/long.bsp", beyond}, {"maps/tiny.bsp", "IBSP"}});
    }
    if (name == "random-script")
        return zipBytes({{"maps/noise.bsp", "x"}, {"scripts/noise.arena", noiseBytes(2'000'000, 11), true}});
    if (name == "many-bots") {
        std::string script = "{\nmap \"many\"\nlongname \"Crowd\"\nbots \"";
        // The bots line alone comes to about 1.9 million bytes: 200,000 names from bot0 to
        // bot199999, each followed by a space.
        for (int i = 0; i < 200'000; ++i)
            script += "bot" + std::to_string(i) + " ";
        script += "sarge\"\n}\n";
        return zipBytes({{"maps/many.bsp", "x"}, {"scripts/many.arena", script}});
    }
    if (name == "3000-maps") {
        std::vector<FixtureEntry> entries;
        // Map names run from m10000 to m12999, all five digits, and only the even-numbered half
        // gets an arena script, which makes 1500 scripts for 3000 maps.
        for (int i = 0; i < 3000; ++i) {
            const std::string map = "m" + std::to_string(10000 + i);
            entries.push_back({"maps/" + map + ".bsp", "x", true});
            if (i % 2 == 0)
                entries.push_back({"scripts/" + map + ".arena", block(map, "Long " + map), true});
        }
        return zipBytes(entries);
    }
    if (name == "zip64")
        return zipBytes({{"maps/dm7.bsp", makeBsp(worldspawn("Sixty Four"))},
                         {"scripts/dm7.arena", block("dm7", "Zip64 Map")}},
                        true);
    // An unknown name adds a test failure and yields empty bytes, which hostileBytes() then keeps
    // like any other case.
    ADD_FAILURE() << "no hostile case " << name;
    return {};
}

inline const std::vector<HostileCase>& hostileCases()
{
    // The loads and maps columns are the expected results that the tests compare against.
    static const std::vector<HostileCase> cases = {
        {"truncated", false, 0},
        {"empty", false, 0},
        {"not-a-zip", false, 0},
        {"duplicate-names", true, 2}, // each of the two maps/dm7.bsp entries is listed
        {"encrypted-script", true, 1},
        {"strange-names", true, 3},   // maps/..\\..\\evil.bsp is no map
        {"huge-tga", true, 1},
        {"bsp-outside", true, 3},
        {"random-script", true, 1},
        {"many-bots", true, 1},
        {"3000-maps", true, 3000},
        {"zip64", true, 1},
    };
    return cases;
}

// The archive's bytes, built on first use and kept for the program's life.
inline const std::string& hostileBytes(const std::string& name)
{
    // std::map never moves its elements, so each returned reference stays valid as later cases are
    // added.
    static std::map<std::string, std::string> built;
    auto found = built.find(name);
    if (found == built.end())
        found = built.emplace(name, hostileBytesUncached(name)).first;
    return found->second;
}

} // namespace korvelin::test
