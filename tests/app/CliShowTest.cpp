// korvelin-cli show and doctor: what they say of names, bots and the game.

#include "archive/EngineFixtures.h"
#include "CliFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <zip.h>

using namespace korvelin;
using namespace korvelin::test;
using korvelin::testsupport::CliRun;

using korvelin::testsupport::runCli;

namespace {

// Checks show and doctor output against packs built in scratch folders. It covers map names
// decoded by the archive's encoding mark, the bots the game adds for a map, and the game and list
// sizes taken from the folder name. It also covers the doctor's note on the strictest size and the
// --engine option. parsed reads a run's JSON object and fails the test if it does not parse, and
// buildNamedPack uses libzip directly so a name's encoding flag can be set.
QJsonObject parsed(const CliRun& run)
{
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out;
    return json;
}

// An archive whose one map's name is stored as given, marked UTF-8 or not.
void buildNamedPack(const fs::path& file, const std::string& rawName, bool markUtf8)
{
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    const std::string bsp = "IBSP";
    // With freep 0 the source only points at bsp's bytes, and libzip reads them when the archive
    // is closed, so bsp must stay alive until zip_close below.
    zip_source_t* source = zip_source_buffer(archive, bsp.data(), bsp.size(), 0);
    // Without the UTF-8 flag the name's bytes are stored unmarked.
    ASSERT_GE(zip_file_add(archive, ("maps/" + rawName + ".bsp").c_str(), source,
                           markUtf8 ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_CP437),
              0);
    ASSERT_EQ(zip_close(archive), 0);
}

TEST(CliShow, NamesAreDecodedAsTheArchiveMarksThem)
{
    struct Row {
        const char* name;
        std::string raw;
        bool markUtf8;
    };
    // Both rows must decode to the same UTF-8 name, whether the archive marks it as UTF-8 or
    // leaves it unmarked.
    const std::vector<Row> rows = {
        {"marked_utf8", "caf\xC3\xA9", true},
        {"unmarked_latin1", "caf\xE9", false},
    };
    for (const Row& row : rows) {
        ScratchFolder scratch;
        const fs::path pack = scratch / "pack.pk3";
        buildNamedPack(pack, row.raw, row.markUtf8);
        const CliRun json = runCli(scratch, {"show", pack.string(), "--json", "--lang", "en"});
        // Each row gets its own scratch folder, so the packs of the two rows never mix.
        ASSERT_EQ(json.status, 0) << row.name << ": " << json.err;
        const QJsonObject map = parsed(json)["maps"].toArray()[0].toObject();
        EXPECT_EQ(map["name"].toString(), QString::fromUtf8("caf\xC3\xA9")) << row.name;
        EXPECT_EQ(map["entry"].toString(), QString::fromUtf8("maps/caf\xC3\xA9.bsp")) << row.name;
        const CliRun text = runCli(scratch, {"show", pack.string(), "--lang", "en"});
        EXPECT_NE(text.out.find("map caf\xC3\xA9 (maps/caf\xC3\xA9.bsp)"), std::string::npos)
            << row.name << ": " << text.out;
    }
}

TEST(CliShow, GivesTheBotsAsTheGameAddsThemBesideTheCheckedSet)
{
    ScratchFolder scratch;
    const fs::path pack = scratch / "bots.pk3";
    buildZip(pack, {{"maps/duel.bsp", "IBSP"}, {"maps/kept.bsp", "IBSP"},
                    {"scripts/duel.arena", block("duel", "Duel", "  sarge grunt  sarge ")},
                    {"korvelin/hidden/kept.arena", block("kept", "Kept", "sarge")}});
    const CliRun run = runCli(scratch, {"show", pack.string(), "--json", "--lang", "en"});
    ASSERT_EQ(run.status, 0) << run.err;
    const QJsonArray maps = parsed(run)["maps"].toArray();
    // Both maps are listed, kept included, although its block sits under korvelin/hidden rather
    // than scripts.
    ASSERT_EQ(maps.size(), 2);
    for (const QJsonValue& value : maps) {
        const QJsonObject map = value.toObject();
        if (map["name"].toString() == "duel") {
            // bots_added keeps the script's order and repeats with the spaces dropped, while bots
            // holds each name once.
            EXPECT_EQ(map["bots_added"].toArray(), (QJsonArray{"sarge", "grunt", "sarge"}));
            EXPECT_EQ(map["bots"].toArray().size(), 2) << "the checked set names each bot once";
        } else {
            // The game never reads a hidden map's kept block.
            EXPECT_TRUE(map["bots_added"].toArray().isEmpty());
        }
    }
}

TEST(CliShow, ShowAndDoctorSayTheFoldersGameAndTheListSizesUsed)
{
    struct Row {
        const char* folder;
        QJsonValue game;
        int menuArenas;
        bool strictest;
    };
    // Only baseoa gets the larger 20480-byte menu list; baseq3 and an unknown folder use 1024 and
    // are flagged strictest, and the unknown folder has a null game.
    const std::vector<Row> rows = {
        {"baseoa", "baseoa", 20480, false},
        {"baseq3", "baseq3", 1024, true},
        {"mymod", QJsonValue::Null, 1024, true},
    };
    for (const Row& row : rows) {
        ScratchFolder scratch;
        fs::create_directories(scratch / row.folder);
        const fs::path pack = scratch / row.folder / "m.pk3";
        buildZip(pack, {{"maps/m.bsp", "IBSP"}, {"scripts/m.arena", block("m", "M")}});
        const CliRun show = runCli(scratch, {"show", pack.string(), "--json", "--lang", "en"});
        const CliRun doctor = runCli(scratch, {"doctor", (scratch / row.folder).string(), "--json", "--lang", "en"});
        // show and doctor must agree on the game and the limits for the same folder.
        for (const CliRun* run : {&show, &doctor}) {
            ASSERT_EQ(run->status, 0) << row.folder << ": " << run->err;
            const QJsonObject json = parsed(*run);
            EXPECT_EQ(json["game"], row.game) << row.folder;
            const QJsonObject limits = json["limits"].toObject();
            EXPECT_EQ(limits["game_arenas"].toInt(), 1024) << row.folder;
            EXPECT_EQ(limits["menu_arenas"].toInt(), row.menuArenas) << row.folder;
            EXPECT_EQ(limits["game_bots"].toInt(), 1024) << row.folder;
            EXPECT_EQ(limits["strictest"].toBool(), row.strictest) << row.folder;
        }
    }
}

// Scripts fall outside the game's list in both folders; only where the
// menus' size could not be known does the doctor's text say the strictest
// size was used.
TEST(CliShow, DoctorSaysWhenItJudgedTheListsByTheStrictestSize)
{
    for (const char* folder : {"mymod", "baseoa"}) {
        ScratchFolder scratch;
        fs::create_directories(scratch / folder);
        // Twenty-five scripts, each with a name over forty bytes, overflow the 1024-byte game list
        // in both folders.
        for (int i = 0; i < 25; ++i) {
            const std::string map = "m" + std::to_string(100 + i);
            buildZip(scratch / folder / (map + ".pk3"),
                     {{"maps/" + map + ".bsp", "IBSP"},
                      {"scripts/" + map + std::string(40, 'x') + ".arena", block(map, map)}});
        }
        const CliRun run = runCli(scratch, {"--lang", "en", "doctor", (scratch / folder).string()});
        ASSERT_EQ(run.status, 0) << run.err;
        const bool said = run.out.find("judged by the strictest size (1024 bytes)") != std::string::npos;
        // The note appears for mymod only, the folder whose menu size is unknown.
        EXPECT_EQ(said, std::string(folder) == "mymod") << folder << ": " << run.out;
    }
}

TEST(CliShow, DoctorAndFixTakeTheEngine)
{
    ScratchFolder scratch;
    fs::create_directories(scratch / "baseq3" / "scripts");
    // A loose arenas.txt outside any pack is reported against the folder itself, with no fix
    // offered, under both engines.
    writeBytes(scratch / "baseq3" / "scripts" / "arenas.txt", block("loose", "Loose"));
    const std::string folder = (scratch / "baseq3").string();
    for (const char* engine : {"ioquake3", "quake3e"}) {
        const CliRun run = runCli(scratch, {"doctor", folder, "--engine", engine, "--json", "--lang", "en"});
        ASSERT_EQ(run.status, 0) << engine << ": " << run.err;
        const QJsonArray problems = parsed(run)["problems"].toArray();
        ASSERT_EQ(problems.size(), 1) << run.out;
        // A loose script's archive is given as the folder name with a trailing slash.
        EXPECT_EQ(problems[0].toObject()["archive"].toString(), "baseq3/");
        EXPECT_FALSE(problems[0].toObject()["fix"].toBool());
    }
    // --engine=value is accepted as well as a separate value; an unknown engine name or a missing
    // value is a usage error.
    EXPECT_EQ(runCli(scratch, {"fix", folder, "--engine=quake3e", "--dry-run"}).status, 0);
    EXPECT_EQ(runCli(scratch, {"doctor", folder, "--engine", "q3e"}).status, 2);
    EXPECT_EQ(runCli(scratch, {"fix", folder, "--engine"}).status, 2);
}

} // namespace
