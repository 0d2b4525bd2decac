// korvelin-cli's archive commands, run as a player would run them.

#include "archive/EngineFixtures.h"
#include "model/ArenaScriptWriter.h"
#include "model/ProjectInfo.h"
#include "CliFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

using namespace korvelin;
using namespace korvelin::test;
using korvelin::testsupport::CliRun;

using korvelin::testsupport::runCli;

namespace {

// Forwards to testsupport::runProgram with the scratch folder's path, so a test can run a copied
// or linked program instead of the one runCli runs.
CliRun runProgram(const std::string& program, const ScratchFolder& folder,
                  const std::vector<std::string>& args)
{
    return testsupport::runProgram(program, folder.path(), args);
}

// Counts newline characters only: "A.PK3\nb.pk3\n" gives 2, and a one-line message ending in '\n'
// gives 1. A last line with no newline is not counted.
std::size_t lineCount(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A parse error or a non-object document fails the test through EXPECT, not ASSERT, and prints the
// text. The function still returns the document's object, which is empty when it is not an object,
// so later checks fail on missing keys instead of crashing.
QJsonObject parseJson(const std::string& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << text;
    EXPECT_TRUE(document.isObject());
    return document.object();
}

// A value that is not an array gives an empty vector. An item that is not a string gives an empty
// string.
std::vector<std::string> strings(const QJsonValue& value)
{
    std::vector<std::string> out;
    for (const QJsonValue& item : value.toArray())
        out.push_back(item.toString().toStdString());
    return out;
}

// A pack with a map whose script stands in an arenas file (with comments,
// tabs and a custom bot), a map with its own script, one without details.
void buildPack(const fs::path& file)
{
    buildZip(file, {
        {"maps/castle.bsp", makeBsp(worldspawn("Zamek \xE9 Grozy"))},
        {"maps/keep.bsp", "x"},
        {"maps/plain.bsp", "x"},
        {"levelshots/castle.jpg", makePicture("JPG")},
        {"levelshots/keep.tga", "tga"},
        {"scripts/arenas.txt", "// arenas of the pack\n{\n\tmap\t\"castle\"\n\tlongname\t\"Castle \\\\ of Doom\"\n"
                               "\tbots\t\"sarge mybot\"\n\tfraglimit\t25\n\ttype\t\"ffa team\"\n}\n"},
        {"scripts/keep.arena", block("keep", "The Keep", "Doom", "10", "tourney")},
    });
}

} // namespace

// Exit status 1 means the command ran and failed; status 2 means the command line itself was
// wrong. Every test below keeps to this.
TEST(CliArchiveCommands, ListPrintsTheArchiveListAndFailsOnAMissingFolder)
{
    ScratchFolder scratch;
    for (const char* name : {"b.pk3", "A.PK3", "pak0.pk3", "notes.txt", ".hidden.pk3"})
        writeBytes(scratch / name, "x");
    const CliRun run = runCli(scratch, {"list", scratch.path().string()});
    EXPECT_EQ(run.status, 0);
    // pak0.pk3, notes.txt and .hidden.pk3 are all left out, and the upper-case name is printed as
    // it is written.
    EXPECT_EQ(run.out, "A.PK3\nb.pk3\n");
    EXPECT_EQ(run.err, "");

    const CliRun missing = runCli(scratch, {"list", (scratch / "nowhere").string(), "--lang", "en"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(lineCount(missing.err), 1u);
    EXPECT_NE(missing.err.find("nowhere"), std::string::npos) << missing.err;

    // Status 2 for a missing folder argument and for a language other than the ones accepted.
    EXPECT_EQ(runCli(scratch, {"list"}).status, 2);
    EXPECT_EQ(runCli(scratch, {"list", scratch.path().string(), "--lang", "de"}).status, 2);
}

TEST(CliArchiveCommands, ShowJsonDescribesEveryMap)
{
    ScratchFolder scratch;
    const auto pack = scratch / "pack.pk3";
    buildPack(pack);
    // --bsp-names makes show read the name stored inside each BSP. Without it, bsp_name stays
    // empty.
    const CliRun run = runCli(scratch, {"show", pack.string(), "--json", "--bsp-names", "--lang", "en"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The JSON document takes up exactly one line.
    EXPECT_EQ(lineCount(run.out), 1u);
    const QJsonObject root = parseJson(run.out);
    EXPECT_EQ(root.value("archive").toString().toStdString(), pack.string());
    // The pack is reported as not visible while castle, described only in scripts/arenas.txt, is
    // not visible, even though keep, described in a .arena script, is.
    EXPECT_EQ(root.value("visible"), QJsonValue(false));
    EXPECT_EQ(root.value("arenas_file").toString(), "scripts/arenas.txt");
    const QJsonArray maps = root.value("maps").toArray();
    ASSERT_EQ(maps.size(), 3);

    const QJsonObject castle = maps[0].toObject();
    EXPECT_EQ(castle.value("name").toString(), "castle");
    EXPECT_EQ(castle.value("entry").toString(), "maps/castle.bsp");
    // The game refuses a value holding a backslash: the map has no long name.
    EXPECT_EQ(castle.value("longname").toString(), "");
    EXPECT_EQ(castle.value("fraglimit").toString(), "25");
    EXPECT_EQ(strings(castle.value("types")), (std::vector<std::string>{"ffa", "team"}));
    // "sarge mybot" gives the known bot's capitalised name and keeps the custom bot as written, in
    // the same order.
    EXPECT_EQ(strings(castle.value("bots")), (std::vector<std::string>{"Sarge", "mybot"}));
    EXPECT_EQ(castle.value("picture").toString(), "levelshots/castle.jpg");
    EXPECT_EQ(castle.value("bsp_name").toString(), QString::fromUtf8("Zamek \xC3\xA9 Grozy"));
    EXPECT_EQ(castle.value("source").toString(), "scripts/arenas.txt");
    EXPECT_EQ(castle.value("visible"), QJsonValue(false));

    const QJsonObject keep = maps[1].toObject();
    EXPECT_EQ(keep.value("longname").toString(), "The Keep");
    EXPECT_EQ(strings(keep.value("types")), (std::vector<std::string>{"tourney"}));
    EXPECT_EQ(keep.value("picture").toString(), "levelshots/keep.tga");
    EXPECT_EQ(keep.value("source").toString(), "scripts/keep.arena");
    EXPECT_EQ(keep.value("visible"), QJsonValue(true));

    const QJsonObject plain = maps[2].toObject();
    // A map with no script gets the defaults: this no-name text, frag limit 20, type ffa, the bot
    // Anarki, no picture and a null source.
    EXPECT_EQ(plain.value("longname").toString(), "NO NAME - change !!!");
    EXPECT_EQ(plain.value("fraglimit").toString(), "20");
    EXPECT_EQ(strings(plain.value("types")), (std::vector<std::string>{"ffa"}));
    EXPECT_EQ(strings(plain.value("bots")), (std::vector<std::string>{"Anarki"}));
    EXPECT_EQ(plain.value("picture").toString(), "");
    // Null, not an empty string: nothing describes the map.
    EXPECT_TRUE(plain.value("source").isNull());
    EXPECT_EQ(plain.value("bsp_name").toString(), "");

    // Without --bsp-names the in-map name stays empty; --lang pl gives the Polish no-name text.
    const CliRun polish = runCli(scratch, {"show", "--lang", "pl", "--json", pack.string()});
    ASSERT_EQ(polish.status, 0) << polish.err;
    const QJsonArray polishMaps = parseJson(polish.out).value("maps").toArray();
    EXPECT_EQ(polishMaps[0].toObject().value("bsp_name").toString(), "");
    // The Polish no-name text arrives as UTF-8 in the JSON.
    EXPECT_EQ(polishMaps[2].toObject().value("longname").toString(), QString::fromUtf8("BRAK NAZWY - zmień !!!"));
}

TEST(CliArchiveCommands, ShowPrintsTextAndReportsArchivesItCannotUse)
{
    ScratchFolder scratch;
    const auto pack = scratch / "pack.pk3";
    buildPack(pack);
    const CliRun run = runCli(scratch, {"show", pack.string(), "--lang", "en"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The text form gives one indented line per field, and the source also names the line where
    // the block starts.
    EXPECT_NE(run.out.find("map keep (maps/keep.bsp)\n  longname: The Keep\n  fraglimit: 10\n"
                           "  types: tourney\n  bots: Doom\n  picture: levelshots/keep.tga\n"
                           "  source: scripts/keep.arena, line 1\n  visible: yes\n"),
              std::string::npos)
        << run.out;
    // The archive-wide fields come after every map.
    EXPECT_TRUE(run.out.ends_with("arenas file: scripts/arenas.txt\nvisible: no\n")) << run.out;

    writeBytes(scratch / "text.pk3", "not a zip");
    buildZip(scratch / "nomaps.pk3", {{"textures/a.tga", "x"}});
    struct Case {
        std::string file;
        std::string lang;
        std::string message;
    };
    // One line on stderr names the path, in the chosen language, for a file that is not a zip, a
    // zip with no maps, and a missing file. Nothing goes to stdout.
    for (const Case& c : std::vector<Case>{
             {"text.pk3", "en", "Cannot read the file: "},
             {"text.pk3", "pl", "Nie mogę odczytać pliku: "},
             {"nomaps.pk3", "en", "  does not includ the maps."},
             {"nomaps.pk3", "pl", "  nie zawiera map!"},
             {"missing.pk3", "en", "no such file"},
         }) {
        SCOPED_TRACE(c.file + " " + c.lang);
        const std::string path = (scratch / c.file).string();
        const CliRun failed = runCli(scratch, {"show", path, "--lang", c.lang});
        EXPECT_EQ(failed.status, 1);
        EXPECT_EQ(failed.out, "");
        EXPECT_EQ(lineCount(failed.err), 1u) << failed.err;
        EXPECT_NE(failed.err.find(path), std::string::npos) << failed.err;
        EXPECT_NE(failed.err.find(c.message), std::string::npos) << failed.err;
    }
    // Usage errors: no archive, an unknown option, and a second archive.
    EXPECT_EQ(runCli(scratch, {"show"}).status, 2);
    EXPECT_EQ(runCli(scratch, {"show", pack.string(), "--xml"}).status, 2);
    EXPECT_EQ(runCli(scratch, {"show", pack.string(), pack.string()}).status, 2);
}

TEST(CliArchiveCommands, SaveAppliesEditsByTheWindowsRules)
{
    ScratchFolder scratch;
    const auto pack = scratch / "pack.pk3";
    buildPack(pack);
    writeBytes(scratch / "shot.gif", makeGif(16, 8, qRgb(0, 0, 250)));
    // Each option after --map applies to that map, and "CASTLE" finds castle. The output is traced
    // in the checks below. The longname is trimmed. " 3 0 frags" becomes 30. "team, ctf,oneflag"
    // becomes "team ctf oneflag". "sarge,Custom Bot,grunt" becomes "Grunt Sarge Custom Bot". The
    // GIF is stored as levelshots/plain.jpg.
    const CliRun run = runCli(scratch, {"save", pack.string(), "--lang", "en",
                                        "--map", "plain", "--longname", "  Plain Field  ",
                                        "--fraglimit", " 3 0 frags", "--types", "team, ctf,oneflag",
                                        "--bots", "sarge,Custom Bot,grunt", "--picture",
                                        (scratch / "shot.gif").string(),
                                        "--map", "CASTLE", "--bots", ""});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");

    // The arenas file's block of castle moves into a script of its own (only
    // its bots changed: an empty list falls back to Anarki); the new block of
    // plain goes into the pack's one script.
    EXPECT_EQ(zipData(pack, "scripts/castle.arena"),
              "{\n\tmap\t\"castle\"\n\tlongname\t\"Castle \\\\ of Doom\"\n\tbots\t\"Anarki\"\n\tfraglimit\t25\n"
              "\ttype\t\"ffa team\"\n}\r\n");
    // keep's own block is kept byte for byte. plain's new block is added after it in the written
    // form: single spaces, CRLF line ends, and the frag limit without quotes.
    EXPECT_EQ(zipData(pack, "scripts/keep.arena"),
              block("keep", "The Keep", "Doom", "10", "tourney")
                  + "{\r\nmap \"plain\"\r\nlongname \"Plain Field\"\r\nbots \"Grunt Sarge Custom Bot\"\r\n"
                    "fraglimit 30\r\ntype \"team ctf oneflag\"\r\n}\r\n");
    EXPECT_FALSE(decodePicture(zipData(pack, "levelshots/plain.jpg")).isNull());
    const auto names = zipNames(pack);
    // With castle's block moved out, the arenas file is gone from the pack.
    EXPECT_EQ(std::count(names.begin(), names.end(), "scripts/arenas.txt"), 0);

    // After the save, every map is in a script the game lists, so the pack is visible and no
    // arenas file is reported.
    const QJsonObject after = parseJson(runCli(scratch, {"show", pack.string(), "--json"}).out);
    EXPECT_EQ(after.value("visible"), QJsonValue(true));
    EXPECT_TRUE(after.value("arenas_file").isNull());
}

TEST(CliArchiveCommands, SaveRefusesAFragLimitTheGameCannotRead)
{
    ScratchFolder scratch;
    const auto pack = scratch / "pack.pk3";
    buildPack(pack);
    const std::string before = readBytes(pack);
    // Twenty nines is larger than any unsigned 64-bit value.
    const std::string nines(20, '9');
    const CliRun run = runCli(scratch, {"save", pack.string(), "--lang", "en", "--map", "plain",
                                        "--fraglimit", nines});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("The frag limit \"" + nines + "\" is beyond what the game can read"),
              std::string::npos)
        << run.err;
    // A refused edit leaves the pack byte for byte as it was.
    EXPECT_EQ(readBytes(pack), before);
}

// With the game's own bots beside the pack (a bots file in another pack of
// its folder, or of the install folder), a new block gets Sarge or the
// game's first bot, and a bot given that the game does not define is kept
// with a warning.
TEST(CliArchiveCommands, SaveUsesTheGamesOwnBots)
{
    // newBlockBots is the bots value expected in the block written for the map that had none
    // (fresh).
    struct Case {
        const char* name;
        std::string botsFile;
        bool inBase;
        std::string newBlockBots;
    };
    const std::string sarge = "{ name Kyonshi }\n{ name Sarge }\n";
    for (const Case& c : {Case{"sarge in the folder", sarge, false, "Sarge"},
                          Case{"sarge in the install folder", sarge, true, "Sarge"},
                          Case{"first bot without sarge", "{ name Jenna }\n{ name Kyonshi }\n", false, "Jenna"}}) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        fs::create_directories(scratch / "home");
        fs::create_directories(scratch / "base");
        const auto pack = scratch / "home" / "pack.pk3";
        buildZip(pack, {{"maps/fresh.bsp", "x"}, {"maps/named.bsp", "x"},
                        {"scripts/named.arena", block("named", "Named", "Kyonshi")}});
        // The bots file goes beside the pack, or into the install folder. --base names that
        // install folder only in the second case.
        buildZip(scratch / (c.inBase ? "base" : "home") / "bots.pk3", {{"scripts/bots.txt", c.botsFile}});
        std::vector<std::string> args = {"save", pack.string(), "--lang", "en", "--map", "named",
                                         "--bots", "kyonshi,Anarki"};
        if (c.inBase) {
            args.push_back("--base");
            args.push_back((scratch / "base").string());
        }
        const CliRun run = runCli(scratch, args);
        ASSERT_EQ(run.status, 0) << run.err;
        // Anarki is not defined in any of these bots files, so it gets a warning. It is still
        // written.
        EXPECT_NE(run.err.find("warning: the game does not define the bot \"Anarki\" (map named)"),
                  std::string::npos)
            << run.err;
        // "kyonshi" matches the defined Kyonshi without regard to case, so it gets no warning and
        // is written as given.
        EXPECT_EQ(run.err.find("\"kyonshi\""), std::string::npos) << run.err;
        const std::string script = zipData(pack, "scripts/named.arena");
        EXPECT_NE(script.find("bots \"Anarki kyonshi\""), std::string::npos) << script;
        // fresh had no block. Saving writes one with the no-name text and the bot chosen from the
        // game's bots file.
        EXPECT_NE(script.find("map \"fresh\"\r\nlongname \"NO NAME - change !!!\"\r\nbots \"" + c.newBlockBots + "\""),
                  std::string::npos)
            << script;
    }
}

TEST(CliArchiveCommands, SaveListsNoMapTwiceUnlessItsDetailsAreEdited)
{
    ScratchFolder scratch;
    // pak0.pk3 in the same folder already lists q3dm1 in its arenas file.
    buildZip(scratch / "pak0.pk3", {{"maps/q3dm1.bsp", "x"}, {"scripts/arenas.txt", block("q3dm1", "Arena Gate")}});
    const auto copy = scratch / "zz-copy.pk3";
    buildZip(copy, {{"maps/q3dm1.bsp", "x"}, {"maps/mine.bsp", "x"}});

    // With no edits, q3dm1 gets no block in the copy because the game already lists it, and no
    // warning is given. Only mine gets a script.
    CliRun run = runCli(scratch, {"save", copy.string(), "--lang", "en"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(zipNames(copy), (std::vector<std::string>{"maps/q3dm1.bsp", "maps/mine.bsp", "scripts/mine.arena"}));

    // Editing q3dm1 writes its block anyway, into the pack's one script, with a warning that names
    // the pack that already lists it.
    run = runCli(scratch, {"save", copy.string(), "--lang", "en", "--map", "q3dm1", "--fraglimit", "30"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("warning: the game already lists the map q3dm1 from pak0.pk3"), std::string::npos)
        << run.err;
    EXPECT_NE(zipData(copy, "scripts/mine.arena").find("fraglimit 30"), std::string::npos);
}

TEST(CliArchiveCommands, SaveWithoutEditsPutsEveryMapIntoTheMenusAsShowPrintsIt)
{
    ScratchFolder scratch;
    const auto pack = scratch / "pack.pk3";
    buildPack(pack);
    const auto before = rawEntries(pack);
    const QJsonObject shown = parseJson(runCli(scratch, {"show", pack.string(), "--json", "--lang", "en"}).out);
    ASSERT_EQ(runCli(scratch, {"save", pack.string(), "--lang", "en"}).status, 0);
    // The second show uses Polish, but every key compared does not depend on the language.
    const QJsonObject saved = parseJson(runCli(scratch, {"show", pack.string(), "--json", "--lang", "pl"}).out);

    EXPECT_EQ(saved.value("visible"), QJsonValue(true));
    const QJsonArray was = shown.value("maps").toArray();
    const QJsonArray now = saved.value("maps").toArray();
    ASSERT_EQ(was.size(), now.size());
    for (qsizetype i = 0; i < was.size(); ++i) {
        const QJsonObject a = was[i].toObject();
        const QJsonObject b = now[i].toObject();
        SCOPED_TRACE(a.value("name").toString().toStdString());
        for (const char* key : {"name", "entry", "fraglimit", "types", "bots", "picture"})
            EXPECT_EQ(a.value(key), b.value(key)) << key;
        EXPECT_EQ(b.value("visible"), QJsonValue(true));
    }
    // plain's English no-name text is now stored in a script, so the Polish run still shows it.
    EXPECT_EQ(now[2].toObject().value("longname").toString(), "NO NAME - change !!!");
    // The save touched no entry outside scripts/: each other entry's raw local record is
    // unchanged.
    for (const auto& [name, entry] : before) {
        if (name.starts_with("scripts/"))
            continue;
        EXPECT_EQ(rawEntries(pack).at(name).localRecord, entry.localRecord) << name;
    }
}

TEST(CliArchiveCommands, SavePictureStoresWhatTheGameShows)
{
    ScratchFolder scratch;
    const auto pack = scratch / "pack.pk3";
    buildPack(pack);
    const std::string before = readBytes(pack);

    // A text file named as a JPG: no decoder reads it, nothing is written.
    writeBytes(scratch / "notes.jpg", "just some words\n");
    // A file that no decoder reads fails the whole save with "Copy Error !", names the file, and
    // leaves the pack unchanged.
    const CliRun text = runCli(scratch, {"save", pack.string(), "--map", "keep", "--picture",
                                         (scratch / "notes.jpg").string(), "--lang", "en"});
    EXPECT_EQ(text.status, 1);
    EXPECT_NE(text.err.find("Copy Error !"), std::string::npos) << text.err;
    EXPECT_NE(text.err.find("notes.jpg"), std::string::npos) << text.err;
    EXPECT_EQ(readBytes(pack), before);

    // A PNG named as a JPG goes in converted; a JPG the game shows goes in as it is.
    const std::string png = makePicture("PNG", 12, 8, qRgb(0, 200, 0));
    const std::string jpg = makePicture("JPG", 12, 8, qRgb(200, 0, 0));
    writeBytes(scratch / "renamed.jpg", png);
    writeBytes(scratch / "real.jpg", jpg);
    const CliRun run = runCli(scratch, {"save", pack.string(), "--map", "keep", "--picture",
                                        (scratch / "renamed.jpg").string(), "--map", "plain", "--picture",
                                        (scratch / "real.jpg").string(), "--lang", "en"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string keep = zipData(pack, "levelshots/keep.jpg");
    // FF D8 FF is how a JPEG file starts, so the PNG was re-encoded rather than copied.
    EXPECT_TRUE(keep.starts_with("\xFF\xD8\xFF"));
    const QImage converted = decodePicture(keep);
    ASSERT_FALSE(converted.isNull());
    // JPEG is lossy, so the green channel is checked within a margin of 12.
    EXPECT_NEAR(qGreen(converted.pixel(6, 4)), 200, 12);
    // A picture that is already a JPEG the game shows is stored byte for byte.
    EXPECT_EQ(zipData(pack, "levelshots/plain.jpg"), jpg);
}

TEST(CliArchiveCommands, SaveFailuresWriteNothing)
{
    ScratchFolder scratch;
    const auto pack = scratch / "pack.pk3";
    buildPack(pack);
    const std::string bytes = readBytes(pack);

    // An unknown map name fails with one line that names both the pack and the map.
    const CliRun unknown = runCli(scratch, {"save", pack.string(), "--map", "nosuch", "--lang", "en"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(lineCount(unknown.err), 1u);
    EXPECT_NE(unknown.err.find(pack.string()), std::string::npos) << unknown.err;
    EXPECT_NE(unknown.err.find("nosuch"), std::string::npos) << unknown.err;

    const CliRun picture = runCli(scratch, {"save", pack.string(), "--map", "keep", "--picture",
                                            (scratch / "gone.jpg").string(), "--lang", "en"});
    EXPECT_EQ(picture.status, 1);
    EXPECT_EQ(lineCount(picture.err), 1u);
    EXPECT_NE(picture.err.find("Copy Error !"), std::string::npos) << picture.err;
    EXPECT_NE(picture.err.find("gone.jpg"), std::string::npos) << picture.err;

    // The pack is made read-only only for this one run. Its mode is restored before any check, so
    // the later runs and the clean-up can still write.
    ASSERT_EQ(chmod(pack.c_str(), 0444), 0);
    const CliRun readOnly = runCli(scratch, {"save", pack.string(), "--lang", "pl"});
    ASSERT_EQ(chmod(pack.c_str(), 0644), 0);
    EXPECT_EQ(readOnly.status, 1);
    EXPECT_EQ(lineCount(readOnly.err), 1u);
    EXPECT_NE(readOnly.err.find("Nie mogę zapisać pliku: " + pack.string()), std::string::npos)
        << readOnly.err;
    EXPECT_NE(readOnly.err.find("brak prawa zapisu"), std::string::npos) << readOnly.err;

    EXPECT_EQ(readBytes(pack), bytes);
    // None of the failures left a file beside the pack, temporary files included.
    EXPECT_EQ(otherFiles(scratch.path(), {"pack.pk3"}), std::vector<std::string>{});

    // Usage errors: no pack, --longname before any --map, --map with no name, an option with no
    // value, an unknown option, and two packs.
    for (const std::vector<std::string>& usage : std::vector<std::vector<std::string>>{
             {"save"},
             {"save", pack.string(), "--longname", "x"},
             {"save", pack.string(), "--map"},
             {"save", pack.string(), "--map", "keep", "--longname"},
             {"save", pack.string(), "--map", "keep", "--colour", "red"},
             {"save", pack.string(), pack.string()},
         }) {
        EXPECT_EQ(runCli(scratch, usage).status, 2) << usage.back();
    }
    EXPECT_EQ(readBytes(pack), bytes);
}

TEST(CliArchiveCommands, HideTakesOneMapOutOfTheMenus)
{
    ScratchFolder scratch;
    const auto pack = scratch / "pack.pk3";
    buildZip(pack, {{"maps/a.bsp", "x"}, {"maps/b.bsp", "x"},
                    {"scripts/pack.arena", block("a", "A") + block("b", "B")}});
    // "A" hides the map a. Its block is taken out of the script and b's block is kept exactly.
    const CliRun run = runCli(scratch, {"hide", pack.string(), "A", "--lang", "en"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(zipData(pack, "scripts/pack.arena"), block("b", "B"));

    const std::string bytes = readBytes(pack);
    // Hiding a map that is already hidden succeeds, gives a notice, and leaves the bytes
    // unchanged.
    const CliRun again = runCli(scratch, {"hide", pack.string(), "a", "--lang", "en"});
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.err.find("not visible"), std::string::npos) << again.err;
    EXPECT_EQ(readBytes(pack), bytes);

    // A map that is not in the pack at all fails with status 1.
    const CliRun unknown = runCli(scratch, {"hide", pack.string(), "c", "--lang", "en"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("the map: c"), std::string::npos) << unknown.err;
    EXPECT_EQ(runCli(scratch, {"hide", pack.string()}).status, 2);
}

TEST(CliArchiveCommands, FilterPrintsTheKeptArchives)
{
    ScratchFolder scratch;
    // Only visible.pk3 describes its map in a .arena script. hidden.pk3 uses the arenas file, and
    // empty.pk3 and broken.pk3 show up in neither list.
    buildZip(scratch / "visible.pk3", {{"maps/v.bsp", "x"}, {"scripts/v.arena", block("v", "Vee\tTab")}});
    buildZip(scratch / "hidden.pk3", {{"maps/h.bsp", "x"}, {"scripts/arenas.txt", block("h", "Aitch")}});
    buildZip(scratch / "empty.pk3", {{"textures/t.tga", "x"}});
    writeBytes(scratch / "broken.pk3", "broken");

    const CliRun visible = runCli(scratch, {"filter", scratch.path().string(), "--visible"});
    EXPECT_EQ(visible.status, 0) << visible.err;
    EXPECT_EQ(visible.out, "visible.pk3\tVee?Tab\n"); // the game keeps the tab; it is not printed
    const CliRun hidden = runCli(scratch, {"filter", "--not-visible", scratch.path().string()});
    EXPECT_EQ(hidden.status, 0) << hidden.err;
    EXPECT_EQ(hidden.out, "hidden.pk3\n");

    // filter needs exactly one of --visible and --not-visible. A missing folder is a run failure,
    // status 1.
    EXPECT_EQ(runCli(scratch, {"filter", scratch.path().string()}).status, 2);
    EXPECT_EQ(runCli(scratch, {"filter", scratch.path().string(), "--visible", "--not-visible"}).status, 2);
    EXPECT_EQ(runCli(scratch, {"filter", (scratch / "nowhere").string(), "--visible"}).status, 1);
}

TEST(CliArchiveCommands, LaunchDryRunWritesTheConfigurationOfTheWorkedExample)
{
    ScratchFolder scratch;
    const fs::path game = scratch / "Quake III Arena";
    const fs::path baseq3 = game / "baseq3";
    fs::create_directories(baseq3);
    writeBytes(game / "ioquake3", "#!/bin/sh\nexit 0\n");
    ASSERT_EQ(chmod((game / "ioquake3").c_str(), 0755), 0);

    const CliRun run = runCli(scratch, {"launch", baseq3.string(), "mymap", "--fraglimit", "15",
                                        "--bots", "Xaero,Anarki,Sarge", "--dry-run"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The folder is compared after canonical, so the printed working folder is expected as a
    // resolved path.
    const std::string working = fs::canonical(game).string();
    EXPECT_EQ(run.out, "program: " + (fs::path(working) / "ioquake3").string()
                           + "\narguments: +exec Korvelin.cfg\nworking folder: " + working + "\n");
    std::string expected;
    // Every line ends in CRLF. Free for all gives g_gametype 0, and the bots given as
    // Xaero,Anarki,Sarge come out as Anarki, Sarge, Xaero.
    for (const std::string& line : std::vector<std::string>{
             "/==============================", "/     Plik konfiguracyjny",
             "/        Korvelin v1.6 SV", "/" + std::string(project::kAuthorCredit),
             "/" + std::string(project::kAuthorHomePage), "/==============================",
             "/Tryb walki - Free for all", "", "g_gametype 0", "fraglimit 15", "", "/Mapa mymap",
             "map mymap", "", "/Boty", "addbot Anarki", "addbot Sarge", "addbot Xaero"})
        expected += line + "\r\n";
    EXPECT_EQ(readBytes(baseq3 / "Korvelin.cfg"), expected);

    // Without --fraglimit the field holds "20".
    ASSERT_EQ(runCli(scratch, {"launch", baseq3.string(), "q3dm17", "--dry-run"}).status, 0);
    const std::string cfg = readBytes(baseq3 / "Korvelin.cfg");
    EXPECT_NE(cfg.find("\r\nfraglimit 20\r\n"), std::string::npos);
    // With no --bots, the file ends at the bots heading.
    EXPECT_TRUE(cfg.ends_with("\r\n/Boty\r\n"));

    // A map name that could chain a command is refused and nothing is written.
    const CliRun refused = runCli(scratch, {"launch", baseq3.string(), "dm7;quit", "--dry-run", "--lang", "en"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(lineCount(refused.err), 1u);
    EXPECT_NE(refused.err.find("Map name contains forbidden characters !"), std::string::npos);
    // The refused run left the previous run's file unchanged.
    EXPECT_EQ(readBytes(baseq3 / "Korvelin.cfg"), cfg);

    const fs::path lonely = scratch / "lonely" / "baseq3";
    fs::create_directories(lonely);
    // A game folder with no program to start fails in Polish and writes no configuration.
    const CliRun missing = runCli(scratch, {"launch", lonely.string(), "dm7", "--dry-run", "--lang", "pl"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("Nie znalazłem Quake3.exe !"), std::string::npos) << missing.err;
    EXPECT_FALSE(fs::exists(lonely / "Korvelin.cfg"));

    // Usage errors: no map, a map name that is only blank, and --fraglimit with no value.
    EXPECT_EQ(runCli(scratch, {"launch", baseq3.string()}).status, 2);
    EXPECT_EQ(runCli(scratch, {"launch", baseq3.string(), "  ", "--dry-run"}).status, 2);
    EXPECT_EQ(runCli(scratch, {"launch", baseq3.string(), "dm7", "--fraglimit"}).status, 2);
}

TEST(CliArchiveCommands, TheDefaultLanguageIsTheSettingsFilesAndPolishWithoutOne)
{
    ScratchFolder scratch;
    // A copy of the program in a folder of its own, so its settings file is the test's.
    const fs::path program = scratch / "bin" / "korvelin-cli";
    fs::create_directories(program.parent_path());
    // KORVELIN_CLI is the built program. The copy runs from a folder where the test controls
    // Korvelin.ini.
    fs::copy_file(KORVELIN_CLI, program);
    buildZip(scratch / "pack.pk3", {{"maps/a.bsp", "x"}});
    const std::vector<std::string> show = {"show", "--json", (scratch / "pack.pk3").string()};
    const auto longName = [&](const CliRun& run) {
        return parseJson(run.out).value("maps").toArray()[0].toObject().value("longname").toString().toStdString();
    };

    // With no settings file, the output is Polish, and reading the settings does not create the
    // file.
    EXPECT_EQ(longName(runProgram(program.string(), scratch, show)), "BRAK NAZWY - zmień !!!");
    EXPECT_FALSE(fs::exists(program.parent_path() / "Korvelin.ini")); // never created

    // A settings file holding "2" selects English, as the next check shows.
    writeBytes(program.parent_path() / "Korvelin.ini", "2\r\n");
    EXPECT_EQ(longName(runProgram(program.string(), scratch, show)), "NO NAME - change !!!");
    // Started through a link from elsewhere, it is still the program's own folder.
    fs::create_directories(scratch / "links");
    // The settings are read from the folder of the program the link points to, not the folder of
    // the link.
    fs::create_symlink(program, scratch / "links" / "korvelin-cli");
    EXPECT_EQ(longName(runProgram((scratch / "links" / "korvelin-cli").string(), scratch, show)),
              "NO NAME - change !!!");
    std::vector<std::string> polish = show;
    polish.insert(polish.end(), {"--lang", "pl"});
    // --lang overrides the settings file, and the file is not rewritten.
    EXPECT_EQ(longName(runProgram(program.string(), scratch, polish)), "BRAK NAZWY - zmień !!!");
    EXPECT_EQ(readBytes(program.parent_path() / "Korvelin.ini"), "2\r\n"); // never changed
}

TEST(CliShow, TextFromAPackCannotSendTerminalEscapes)
{
    ScratchFolder scratch;
    const fs::path pack = scratch / "esc.pk3";
    // The longname holds an ESC sequence ended by BEL, and the two bytes C2 9B.
    buildZip(pack, {{"maps/esc.bsp", makeBsp(worldspawn("x"))},
                    {"scripts/esc.arena", "{\nmap \"esc\"\nlongname \"Esc\x1b]0:title\x07 \xc2\x9b name\"\n}\n"}});
    const CliRun run = runCli(scratch, {"show", pack.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.out.find('\x07'), std::string::npos);
    // ESC and BEL are each printed as '?', and the text around them is kept.
    EXPECT_NE(run.out.find("longname: Esc?]0:title?"), std::string::npos) << run.out;
}
