// Every action that changes the map shown clears the old map's picture and
// details first: nothing of the pack shown before stays behind a message,
// nor after the action.

#include "PackWindow.h"

#include "ui/BrowserLists.h"

#include <QRadioButton>

#include <functional>

namespace korvelin::ui::testing {
namespace {

// This colour fills the picture in a-shown.pk3, so after the first load a real JPG is shown
// instead of the default picture.
constexpr QRgb kRed = 0xFFDC1414;

// The pack folder holds a readable pack with a map, an arena entry and a picture, a pack with only
// a picture, a file that starts like a zip archive but is not one, and an empty subfolder; SetUp
// ends with the first pack loaded.
class ShownMapCleared : public PackWindow {
protected:
    void SetUp() override
    {
        pack(QStringLiteral("a-shown.pk3"), {{"maps/a.bsp", "x"},
                                             {"scripts/a.arena", arenaBlock("a", "Alpha", "sarge", "ffa")},
                                             {"levelshots/a.jpg", pictureBytes("JPG", kRed)}});
        pack(QStringLiteral("b-nomaps.pk3"), {{"levelshots/b.jpg", "x"}});
        writeFile(packPath(QStringLiteral("c-broken.pk3")), "PK\x03\x04 not really");
        QDir().mkpath(packPath(QStringLiteral("sub")));
        start();
        load(QStringLiteral("a-shown.pk3"));
    }

    // Nothing of a-shown.pk3 is on the window.
    void expectNothingShown() const
    {
        EXPECT_TRUE(showsDefaultPicture());
        EXPECT_EQ(pictureKind(), QString());
        EXPECT_EQ(text(Control::LongNameEdit), QString());
        EXPECT_EQ(text(Control::FragLimitEdit), QString());
        EXPECT_TRUE(mapNames().isEmpty());
        // Every game type row must be unchecked, not just the ones the arena named.
        auto* types = h.find<QListWidget>(Control::GameTypeList);
        for (int row = 0; row < types->count(); ++row)
            EXPECT_EQ(types->item(row)->checkState(), Qt::Unchecked) << row;
        EXPECT_FALSE(marksShown());
    }
};

TEST_F(ShownMapCleared, BeforeAnyMessageAndAfterTheAction)
{
    // These checks make sure there is something to clear; without them, expectNothingShown could
    // pass on a window that never showed the map.
    ASSERT_EQ(pictureKind(), QStringLiteral("JPG"));
    ASSERT_FALSE(showsDefaultPicture());
    ASSERT_EQ(text(Control::LongNameEdit), QStringLiteral("Alpha"));
    const auto chooseFilter = [this](int index) {
        auto* combo2 = h.find<QComboBox>(Control::FilterChoice);
        combo2->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which Qt only emits on a user choice, so
        // the signal is sent by hand.
        emit combo2->activated(index);
    };
    const struct {
        const char* name;
        std::function<void()> act;
        bool tells; // a message shows on the way
    } cases[] = {
        {"a pack without maps", [this] { load(QStringLiteral("b-nomaps.pk3")); }, true},
        {"a pack that cannot be read", [this] { load(QStringLiteral("c-broken.pk3")); }, true},
        {"the filter back on All", [&] { chooseFilter(0); }, false},
        {"the filter on the visible packs", [&] { chooseFilter(1); }, true},
        {"another folder",
         [this] { h.find<FolderList>(Control::ArchiveFolderList)->setPath(packPath(QStringLiteral("sub"))); }, false},
        {"the other language", [this] { h.find<QRadioButton>(Control::EnglishOption)->click(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first goes back to the game folder, Polish and a-shown.pk3, so it starts from
        // a shown map and the language click at the end really changes the language.
        h.find<FolderList>(Control::ArchiveFolderList)->setPath(h.gamePath);
        h.find<QRadioButton>(Control::PolishOption)->click();
        load(QStringLiteral("a-shown.pk3"));
        ASSERT_FALSE(showsDefaultPicture());
        // Messages shown by the reload are taken away here, so only those raised by the action are
        // counted.
        takeBoxes();
        int messages = 0;
        // The hook runs while a message is up, so the window is checked at that moment and not
        // only afterwards.
        h.dialogs.whenShown = [&] {
            ++messages;
            expectNothingShown();
        };

        c.act();

        // The hook captures this iteration's messages counter by reference, so it is removed
        // before the counter goes out of scope.
        h.dialogs.whenShown = nullptr;
        // Only whether some message appeared is compared, not how many.
        EXPECT_EQ(messages > 0, c.tells);
        expectNothingShown();
        EXPECT_FALSE(form->session().archiveLoaded());
    }
}

} // namespace
} // namespace korvelin::ui::testing
