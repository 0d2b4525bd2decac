// Packs switched out of the game and back: moved whole by one rename, never
// deleted or overwritten, and the packs the game needs never moved.

#include "archive/EngineFixtures.h"

#include "archive/PackSwitch.h"

#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>

using namespace korvelin;
using namespace korvelin::test;

namespace {

// A home with a game folder "baseoa" holding a map pack.
struct SwitchFolder {
    ScratchFolder scratch;
    fs::path game = scratch / "baseoa";
    fs::path off = scratch / "korvelin-off" / "baseoa";
    fs::path pack = game / "maps.pk3";
    SwitchFolder()
    {
        fs::create_directories(game);
        buildZip(pack, {{"maps/alpha.bsp", "IBSP"}, {"scripts/alpha.arena", block("alpha", "Alpha", "sarge")}});
        // A time of its own, so that a copy (which gets the present) would show.
        fs::last_write_time(pack, fs::file_time_type(std::chrono::seconds(1'000'000'000)));
    }
};

struct FileState {
    std::string bytes;
    fs::file_time_type time;
    ino_t inode = 0;
    friend bool operator==(const FileState&, const FileState&) = default;
};

FileState stateOf(const fs::path& file)
{
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    return {readBytes(file), fs::last_write_time(file), st.st_ino};
}

// Every file under `folder`, by path, with its bytes.
std::map<std::string, std::string> treeBytes(const fs::path& folder)
{
    std::map<std::string, std::string> bytes;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            bytes[entry.path().string()] = readBytes(entry.path());
    }
    return bytes;
}

TEST(PackSwitch, APackSwitchedOffAndOnComesBackAsItWas)
{
    const SwitchFolder folder;
    const FileState before = stateOf(folder.pack);
    EXPECT_EQ(switchedOffFolder(folder.game / ""), folder.off);

    const PackSwitch off = switchPackOff(folder.pack);
    ASSERT_TRUE(off.moved()) << off.outcome.reason();
    EXPECT_EQ(off.to, folder.off / "maps.pk3");
    EXPECT_FALSE(fs::exists(folder.pack));
    EXPECT_EQ(stateOf(off.to), before);
    EXPECT_EQ(packsSwitchedOff(folder.game), std::vector<fs::path>{off.to});

    // Named by the path it had in the game folder.
    const PackSwitch on = switchPackOn(folder.pack);
    ASSERT_TRUE(on.moved()) << on.outcome.reason();
    EXPECT_EQ(stateOf(folder.pack), before);
    EXPECT_TRUE(packsSwitchedOff(folder.game).empty());

    // And by its path among the packs switched off.
    ASSERT_TRUE(switchPackOff(folder.pack).moved());
    ASSERT_TRUE(switchPackOn(folder.off / "maps.pk3").moved());
    EXPECT_EQ(stateOf(folder.pack), before);
}

// What must not move is refused, and every file stays where and as it was.
TEST(PackSwitch, RefusesWhatMustStayAndNeverOverwrites)
{
    struct Case {
        const char* name;
        std::function<fs::path(const SwitchFolder&)> setUp; // the pack to switch
        bool off;
        PackSwitchRefusal refusal;
    };
    const auto packNamed = [](const char* name) {
        return [name](const SwitchFolder& folder) {
            buildZip(folder.game / name, {{"maps/x.bsp", "IBSP"}});
            return folder.game / name;
        };
    };
    const std::vector<Case> cases = {
        {"the game's own pack", packNamed("pak0.pk3"), true, PackSwitchRefusal::GameOwnPack},
        {"an OpenArena pack of the game's", packNamed("PAK6-patch088.pk3"), true, PackSwitchRefusal::GameOwnPack},
        {"Korvelin's own pack", packNamed("~KORVELIN.pk3"), true, PackSwitchRefusal::OwnPack},
        {"a missing pack", [](const SwitchFolder& f) { return f.game / "gone.pk3"; }, true, PackSwitchRefusal::Missing},
        {"a pack never switched off", [](const SwitchFolder& f) { return f.pack; }, false, PackSwitchRefusal::Missing},
        {"no pack", [](const SwitchFolder& f) { writeBytes(f.game / "notes.txt", "x"); return f.game / "notes.txt"; },
         true, PackSwitchRefusal::NotAPack},
        {"a name taken among those off",
         [](const SwitchFolder& f) {
             fs::create_directories(f.off);
             writeBytes(f.off / "maps.pk3", "another");
             return f.pack;
         },
         true, PackSwitchRefusal::NameTaken},
        {"a name taken in the game folder",
         [](const SwitchFolder& f) {
             fs::create_directories(f.off);
             writeBytes(f.off / "maps.pk3", "another");
             return f.off / "maps.pk3";
         },
         false, PackSwitchRefusal::NameTaken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SwitchFolder folder;
        const fs::path pack = c.setUp(folder);
        const auto before = treeBytes(folder.scratch.path());
        const PackSwitch result = c.off ? switchPackOff(pack) : switchPackOn(pack);
        EXPECT_EQ(result.refusal, c.refusal) << result.outcome.reason();
        EXPECT_EQ(treeBytes(folder.scratch.path()), before);
    }
}

} // namespace
