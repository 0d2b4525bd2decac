// The filter's walk over a folder of mixed packs: the window keeps and drops
// exactly what the engine's filter rule keeps and drops, lists the long
// names, and holds everything else still while it walks.

#include "PackWindow.h"

#include "archive/EngineMessages.h"
#include "archive/VisibilityFilter.h"
#include "ui/ChoiceList.h"

#include <QMetaObject>
#include <QRadioButton>

namespace korvelin::ui::testing {
namespace {

// Seven packs, one of each kind: both maps scripted, one of two scripted, an arenas.txt, no maps,
// not a zip, one script for two maps, and a map with no script.
class FilterWalk : public PackWindow {
protected:
    void SetUp() override
    {
        // Every kind of pack, in an order where neighbours must go together.
        pack(QStringLiteral("a-both.pk3"), {{"maps/a1.bsp", "x"},
                                            {"maps/a2.bsp", "x"},
                                            {"scripts/a1.arena", arenaBlock("a1", "Alpha One")},
                                            {"scripts/a2.arena", arenaBlock("a2", "Alpha Two")}});
        pack(QStringLiteral("b-half.pk3"),
             {{"maps/b1.bsp", "x"}, {"maps/b2.bsp", "x"}, {"scripts/b2.arena", arenaBlock("b2", "Bravo Two")}});
        pack(QStringLiteral("c-arenas.pk3"), {{"maps/c.bsp", "x"}, {"scripts/arenas.txt", arenaBlock("c", "Charlie")}});
        pack(QStringLiteral("d-nomaps.pk3"), {{"levelshots/d.jpg", "x"}});
        // Not a zip archive: the one pack the walk cannot read, which gives the walk its single
        // message box.
        writeFile(packPath(QStringLiteral("e-broken.pk3")), "not a zip");
        // Its script names f2 before f1, yet the long name listed for it is Foxtrot One.
        pack(QStringLiteral("f-shared.pk3"), {{"maps/f1.bsp", "x"},
                                              {"maps/f2.bsp", "x"},
                                              {"scripts/pack.arena", arenaBlock("f2", "Foxtrot Two") + arenaBlock("f1", "Foxtrot One")}});
        pack(QStringLiteral("g-bare.pk3"), {{"maps/g.bsp", "x"}});
        start();
    }

    void choose(int choice)
    {
        // Index 0 shows every archive, 1 the Visible rule, 2 the NotVisible rule. activated is
        // emitted by hand, since setCurrentIndex does not send it.
        auto* combo2 = h.find<QComboBox>(Control::FilterChoice);
        combo2->setCurrentIndex(choice);
        emit combo2->activated(choice);
    }

    std::vector<KeptArchive> engineKeeps(VisibilityChoice choice) const
    {
        // The engine's own filter over the same folder, with Polish default long-name text: the
        // reference each walk is compared with.
        return filterFolder(fsPath(h.gamePath), choice, defaultLongNameText(Language::Polish));
    }

    QListWidget* list8() const { return h.find<QListWidget>(Control::VisibleArchiveList); }
};

TEST_F(FilterWalk, EachChoiceKeepsExactlyWhatTheEnginesRuleKeeps)
{
    const struct {
        int choice;
        VisibilityChoice rule;
        bool namesListed;
    } cases[] = {{1, VisibilityChoice::Visible, true}, {2, VisibilityChoice::NotVisible, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        choose(c.choice);

        QStringList kept;
        QStringList longNames;
        for (const KeptArchive& archive : engineKeeps(c.rule)) {
            kept << QString::fromStdString(archive.name);
            longNames << QString::fromStdString(archive.firstLongName);
        }
        EXPECT_EQ(itemTexts(list1()), kept);
        EXPECT_EQ(itemTexts(list8()), c.namesListed ? longNames : QStringList());
        EXPECT_EQ(label(Control::ArchiveCountLabel)->text(), QString::number(kept.size()));
        EXPECT_EQ(h.find<QRadioButton>(Control::LongNamesOption)->isEnabled(), c.namesListed);
        EXPECT_FALSE(list1()->isHidden());
        // After a walk nothing is selected or loaded, and the buttons listed below stay disabled.
        EXPECT_EQ(list1()->currentRow(), -1);
        EXPECT_FALSE(form->filterRunning());
        EXPECT_EQ(mapNames(), QStringList());
        EXPECT_FALSE(marksShown());
        EXPECT_EQ(form->loadedArchive(), nullptr);
        for (Control name : {Control::SaveButton, Control::ChangePictureButton, Control::AcceptPictureButton,
                             Control::OpenPictureButton, Control::StartButton, Control::HideButton})
            EXPECT_FALSE(button(name)->isEnabled()) << name;
        // The walk's one box names the archive it could not read, with the
        // reason, as the command line's filter does.
        const auto unread = filterFolderWithUnread(fsPath(h.gamePath), c.rule, defaultLongNameText(Language::Polish)).unread;
        ASSERT_EQ(unread.size(), 1u);
        const auto boxes = takeBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_FALSE(boxes[0].question);
        EXPECT_EQ(boxes[0].box.text.toStdString(),
                  archiveUnreadableText(Language::Polish, "e-broken.pk3", unread[0].problem));
    }
    // The lists as the rule gives them for these packs.
    choose(1);
    // Visible keeps a-both and f-shared, NotVisible keeps b-half, c-arenas and g-bare; d-nomaps
    // and e-broken are in neither.
    EXPECT_EQ(itemTexts(list1()), (QStringList{"a-both.pk3", "f-shared.pk3"}));
    EXPECT_EQ(itemTexts(list8()), (QStringList{"Alpha One", "Foxtrot One"}));
    choose(2);
    EXPECT_EQ(itemTexts(list1()), (QStringList{"b-half.pk3", "c-arenas.pk3", "g-bare.pk3"}));

    // The first choice brings every archive back.
    choose(0);
    // All seven files come back, including the broken pack and the pack with no maps.
    EXPECT_EQ(list1()->count(), 7);
    EXPECT_FALSE(h.find<QRadioButton>(Control::LongNamesOption)->isEnabled());
}

TEST_F(FilterWalk, ChoosingALongNameLoadsTheArchiveAtTheSamePosition)
{
    choose(1);
    // The option swaps the lists: list8 is shown and list1 hidden.
    h.find<QRadioButton>(Control::LongNamesOption)->click();
    ASSERT_FALSE(list8()->isHidden());
    ASSERT_TRUE(list1()->isHidden());

    // Row 1 is Foxtrot One, so f-shared.pk3 is loaded, the archive at row 1 of the file-name list.
    clickRow(list8(), 1);

    EXPECT_EQ(mapNames(), (QStringList{"f1", "f2"}));
    EXPECT_EQ(text(Control::LongNameEdit), QStringLiteral("Foxtrot One"));
    // The long-name list keeps the focus after the load.
    EXPECT_TRUE(list8()->hasFocus());
    EXPECT_TRUE(button(Control::SaveButton)->isEnabled());
}

TEST_F(FilterWalk, WalkLetsEventsThroughWithTheControlsLockedAndAClosingWaitsForItsEnd)
{
    int ran = 0;
    QStringList unlocked;
    // Queued, so it runs only when the event loop is next entered, which here is inside the walk
    // started by choose(1).
    QMetaObject::invokeMethod(
        form,
        [&] {
            ++ran;
            for (Control name :
                 {Control::ArchiveDriveList, Control::ArchiveFolderList, Control::ArchiveList,
                  Control::VisibleArchiveList, Control::MapChoice, Control::FilterChoice, Control::PolishOption,
                  Control::EnglishOption, Control::FileNamesOption, Control::LongNamesOption, Control::InMapNameCheck,
                  Control::LongNameEdit, Control::FragLimitEdit, Control::ExitButton, Control::AboutButton}) {
                // Records each listed control still enabled while the walk runs; the test expects
                // none.
                if (h.find<QWidget>(name)->isEnabled())
                    unlocked << qs(objectNameOf(name));
            }
            // A close asked for in the middle of the walk.
            form->close();
        },
        Qt::QueuedConnection);
    choose(1);

    // ran is 1 as soon as choose(1) returns, so the walk let queued events through.
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(unlocked, QStringList());
    // The walk went to its end before anything else.
    EXPECT_EQ(list1()->count(), 2);
    // The window is still shown and the filter choice unlocked, so the close waited for the walk's
    // end.
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(h.find<QWidget>(Control::FilterChoice)->isEnabled());
    QApplication::processEvents();
    // The close takes effect only in this later pass of the event loop.
    EXPECT_FALSE(form->isVisible());
}

} // namespace
} // namespace korvelin::ui::testing
