/*
 * Tests cleanPath, which tidies a path by its text alone, and the user folders derived from HOME,
 * XDG_DATA_HOME and TMPDIR. EnvironmentValue sets or unsets one variable and restores the previous
 * state when destroyed, so each case changes the environment only while its guards live.
 */
#include "files/CleanPath.h"
#include "files/UserFolders.h"

#include "archive/zip/ZipFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace korvelin;
using namespace korvelin::test;

namespace {

// Sets (or, with nullopt, unsets) an environment variable for the life of
// the object.
class EnvironmentValue {
public:
    // The name is held as a pointer, so it must outlive the object; the old value is copied into a
    // string before the new one is set.
    EnvironmentValue(const char* name, std::optional<std::string> value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        set(value);
    }
    // A variable that was unset is unset again, rather than being set to an empty value.
    ~EnvironmentValue() { set(m_old); }

private:
    void set(const std::optional<std::string>& value)
    {
        if (value)
            setenv(m_name, value->c_str(), 1);
        else
            unsetenv(m_name);
    }

    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace

TEST(CleanPath, DropsDotsDoubledAndTrailingSlashesByTheTextAlone)
{
    const struct {
        const char* path;
        const char* cleaned;
    } cases[] = {
        {"/home//player/./games/../", "/home/player"},
        {"/a/b/", "/a/b"},
        {"//", "/"},
        {"/./", "/"},
        {"/", "/"},
        {"/..", "/.."},
        {"/a/../../b", "/../b"},
        {"a/../..", ".."},
        {"../a/./", "../a"},
        {"a/..", "."},
        {"./", "."},
        {"a//b", "a/b"},
        {"", ""},
    };
    // ".." is never folded into the root: "/.." stays as it is, "/a/../../b" becomes "/../b",
    // "a/.." becomes ".", and an empty path stays empty.
    for (const auto& c : cases)
        EXPECT_EQ(cleanPath(c.path), c.cleaned) << '"' << c.path << '"';
}

TEST(UserFolders, HomeAndDataFolderComeFromTheEnvironmentAsTheWindowsToolkitReadsThem)
{
    const struct {
        std::optional<std::string> home, dataHome;
        const char* expectedHome;
        const char* expectedData;
    } cases[] = {
        {"/home/player", std::nullopt, "/home/player", "/home/player/.local/share/korvelin"},
        {"/home//player/", "", "/home/player", "/home/player/.local/share/korvelin"},
        {"/home/player", "/data", "/home/player", "/data/korvelin"},
        // Relative values are kept: the window keeps them too.
        {"/home/player", "data", "/home/player", "data/korvelin"},
        {"rel/home/", std::nullopt, "rel/home", "rel/home/.local/share/korvelin"},
        // No home: the root folder, not the user's entry in the password file.
        {std::nullopt, std::nullopt, "/", "/.local/share/korvelin"},
        {"", std::nullopt, "/", "/.local/share/korvelin"},
    };
    // As the cases show, an empty XDG_DATA_HOME counts as unset, and an empty or missing HOME
    // becomes the root folder.
    for (const auto& c : cases) {
        const EnvironmentValue home("HOME", c.home);
        const EnvironmentValue dataHome("XDG_DATA_HOME", c.dataHome);
        SCOPED_TRACE("HOME=" + c.home.value_or("(unset)") + " XDG_DATA_HOME=" + c.dataHome.value_or("(unset)"));
        EXPECT_EQ(homeFolder(), fs::path(c.expectedHome));
        EXPECT_EQ(userDataFolder("korvelin"), fs::path(c.expectedData));
    }
}

TEST(UserFolders, TheTemporaryFolderIsTmpdirResolvedElseTmp)
{
    ScratchFolder scratch;
    fs::create_directory(scratch / "real");
    fs::create_directory_symlink(scratch / "real", scratch / "link");
    {
        const EnvironmentValue tmpdir("TMPDIR", (scratch / "link").string() + "/");
        // A TMPDIR reached through a link and ending in a slash comes back as the resolved real
        // folder.
        EXPECT_EQ(temporaryFolder(), fs::canonical(scratch / "real"));
    }
    {
        const EnvironmentValue tmpdir("TMPDIR", (scratch / "gone").string());
        // A TMPDIR naming a missing folder gives an empty path, with no fall-back to /tmp.
        EXPECT_EQ(temporaryFolder(), fs::path());
    }
    {
        const EnvironmentValue tmpdir("TMPDIR", std::nullopt);
        // Both an unset and an empty TMPDIR give /tmp, resolved.
        EXPECT_EQ(temporaryFolder(), fs::canonical("/tmp"));
    }
    {
        const EnvironmentValue tmpdir("TMPDIR", "");
        EXPECT_EQ(temporaryFolder(), fs::canonical("/tmp"));
    }
}
