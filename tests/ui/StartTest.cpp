// The Start button on the engine's launch, through a starter that records
// the start: with and without the game beside the archive folder, a start
// that fails, a refused map name, and no map chosen.

#include "PackWindow.h"

#include <QFile>
#include <QFileInfo>

namespace korvelin::ui::testing {
namespace {

QString cleanPath(const QString& path)
{
    // canonicalFilePath resolves links and dot segments, so the recorded paths are compared in the
    // same resolved form.
    return QFileInfo(path).canonicalFilePath();
}

class Start : public PackWindow {
protected:
    // The archives in "<game>/baseq3"; the game, when there is one, beside it.
    void SetUp() override
    {
        // The archives sit one level below gamePath, where the game program is looked for.
        archives = h.gamePath + QStringLiteral("/baseq3");
        h.defaultFolder = archives;
        buildPack(archives + QStringLiteral("/a.pk3"),
                  {{"maps/arena1.bsp", "x"}, {"scripts/arena1.arena", arenaBlock("arena1", "First", "sarge xaero")}});
        // This map name holds a semicolon, which the window refuses as a map name.
        buildPack(archives + QStringLiteral("/b.pk3"), {{"maps/bad;quit.bsp", "x"}});
    }

    void addGame()
    {
        const QString game = h.gamePath + QStringLiteral("/ioquake3");
        // A shell script with the owner's execute bit counts as the game program; the starter only
        // records the start, so the script never runs.
        writeFile(game, "#!/bin/sh\n");
        QFile::setPermissions(game, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The start script is written beside the archives and handed to the game through +exec.
    QString config() const { return archives + QStringLiteral("/Korvelin.cfg"); }

    QString archives;
};

TEST_F(Start, StartsTheGameFromTheFolderAboveWithTheChosenMapBotsAndFragLimit)
{
    addGame();
    start();
    load(QStringLiteral("a.pk3"));
    // The spaces around the frag limit are dropped, so the script holds fraglimit 12.
    typeInto(h.find<QLineEdit>(Control::FragLimitEdit), QStringLiteral(" 12 "));
    // Messages from the load are taken away first, so the check below sees only what Start raised.
    takeBoxes();

    button(Control::StartButton)->click();

    EXPECT_TRUE(takeBoxes().empty());
    ASSERT_EQ(h.starter.starts.size(), 1u);
    const auto& started = h.starter.starts[0];
    EXPECT_EQ(QString::fromStdString(started.program), cleanPath(h.gamePath + QStringLiteral("/ioquake3")));
    EXPECT_EQ(started.arguments, (std::vector<std::string>{"+exec", "Korvelin.cfg"}));
    EXPECT_EQ(QString::fromStdString(started.workingFolder), cleanPath(h.gamePath));
    const QByteArray written = readFile(config());
    EXPECT_TRUE(written.contains("fraglimit 12\r\n")) << written.toStdString();
    EXPECT_TRUE(written.contains("map arena1\r\n"));
    // The arena's lowercase bot names come out capitalised, one addbot line each, at the very end
    // of the script.
    EXPECT_TRUE(written.endsWith("/Boty\r\naddbot Sarge\r\naddbot Xaero\r\n")) << written.toStdString();
}

TEST_F(Start, WithoutTheGameShowsTheMissingExecutableMessageByTheEnglishOptionsTest)
{
    const struct {
        const char* settings;
        const char* text;
    } cases[] = {
        {"1\r\n", "Nie znalazłem Quake3.exe !"},
        {"2\r\n", "Not found Quake3.exe !"},
        {"7\r\n", "Nie znalazłem Quake3.exe !"}, // no language: the English option is not selected
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        // Each settings value needs its own freshly built window, so a separate harness is used
        // instead of h.
        WindowHarness own;
        own.defaultFolder = archives;
        own.setSettings(c.settings);
        own.make();
        ASSERT_EQ(own.form->start(), StartupOutcome::ShowWindow);
        auto* list = own.find<QListWidget>(Control::ArchiveList);
        clickRow(list, 0);
        // Exactly one map is chosen, so Start is not a click with no map.
        ASSERT_EQ(own.find<QComboBox>(Control::MapChoice)->count(), 1);

        own.find<QToolButton>(Control::StartButton)->click();

        ASSERT_FALSE(own.dialogs.shown().empty());
        MessageBoxSpec missing;
        missing.text = QString::fromUtf8(c.text);
        missing.title = QStringLiteral("Korvelin v1.6 SV");
        // The whole box is compared, so the title, buttons and icon must match as well.
        EXPECT_EQ(own.dialogs.shown().back().box, missing);
        EXPECT_TRUE(own.starter.starts.empty());
        // The missing program is reported before any script is written.
        EXPECT_FALSE(QFile::exists(config()));
    }
}

TEST_F(Start, AStartThatFailsOrARefusedMapNameIsReported)
{
    addGame();
    // The recording starter fails with this reason, which the message must carry after its fixed
    // opening.
    h.starter.failureReason = "no such program";
    start();
    load(QStringLiteral("a.pk3"));
    takeBoxes();
    button(Control::StartButton)->click();
    auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].box.text.startsWith(QStringLiteral("Nie mogę uruchomić: "))) << boxes[0].box.text.toStdString();
    EXPECT_TRUE(boxes[0].box.text.contains(QStringLiteral("no such program")));

    h.starter.failureReason.clear();
    // The failure and the recorded starts are cleared so the refused name is checked on its own.
    h.starter.starts.clear();
    load(QStringLiteral("b.pk3"));
    takeBoxes();
    button(Control::StartButton)->click();
    boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].box.text, QStringLiteral("Nazwa mapy zawiera niedozwolone znaki !"));
    // The refused name stops the start before the starter is reached.
    EXPECT_TRUE(h.starter.starts.empty());
}

TEST_F(Start, NoMapChosenDoesNothing)
{
    addGame();
    start();
    // The handler is called directly because Start stays disabled while no map is chosen.
    form->onStartClicked();
    EXPECT_TRUE(h.dialogs.shown().empty());
    EXPECT_TRUE(h.starter.starts.empty());
    EXPECT_FALSE(QFile::exists(config()));
}

} // namespace
} // namespace korvelin::ui::testing
