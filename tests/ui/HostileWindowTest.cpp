// Hostile archives through the window: each is chosen in the archive list
// and, when it loads, saved; every box names the archive, the controls come
// back, nothing is written beside the packs, and a good archive then loads
// as always.

#include "PackWindow.h"

#include "support/CliRun.h"
#include "support/HostileArchives.h"

#include <QCheckBox>

namespace korvelin::ui::testing {
namespace {

namespace fixtures = korvelin::test;

class HostileWindow : public PackWindow {
protected:
    // The controls a load locks are all usable again.
    void expectUsable(bool loaded)
    {
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
        for (Control name :
             {Control::ArchiveDriveList, Control::ArchiveFolderList, Control::ArchiveList, Control::FilterChoice,
              Control::PolishOption, Control::EnglishOption, Control::FileNamesOption, Control::InMapNameCheck,
              Control::ExitButton, Control::AboutButton})
            EXPECT_TRUE(h.find<QWidget>(name)->isEnabled()) << name;
        for (Control name :
             {Control::SaveButton, Control::ChangePictureButton, Control::OpenPictureButton, Control::StartButton})
            EXPECT_EQ(h.find<QWidget>(name)->isEnabled(), loaded) << name;
    }

    void expectNamed(const std::vector<ScriptedDialogs::Shown>& boxes, const QString& file)
    {
        for (const auto& shown : boxes)
            EXPECT_TRUE(shown.box.text.contains(file)) << shown.box.text.toStdString();
    }
};

TEST_F(HostileWindow, EveryHostileArchiveEndsCleanlyAndTheWindowStaysUsable)
{
    for (const fixtures::HostileCase& c : fixtures::hostileCases())
        writeFile(packPath(QString::fromStdString(c.name + ".pk3")), QByteArray::fromStdString(fixtures::hostileBytes(c.name)));
    pack(QStringLiteral("good.pk3"), {{"maps/good.bsp", bspWithMessage("Good Yard")},
                                      {"scripts/good.arena", arenaBlock("good", "Good Map")}});
    start();
    // The in-map names are read on every load, so the BSP reader sees them all.
    h.find<QCheckBox>(Control::InMapNameCheck)->click();
    ASSERT_TRUE(h.find<QCheckBox>(Control::InMapNameCheck)->isChecked());
    takeBoxes();

    for (const fixtures::HostileCase& c : fixtures::hostileCases()) {
        const QString file = QString::fromStdString(c.name + ".pk3");
        SCOPED_TRACE(c.name);
        load(file);
        auto boxes = takeBoxes();
        if (!c.loads) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_FALSE(boxes[0].question);
            expectNamed(boxes, file);
            // A pack that cannot be read stays listed, marked; one without maps leaves.
            const bool unreadable = boxes[0].box.text.startsWith(QStringLiteral("Nie mogę odczytać"));
            EXPECT_EQ(itemTexts(list1()).contains(file), unreadable) << boxes[0].box.text.toStdString();
            EXPECT_EQ(mapNames(), QStringList());
            expectUsable(false);
        } else {
            expectNamed(boxes, file);
            EXPECT_EQ(static_cast<std::size_t>(mapNames().size()), c.maps);
            expectUsable(true);

            h.dialogs.answer(true);
            button(Control::SaveButton)->click();
            boxes = takeBoxes();
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_TRUE(boxes[0].question);
            EXPECT_EQ(boxes[1].box.text, QString()) << "not saved: " << boxes[1].box.text.toStdString();
            expectUsable(true);
            const auto tested =
                korvelin::testsupport::runProgram("unzip", fsPath(h.workParent.path()), {"-tqq", packPath(file).toStdString()});
            // 81: unzip cannot test an encrypted entry, which a save leaves as it was.
            const bool encrypted = c.name.find("encrypted") != std::string::npos;
            EXPECT_TRUE(tested.status == 0 || (encrypted && tested.status == 81))
                << tested.status << tested.out.substr(0, 2000) << tested.err.substr(0, 2000);
        }

        load(QStringLiteral("good.pk3"));
        EXPECT_EQ(takeBoxes().size(), 0u);
        EXPECT_EQ(mapNames(), (QStringList{"good"}));
        EXPECT_EQ(text(Control::LongNameEdit), QStringLiteral("Good Map"));
        EXPECT_EQ(text(Control::InMapNameEdit), QStringLiteral("Good Yard"));
        expectUsable(true);
    }

    // Nothing was written beside the packs, nor where an absolute name
    // points, and an archive that did not load is still there as it was.
    QStringList packs{QStringLiteral("good.pk3")};
    for (const fixtures::HostileCase& c : fixtures::hostileCases()) {
        const QString file = QString::fromStdString(c.name + ".pk3");
        packs << file;
        if (!c.loads) {
            EXPECT_EQ(readFile(packPath(file)).toStdString(), fixtures::hostileBytes(c.name)) << c.name;
        }
    }
    packs.sort();
    QStringList present = QDir(h.gamePath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    present.sort();
    EXPECT_EQ(present, packs);
    EXPECT_FALSE(std::filesystem::exists(fixtures::kAbsoluteTarget));
}

} // namespace
} // namespace korvelin::ui::testing
