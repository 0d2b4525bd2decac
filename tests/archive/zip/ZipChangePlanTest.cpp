/*
 * Checks how planChanges turns the archive's entry names and a list of changes into a plan: which
 * old entries go, which change each write carries, which entry that write replaces or whether it
 * is appended, and the order of the new central directory. Each table case is compared field by
 * field. Removals are sorted first, writes are mapped back to change indices through their
 * pointers, and the directory is rendered as short text. Every case also checks that an entry's
 * data is dropped exactly when no directory slot keeps it.
 */
#include "archive/zip/ZipChangePlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace korvelin;

namespace {

using Kind = ZipChange::Kind;
// An empty replaced entry in an expected write means the write adds a new entry at the end of the
// directory.
constexpr std::optional<std::size_t> kAppended = std::nullopt;

// Only AddFile gets a source path and only AddBytes gets data, so each kind is built with just the
// fields it uses.
ZipChange change(Kind kind, std::string name)
{
    return {kind, std::move(name), kind == Kind::AddFile ? "/tmp/new" : "", kind == Kind::AddBytes ? "x" : ""};
}

// The new directory in short: "0" for entry 0 kept as it is, "w1" for the
// second write.
std::string directoryText(const ZipChangePlan& plan)
{
    std::string text;
    for (const ZipChangePlan::Slot& slot : plan.directory) {
        if (!text.empty())
            text += ' ';
        // A slot keeps either an old entry, shown by its index, or a write, shown by its position
        // in plan.writes: kept 1 gives "1" and write 0 gives "w0".
        text += slot.kept ? std::to_string(*slot.kept) : "w" + std::to_string(slot.write);
    }
    return text;
}

} // namespace

TEST(ZipChangePlan, DecidesWhatGoesWhatIsReplacedOrAppendedAndTheNewDirectory)
{
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<ZipChange> changes;
        // Compared after sorting, so the order the plan lists removals in is not tested.
        std::vector<std::size_t> removed;
        // One per write, in order: the change it writes, the entry it
        // replaces and whether that entry takes the new name.
        std::vector<std::tuple<std::size_t, std::optional<std::size_t>, bool>> writes;
        const char* directory;
        // In every case this equals the number of directory slots: "0 1 w0" gives 3 and "" gives
        // 0.
        std::size_t remaining;
    };
    // In the mixed case the old entries keep their places: entry 0 gets write 2 and takes the name
    // "maps\\a.bsp", entry 1 gets write 1, and entry 2 is removed. The appended write 0 comes
    // last, giving "w2 w1 w0".
    const Case cases[] = {
        {"a new path is appended",
         {"maps/a.bsp", "scripts/a.arena"},
         {change(Kind::AddBytes, "scripts/b.arena")},
         {}, {{0, kAppended, false}}, "0 1 w0", 3},
        {"the exact name is replaced",
         {"maps/a.bsp", "scripts/a.arena"},
         {change(Kind::AddFile, "scripts/a.arena")},
         {}, {{0, 1, false}}, "0 w0", 2},
        {"\"\\\" and \"/\" name the same path; the entry takes the new name",
         {"maps\\a.bsp", "scripts\\a.arena"},
         {change(Kind::AddBytes, "scripts/a.arena")},
         {}, {{0, 1, true}}, "0 w0", 2},
        {"case counts: another path, appended",
         {"scripts/a.arena"},
         {change(Kind::AddBytes, "Scripts/a.arena")},
         {}, {{0, kAppended, false}}, "0 w0", 2},
        {"of several entries of the path the exact name is replaced, the others go",
         {"scripts\\a.arena", "maps/a.bsp", "scripts/a.arena", "scripts/a.arena"},
         {change(Kind::AddBytes, "scripts/a.arena")},
         {0, 3}, {{0, 2, false}}, "1 w0", 2},
        {"without the exact name the first entry of the path is replaced",
         {"scripts\\a.arena", "maps/a.bsp", "scripts\\a.arena"},
         {change(Kind::AddBytes, "scripts/a.arena")},
         {2}, {{0, 0, true}}, "w0 1", 2},
        {"a removal takes every entry of the path",
         {"scripts/a.arena", "maps/a.bsp", "scripts\\a.arena"},
         {change(Kind::Remove, "scripts/a.arena")},
         {0, 2}, {}, "1", 1},
        {"removing a missing path changes nothing",
         {"maps/a.bsp"},
         {change(Kind::Remove, "scripts/a.arena")},
         {}, {}, "0", 1},
        {"removing the last entry leaves none",
         {"maps/a.bsp"},
         {change(Kind::Remove, "maps/a.bsp")},
         {0}, {}, "", 0},
        {"mixed changes are written in their order",
         {"maps/a.bsp", "scripts/a.arena", "levelshots/a.jpg"},
         {change(Kind::AddBytes, "scripts/b.arena"), change(Kind::Remove, "levelshots/a.jpg"),
          change(Kind::AddFile, "scripts/a.arena"), change(Kind::AddFile, "maps\\a.bsp")},
         {2}, {{0, kAppended, false}, {2, 1, false}, {3, 0, true}}, "w2 w1 w0", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ZipChangePlan plan = planChanges(c.names, c.changes);

        std::vector<std::size_t> removed = plan.removed;
        std::sort(removed.begin(), removed.end());
        EXPECT_EQ(removed, c.removed);

        std::vector<std::tuple<std::size_t, std::optional<std::size_t>, bool>> writes;
        // write.change points into c.changes, so subtracting the start of the array gives the
        // change's index.
        for (const ZipChangePlan::Write& write : plan.writes)
            writes.emplace_back(static_cast<std::size_t>(write.change - c.changes.data()), write.replaces,
                                write.renames);
        EXPECT_EQ(writes, c.writes);

        EXPECT_EQ(directoryText(plan), c.directory);
        EXPECT_EQ(plan.remaining, c.remaining);
        // An entry's data goes exactly when the new directory does not keep it.
        ASSERT_EQ(plan.dropped.size(), c.names.size());
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            // slot.kept is an optional, so a write's slot never equals any index i.
            const bool kept = std::any_of(plan.directory.begin(), plan.directory.end(),
                                          [&](const ZipChangePlan::Slot& slot) { return slot.kept == i; });
            // dropped[i] must be exactly the opposite of kept.
            EXPECT_NE(plan.dropped[i], kept) << "entry " << i;
        }
    }
}
