// Which entries the game lists as scripts, and under which name.

#include "archive/PackScripts.h"

#include <gtest/gtest.h>

using namespace korvelin;

namespace {

TEST(PackScripts, ListsScriptsByThePrefixScriptsAsTheGameDoes)
{
    struct Row {
        const char* entry;
        std::optional<std::string> listed;
    };
    const std::vector<Row> rows = {
        {"scripts/x.arena", "x.arena"},
        {"SCRIPTS/X.ARENA", "X.ARENA"},
        {"scripts/sub/x.arena", "sub/x.arena"},
        // "scripts" matched as a prefix: listed by what follows its next byte.
        {"scripts_old/x.arena", "old/x.arena"},
        {"scriptsX/x.arena", "/x.arena"},
        {"scripts/a/b/x.arena", std::nullopt},    // three folders deep
        {"scriptsx.arena", std::nullopt},         // no folder at all
        {"maps/scripts/x.arena", std::nullopt},
        {"scripts/x.bot", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(listedScriptName(row.entry, ".arena"), row.listed) << row.entry;
}

// A name under "scripts_old" takes room in the game's list and opens
// "scripts/old/...", which the pack does not hold: no script is read for it.
TEST(PackScripts, APrefixNameIsListedButOpensNothing)
{
    std::vector<ZipEntry> entries;
    for (const char* name : {"scripts_old/x.arena", "scripts/y.arena"}) {
        ZipEntry entry;
        entry.index = entries.size();
        entry.name = name;
        entry.fileName = "x";
        entries.push_back(entry);
    }
    const PackScriptList list = packScriptsOf(entries);
    EXPECT_EQ(list.listed, (std::vector<std::string>{"old/x.arena", "y.arena"}));
    ASSERT_EQ(list.arenas.size(), 1u);
    EXPECT_EQ(list.arenas[0].name, "scripts/y.arena");
}

} // namespace
