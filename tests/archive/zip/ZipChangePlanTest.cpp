#include "archive/zip/ZipChangePlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace korvelin;

namespace {

using Kind = ZipChange::Kind;
constexpr std::optional<std::size_t> kAppended = std::nullopt;

ZipChange change(Kind kind, std::string name)
{
    return {kind, std::move(name), kind == Kind::AddFile ? "/tmp/new" : "", kind == Kind::AddBytes ? "x" : ""};
}

} // namespace

TEST(ZipChangePlan, DecidesWhichEntriesGoWhichAreReplacedAndWhatIsAppended)
{
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<ZipChange> changes;
        std::vector<std::size_t> removed;
        // One per write, in order: the change it writes and the entry it replaces.
        std::vector<std::pair<std::size_t, std::optional<std::size_t>>> writes;
        std::size_t remaining;
    };
    const Case cases[] = {
        {"a new path is appended",
         {"maps/a.bsp", "scripts/a.arena"},
         {change(Kind::AddBytes, "scripts/b.arena")},
         {}, {{0, kAppended}}, 3},
        {"the exact name is replaced",
         {"maps/a.bsp", "scripts/a.arena"},
         {change(Kind::AddFile, "scripts/a.arena")},
         {}, {{0, 1}}, 2},
        {"\"\\\" and \"/\" name the same path",
         {"maps\\a.bsp", "scripts\\a.arena"},
         {change(Kind::AddBytes, "scripts/a.arena")},
         {}, {{0, 1}}, 2},
        {"case counts: another path, appended",
         {"scripts/a.arena"},
         {change(Kind::AddBytes, "Scripts/a.arena")},
         {}, {{0, kAppended}}, 2},
        {"of several entries of the path the exact name is replaced, the others go",
         {"scripts\\a.arena", "maps/a.bsp", "scripts/a.arena", "scripts/a.arena"},
         {change(Kind::AddBytes, "scripts/a.arena")},
         {0, 3}, {{0, 2}}, 2},
        {"without the exact name the first entry of the path is replaced",
         {"scripts\\a.arena", "maps/a.bsp", "scripts\\a.arena"},
         {change(Kind::AddBytes, "scripts/a.arena")},
         {2}, {{0, 0}}, 2},
        {"a removal takes every entry of the path",
         {"scripts/a.arena", "maps/a.bsp", "scripts\\a.arena"},
         {change(Kind::Remove, "scripts/a.arena")},
         {0, 2}, {}, 1},
        {"removing a missing path changes nothing",
         {"maps/a.bsp"},
         {change(Kind::Remove, "scripts/a.arena")},
         {}, {}, 1},
        {"removing the last entry leaves none",
         {"maps/a.bsp"},
         {change(Kind::Remove, "maps/a.bsp")},
         {0}, {}, 0},
        {"mixed changes are written in their order",
         {"maps/a.bsp", "scripts/a.arena", "levelshots/a.jpg"},
         {change(Kind::AddBytes, "scripts/b.arena"), change(Kind::Remove, "levelshots/a.jpg"),
          change(Kind::AddFile, "scripts/a.arena"), change(Kind::AddFile, "maps\\a.bsp")},
         {2}, {{0, kAppended}, {2, 1}, {3, 0}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ZipChangePlan plan = planChanges(c.names, c.changes);

        std::vector<std::size_t> removed = plan.removed;
        std::sort(removed.begin(), removed.end());
        EXPECT_EQ(removed, c.removed);

        std::vector<std::pair<std::size_t, std::optional<std::size_t>>> writes;
        for (const ZipChangePlan::Write& write : plan.writes)
            writes.emplace_back(static_cast<std::size_t>(write.change - c.changes.data()), write.replaces);
        EXPECT_EQ(writes, c.writes);

        EXPECT_EQ(plan.remaining, c.remaining);
    }
}
