// The bot list with the game's own bots: read from the folder's bots file,
// in the game's order, the fallback bot for a new block, and a bot a map
// names that the game does not define shown apart and kept on save.

#include "PackWindow.h"

#include <QListWidget>
#include <QRadioButton>

namespace korvelin::ui::testing {
namespace {

class BotList : public PackWindow {
protected:
    QListWidget* list2() const { return h.find<QListWidget>(Control::BotList); }

    QStringList items() const
    {
        QStringList texts;
        for (int i = 0; i < list2()->count(); ++i)
            texts << list2()->item(i)->text();
        return texts;
    }
    QStringList marked() const
    {
        QStringList texts;
        for (int i = 0; i < list2()->count(); ++i) {
            if (list2()->item(i)->checkState() == Qt::Checked)
                texts << list2()->item(i)->text();
        }
        return texts;
    }
    void chooseMapNamed(const QString& name)
    {
        const int index = combo1()->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        chooseMap(index);
    }
};

TEST_F(BotList, HoldsTheGamesBotsAndKeepsTheOnesItDoesNotDefine)
{
    pack(QStringLiteral("bots.pk3"),
         {{"scripts/bots.txt", "{ name Angelyss }\n{ name Kyonshi }\n{ name Sarge }\n{ name Jenna }\n"}});
    pack(QStringLiteral("maps.pk3"),
         {{"maps/fresh.bsp", "x"}, {"maps/named.bsp", "x"},
          {"scripts/named.arena", "{\r\nmap \"named\"\r\nbots \"kyonshi jenna Anarki\"\r\n}\r\n"}});
    start();
    h.find<QRadioButton>(Control::EnglishOption)->click(); // English
    load(QStringLiteral("maps.pk3"));
    takeBoxes();

    chooseMapNamed(QStringLiteral("named"));
    EXPECT_EQ(items(), (QStringList{"Angelyss", "Kyonshi", "Sarge", "Jenna", "Anarki (not in the game)"}));
    EXPECT_EQ(marked(), (QStringList{"Kyonshi", "Jenna", "Anarki (not in the game)"}));

    // A map without a block gets Sarge; clearing him marks him again.
    chooseMapNamed(QStringLiteral("fresh"));
    EXPECT_EQ(items(), (QStringList{"Angelyss", "Kyonshi", "Sarge", "Jenna"}));
    EXPECT_EQ(marked(), (QStringList{"Sarge"}));
    list2()->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(marked(), (QStringList{"Sarge"}));
    list2()->item(0)->setCheckState(Qt::Checked);

    h.dialogs.answer(true);
    button(Control::SaveButton)->click();
    takeBoxes();
    const std::string script = packData(packPath(QStringLiteral("maps.pk3")), "scripts/named.arena");
    EXPECT_NE(script.find("bots \"kyonshi jenna Anarki\""), std::string::npos) << script;
    EXPECT_NE(script.find("map \"fresh\""), std::string::npos) << script;
    EXPECT_NE(script.find("bots \"Sarge Angelyss\""), std::string::npos) << script;
}

// Without a bots file the roster stays, and Anarki is the fallback.
TEST_F(BotList, WithoutTheGamesBotsTheRosterStays)
{
    pack(QStringLiteral("maps.pk3"), {{"maps/fresh.bsp", "x"}});
    start();
    load(QStringLiteral("maps.pk3"));
    takeBoxes();
    chooseMap(0);
    ASSERT_EQ(list2()->count(), static_cast<int>(kBotRoster.size()));
    EXPECT_EQ(list2()->item(0)->text(), QStringLiteral("Anarki"));
    EXPECT_EQ(marked(), (QStringList{"Anarki"}));
}

} // namespace
} // namespace korvelin::ui::testing
