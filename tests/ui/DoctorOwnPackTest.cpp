// The folder doctor and Korvelin's own pack: offered where the maps cannot
// all reach the game's lists of scripts otherwise, built by its button, and
// brought up to date by Fix in a folder that has one; the map packs keep
// their bytes throughout.

#include "PackWindow.h"

#include "archive/FolderDoctor.h"
#include "archive/OwnPack.h"
#include "ui/DoctorWindow.h"

#include <QLabel>
#include <QPushButton>

#include <map>

namespace korvelin::ui::testing {
namespace {

// Each test writes its packs into baseq3 and only then calls openDoctor, which is also what starts
// the window.
class DoctorOwnPack : public PackWindow {
protected:
    void SetUp() override { h.gamePath = h.gameDir.path() + QStringLiteral("/baseq3"); }

    // Packs of one map each whose long script names overflow the game's
    // 1024-byte list of script names.
    void fillTheScriptList()
    {
        // Each script name is "m1NN", 50 x's and ".arena", 60 characters in all, so the 24 names
        // come to 1440, past the 1024 bytes of the game's list.
        const std::string padding(50, 'x');
        for (int i = 0; i < 24; ++i) {
            const std::string map = "m" + std::to_string(100 + i);
            pack(QString::fromStdString(map + ".pk3"),
                 {{"maps/" + map + ".bsp", "IBSP"}, {"scripts/" + map + padding + ".arena", arenaBlock(map, map)}});
        }
    }

    // Bytes of every pack except Korvelin's own, keyed by file name. Equal maps before and after
    // show that no map pack was changed, added or removed.
    std::map<QString, QByteArray> mapPacks() const
    {
        std::map<QString, QByteArray> bytes;
        for (const QString& name : QDir(h.gamePath).entryList({QStringLiteral("*.pk3")}, QDir::Files)) {
            if (name != QStringLiteral("~korvelin.pk3"))
                bytes[name] = readFile(packPath(name));
        }
        return bytes;
    }

    // Starts the window after the packs exist. The result may be null, which callers assert on.
    DoctorWindow* openDoctor()
    {
        start();
        button(Control::DoctorButton)->click();
        return form->doctorWindow();
    }

    template <typename Widget>
    Widget* inDoctor(DoctorControl control) const
    {
        // A missing widget fails the test with the control's name, but null is still returned.
        auto* widget = form->doctorWindow()->findChild<Widget*>(qs(objectNameOf(control)));
        EXPECT_NE(widget, nullptr) << control;
        return widget;
    }

    bool anyProblem(ProblemKind kind) const
    {
        // Reads the doctor's current problem list, so calls made after a button click see the
        // folder as read again.
        const auto& problems = form->doctorWindow()->problems();
        return std::any_of(problems.begin(), problems.end(), [kind](const FolderProblem& p) { return p.kind == kind; });
    }
};

TEST_F(DoctorOwnPack, AFullScriptListOffersTheOwnPackWhoseButtonBuildsIt)
{
    fillTheScriptList();
    const auto before = mapPacks();
    DoctorWindow* doctor = openDoctor();
    ASSERT_NE(doctor, nullptr);
    ASSERT_TRUE(anyProblem(ProblemKind::ScriptListFull));
    auto* offer = inDoctor<QPushButton>(DoctorControl::OwnPackButton);
    EXPECT_FALSE(offer->isHidden());
    EXPECT_EQ(offer->text(), QStringLiteral("Paczka Korvelina"));
    EXPECT_TRUE(inDoctor<QLabel>(DoctorControl::OwnPackNote)->text().startsWith(QStringLiteral("Nie każda mapa")));

    offer->click();

    EXPECT_TRUE(QFile::exists(packPath(QStringLiteral("~korvelin.pk3"))));
    // The own pack is left out of mapPacks, so this holds although a new file now sits in the
    // folder.
    EXPECT_EQ(mapPacks(), before);
    EXPECT_FALSE(anyProblem(ProblemKind::ScriptListFull));
    EXPECT_TRUE(offer->isHidden());
    EXPECT_TRUE(doctor->mendedSomething());
    EXPECT_TRUE(doctor->failedPacks().empty());
}

TEST_F(DoctorOwnPack, NothingIsOfferedWhereFixMendsTheMapPacksAsEver)
{
    // A map with no script. Fix handles it as before, so no own pack is offered.
    pack(QStringLiteral("bare.pk3"), {{"maps/bare.bsp", "IBSP"}});
    openDoctor();
    ASSERT_TRUE(anyProblem(ProblemKind::NotInMenus));
    EXPECT_TRUE(inDoctor<QPushButton>(DoctorControl::OwnPackButton)->isHidden());
    EXPECT_TRUE(inDoctor<QLabel>(DoctorControl::OwnPackNote)->isHidden());
}

TEST_F(DoctorOwnPack, FixInAFolderWithAnOwnPackBringsItUpToDateAndLeavesTheMapPacks)
{
    pack(QStringLiteral("first.pk3"), {{"maps/first.bsp", "IBSP"}, {"scripts/first.arena", arenaBlock("first", "First")}});
    // Built directly, so the folder already has an own pack before the doctor opens.
    ASSERT_TRUE(saveIntoOwnPack(fsPath(h.gamePath), std::nullopt, {}));
    // A pack added since: its map is in no menu yet.
    pack(QStringLiteral("late.pk3"), {{"maps/late.bsp", "IBSP"}});
    const auto before = mapPacks();
    DoctorWindow* doctor = openDoctor();
    ASSERT_NE(doctor, nullptr);
    EXPECT_TRUE(inDoctor<QPushButton>(DoctorControl::OwnPackButton)->isHidden());
    EXPECT_TRUE(inDoctor<QLabel>(DoctorControl::OwnPackNote)->text().startsWith(QStringLiteral("Folder ma paczkę Korvelina")));
    ASSERT_TRUE(inDoctor<QPushButton>(DoctorControl::FixButton)->isEnabled());

    inDoctor<QPushButton>(DoctorControl::FixButton)->click();

    EXPECT_EQ(mapPacks(), before);
    const FolderReading reading = readGameFolder(fsPath(h.gamePath), std::nullopt);
    // The late map now has a block the game reads, while every map pack kept its bytes.
    EXPECT_NE(blockTheGameReads(reading, "late"), nullptr);
    EXPECT_FALSE(anyProblem(ProblemKind::NotInMenus));
    EXPECT_FALSE(anyProblem(ProblemKind::OwnPackOutOfDate));
    EXPECT_TRUE(doctor->mendedSomething());
}

} // namespace
} // namespace korvelin::ui::testing
