// Fake machines, each with the games findGames must list from its files.

#include "games/GameFinder.h"

#include "support/FakeMachine.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace korvelin;
using korvelin::testsupport::FakeMachine;

namespace {

// A path as the cases write it: "~/..." in the home, "/..." under the
// system root, else relative to the scratch folder.
std::string shown(const FakeMachine& machine, const std::filesystem::path& path)
{
    // A path counts as under a folder only if lexically_relative gives a non-empty result that
    // does not begin with "..". For example, with home /s/home, /s/home/.q3a gives ".q3a" and
    // reads "~/.q3a", while /s/sys/usr gives "../sys/usr" and is not under home. The folder itself
    // gives "." and so also counts.
    const auto under = [&](const std::filesystem::path& folder) {
        const std::filesystem::path relative = path.lexically_relative(folder);
        return !relative.empty() && *relative.begin() != "..";
    };
    // Home is tried before the system root, so a path inside both is written as "~/...".
    if (under(machine.environment.home))
        return "~/" + path.lexically_relative(machine.environment.home).string();
    if (under(machine.environment.systemRoot))
        return "/" + path.lexically_relative(machine.environment.systemRoot).string();
    // The fallback form is how an XDG folder made in the scratch folder is shown. For example,
    // xdgDataHome set to scratch/data makes the home read "data/Quake3".
    return path.lexically_relative(machine.scratch.path()).string();
}

// "<id> <home>[ missing][ no-install | install=<folder>][ mods=a,b]"
std::string described(const FakeMachine& machine, const FoundGame& game)
{
    // The parts always come in this order: id, home, then " missing", then the install part, then
    // the mods. A case's expected strings must follow the same order.
    std::string text = game.id + " " + shown(machine, game.home);
    if (!game.homeExists)
        text += " missing";
    // When the install is found but holds no path, the text reads " install=none", which differs
    // from " no-install".
    if (!game.installFound)
        text += " no-install";
    else
        text += " install=" + (game.install ? shown(machine, *game.install) : std::string("none"));
    // Mods are joined in the order findGames gives them. {"cpma"} gives " mods=cpma", {"a","b"}
    // gives " mods=a,b", and an empty list adds nothing.
    for (std::size_t i = 0; i < game.mods.size(); ++i)
        text += (i == 0 ? " mods=" : ",") + game.mods[i];
    return text;
}

// name becomes the test's name, so it must be unique and made only of letters, digits and
// underscores. lay builds the files before findGames runs, and games lists the described results
// in the exact order findGames returns them.
struct MachineCase {
    const char* name;
    std::function<void(FakeMachine&)> lay;
    std::vector<std::string> games;
};

// Lays out a packaged engine, its base pak under /usr/share/games/quake3 and an installed package
// record. The version passed in is the only thing the Before and After cases vary.
void debianIoquake3(const FakeMachine& machine, const char* version)
{
    machine.program("/usr/lib/ioquake3/ioquake3");
    machine.pack("/usr/share/games/quake3/baseq3/pak0.pk3");
    machine.installedPackage("ioquake3", version);
}

// kBeforeXdg is the version that HomeRules expects to read as Legacy. kAfterXdg is a later
// snapshot of the same release, which the cases here treat as the XDG layout.
constexpr const char* kBeforeXdg = "1.36+u20221123.70d07d9+dfsg-1";
constexpr const char* kAfterXdg = "1.36+u20251020.5956299+dfsg-1";

// Each expected list is compared as a whole with EXPECT_EQ, so both its order and its length
// matter.
const MachineCase kMachines[] = {
    {"NothingInstalled", [](FakeMachine&) {}, {}},
    {"HomeWithoutInstall",
     [](FakeMachine& m) { m.pack("~/.q3a/baseq3/map.pk3"); },
     {"ioquake3 ~/.q3a no-install"}},
    {"DebianIoquake3BeforeXdgKeepsQ3a",
     [](FakeMachine& m) {
         // On the legacy build, ~/.q3a is the home with the install. The existing XDG data folder
         // is still listed, but without an install. Only cpma is expected as a mod, so neither
         // baseq3 nor demos counts as one here.
         debianIoquake3(m, kBeforeXdg);
         m.pack("~/.q3a/baseq3/map.pk3");
         m.pack("~/.q3a/cpma/cpma.pk3");
         m.folder("~/.q3a/demos");
         // Left by a later build: that build would take the XDG home.
         m.folder("~/.config/Quake3");
         m.folder("~/.local/share/Quake3/baseq3");
     },
     {"ioquake3 ~/.q3a install=/usr/share/games/quake3 mods=cpma", "ioquake3 ~/.local/share/Quake3 no-install"}},
    {"VersionFromThePackagesChangelog",
     [](FakeMachine& m) {
         // There is no installed package and no pak under /usr/share, so the version comes only
         // from the changelog. The expected install then falls back to the program's own folder.
         m.program("/usr/lib/ioquake3/ioquake3");
         m.packageChangelog("ioquake3", kBeforeXdg);
         m.folder("~/.config/Quake3");
         m.folder("~/.q3a");
         m.folder("~/.local/share/Quake3");
     },
     {"ioquake3 ~/.q3a install=/usr/lib/ioquake3", "ioquake3 ~/.local/share/Quake3 no-install"}},
    {"Ioquake3AfterXdgUsesDataHome",
     [](FakeMachine& m) {
         // With the XDG build and no ~/.q3a, the home is the XDG data folder.
         debianIoquake3(m, kAfterXdg);
         m.pack("~/.local/share/Quake3/baseq3/map.pk3");
     },
     {"ioquake3 ~/.local/share/Quake3 install=/usr/share/games/quake3"}},
    {"Ioquake3AfterXdgFollowsXdgDataHome",
     [](FakeMachine& m) {
         debianIoquake3(m, kAfterXdg);
         // xdgDataHome points away from the default, so the expected home is data/Quake3, which
         // does not exist and is marked missing. The existing ~/.local/share/Quake3 is not listed
         // at all.
         m.environment.xdgDataHome = m.folder("data");
         m.folder("~/.local/share/Quake3/baseq3");
     },
     {"ioquake3 data/Quake3 missing install=/usr/share/games/quake3"}},
    {"XdgConfigFolderWinsOverQ3a",
     [](FakeMachine& m) {
         // On the XDG build, the presence of ~/.config/Quake3 makes the XDG data home come first,
         // and ~/.q3a follows without an install.
         debianIoquake3(m, kAfterXdg);
         m.pack("~/.q3a/baseq3/map.pk3");
         m.folder("~/.config/Quake3");
         m.folder("~/.local/share/Quake3/baseq3");
     },
     {"ioquake3 ~/.local/share/Quake3 install=/usr/share/games/quake3", "ioquake3 ~/.q3a no-install"}},
    {"XdgConfigHomeIsWhereTheConfigFolderIsLookedFor",
     [](FakeMachine& m) {
         debianIoquake3(m, kAfterXdg);
         m.folder("~/.q3a/baseq3");
         m.folder("~/.config/Quake3");
         // Moving xdgConfigHome means ~/.config/Quake3 is no longer the config folder being looked
         // for. ~/.q3a therefore stays the home, and no XDG entry appears.
         m.environment.xdgConfigHome = m.folder("config");
     },
     {"ioquake3 ~/.q3a install=/usr/share/games/quake3"}},
    {"RefusedMigrationKeepsQ3a",
     [](FakeMachine& m) {
         debianIoquake3(m, kAfterXdg);
         // The refusal marker inside ~/.q3a keeps the legacy home first even on the XDG build.
         m.file("~/.q3a/.xdgMigrationRefused");
         m.pack("~/.q3a/baseq3/map.pk3");
         m.folder("~/.local/share/Quake3/baseq3");
     },
     {"ioquake3 ~/.q3a install=/usr/share/games/quake3", "ioquake3 ~/.local/share/Quake3 no-install"}},
    {"UnknownBuildTakesEveryHomeThatExists",
     [](FakeMachine& m) {
         // With no package and no changelog, the layout is unknown. Every existing home is then
         // listed with the program's folder as its install, ~/.q3a first.
         m.program("/usr/lib/ioquake3/ioquake3");
         m.folder("~/.q3a");
         m.folder("~/.local/share/Quake3");
     },
     {"ioquake3 ~/.q3a install=/usr/lib/ioquake3", "ioquake3 ~/.local/share/Quake3 install=/usr/lib/ioquake3"}},
    {"DebianOpenArena",
     [](FakeMachine& m) {
         m.program("/usr/games/openarena");
         m.pack("/usr/lib/openarena/baseoa/pak0.pk3");
         // The install is the folder holding baseoa, not the program's folder. missionpack is a
         // mod, and baseoa is not.
         m.installedPackage("ioquake3", kBeforeXdg);
         m.pack("~/.openarena/baseoa/map.pk3");
         m.pack("~/.openarena/missionpack/mp.pk3");
     },
     {"openarena ~/.openarena install=/usr/lib/openarena mods=missionpack"}},
    {"OpenArenaXdgHomeLinkedFromTheOldOneIsListedOnce",
     [](FakeMachine& m) {
         m.program("/usr/games/openarena");
         m.folder("/usr/lib/openarena/baseoa");
         m.installedPackage("ioquake3", kBeforeXdg);
         m.pack("~/.local/share/OpenArena/baseoa/map.pk3");
         // The old home is a link to the XDG one, so the game is listed once, under the link's own
         // name.
         m.link("~/.openarena", "~/.local/share/OpenArena");
     },
     {"openarena ~/.openarena install=/usr/lib/openarena"}},
    {"OpenArenaEngineOnPath",
     [](FakeMachine& m) {
         m.program("/opt/openarena/openarena.x86_64");
         m.folder("/opt/openarena/baseoa");
         // m.at maps the case's "/opt/..." onto the fake system root. The relative entry comes
         // first, yet the engine is still found through the absolute one.
         m.environment.searchPath = "relative/bin:" + m.at("/opt/openarena").string();
     },
     {"openarena-engine ~/.local/share/OpenArena missing install=/opt/openarena"}},
    {"Quake3eOnPath",
     [](FakeMachine& m) {
         m.program("/opt/quake3e/quake3e.x64");
         m.folder("/opt/quake3e/baseq3");
         // quake3e is found on the search path and expects ~/.q3a, which is missing. The existing
         // XDG folder shows up separately as an ioquake3 home without an install.
         m.environment.searchPath = m.at("/opt/quake3e").string();
         m.folder("~/.local/share/Quake3");
     },
     {"quake3e ~/.q3a missing install=/opt/quake3e", "ioquake3 ~/.local/share/Quake3 no-install"}},
    {"DebianOpenArenaServerInstances",
     [](FakeMachine& m) {
         m.program("/usr/games/openarena-server");
         m.folder("/usr/lib/openarena-server/baseoa");
         m.installedPackage("ioquake3-server", kBeforeXdg);
         // Each instance folder with a baseoa becomes its own entry. The expected order puts
         // server.oa before ctf.oa, so the order is not alphabetical.
         m.folder("/var/games/openarena-server/ctf.oa/baseoa");
         m.folder("/var/games/openarena-server/server.oa/baseoa");
     },
     {"openarena-server /var/games/openarena-server/server.oa install=/usr/lib/openarena-server",
      "openarena-server /var/games/openarena-server/ctf.oa install=/usr/lib/openarena-server"}},
    {"FlatpakOpenArenaOnQuake3e",
     [](FakeMachine& m) {
         // A system-wide install under /var/lib/flatpak is paired with the player's data folder,
         // which is the home. oax is listed as a mod.
         m.folder("/var/lib/flatpak/app/io.github.ec_.Quake3e.OpenArena/current/active/files/share/openarena/baseoa");
         m.pack("~/.var/app/io.github.ec_.Quake3e.OpenArena/data/baseoa/map.pk3");
         m.pack("~/.var/app/io.github.ec_.Quake3e.OpenArena/data/oax/oax.pk3");
     },
     {"openarena-flatpak ~/.var/app/io.github.ec_.Quake3e.OpenArena/data "
      "install=/var/lib/flatpak/app/io.github.ec_.Quake3e.OpenArena/current/active/files/share/openarena mods=oax"}},
    {"PlayersFlatpakIoquake3",
     [](FakeMachine& m) {
         // A per-user install lies inside the home, so its install path is also shown with "~/".
         // The game's home is the q3a folder inside the app's data.
         m.folder("~/.local/share/flatpak/app/org.ioquake3.ioquake3/current/active/files/games/quake3");
         m.pack("~/.var/app/org.ioquake3.ioquake3/data/q3a/baseq3/pak0.pk3");
     },
     {"ioquake3-flatpak ~/.var/app/org.ioquake3.ioquake3/data/q3a "
      "install=~/.local/share/flatpak/app/org.ioquake3.ioquake3/current/active/files/games/quake3"}},
    {"SteamLibraryNamedInLibraryFolders",
     [](FakeMachine& m) {
         m.folder("~/.local/share/Steam/steamapps/common");
         // The file names two libraries, and the game's pak exists only in the second one. The
         // ~/.steam/steam link points at the first, so the game is found only by reading the
         // second library from the file.
         m.file("~/.local/share/Steam/steamapps/libraryfolders.vdf",
                "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + m.at("~/.local/share/Steam").string()
                    + "\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"0\"\n\t\t}\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\""
                    + m.at("/mnt/games/SteamLibrary").string() + "\"\n\t}\n}\n");
         m.pack("/mnt/games/SteamLibrary/steamapps/common/Quake 3 Arena/baseq3/pak0.pk3");
         m.link("~/.steam/steam", "~/.local/share/Steam");
     },
     {"steam-quake3 /mnt/games/SteamLibrary/steamapps/common/Quake 3 Arena "
      "install=/mnt/games/SteamLibrary/steamapps/common/Quake 3 Arena"}},
};

// Lets gtest print a case by its name in failure output.
void PrintTo(const MachineCase& machine, std::ostream* out)
{
    *out << machine.name;
}

class FoundOnMachine : public ::testing::TestWithParam<MachineCase> {};

TEST_P(FoundOnMachine, ListsTheGamesOfItsFiles)
{
    // Each case gets a fresh FakeMachine, so no files carry over from one case to the next.
    FakeMachine machine;
    GetParam().lay(machine);
    std::vector<std::string> found;
    for (const FoundGame& game : findGames(machine.environment))
        found.push_back(described(machine, game));
    EXPECT_EQ(found, GetParam().games);
}

// The generator uses each case's name as its test name.
INSTANTIATE_TEST_SUITE_P(GameFinder, FoundOnMachine, ::testing::ValuesIn(kMachines),
                         [](const ::testing::TestParamInfo<MachineCase>& info) { return info.param.name; });

} // namespace
