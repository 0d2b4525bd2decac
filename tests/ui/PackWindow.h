#pragma once
// A started, shown window over a game folder of packs the test builds, with
// the user's own ways of choosing an archive and a map.

#include "PackFixtures.h"
#include "UiTestSupport.h"

#include "archive/ArchiveLoader.h"
#include "ui/ClickableLabel.h"
#include "ui/Pictures.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

namespace korvelin::ui::testing {

class PackWindow : public ::testing::Test {
protected:
    QString packPath(const QString& name) const { return h.gamePath + QLatin1Char('/') + name; }

    void pack(const QString& name, const std::vector<PackEntry>& entries) { buildPack(packPath(name), entries); }

    MainWindow& start()
    {
        form = &h.start();
        form->show();
        form->activateWindow();
        QApplication::processEvents();
        return *form;
    }

    QListWidget* list1() const { return h.find<QListWidget>(Control::ArchiveList); }
    QComboBox* combo1() const { return h.find<QComboBox>(Control::MapChoice); }
    QToolButton* button(Control control) const { return h.find<QToolButton>(control); }
    QLabel* label(Control control) const { return h.find<QLabel>(control); }
    QString text(Control lineEdit) const { return h.find<QLineEdit>(lineEdit)->text(); }
    bool marksShown() const
    {
        const bool first = !h.find<QWidget>(Control::FirstVisibleMark)->isHidden();
        EXPECT_EQ(first, !h.find<QWidget>(Control::SecondVisibleMark)->isHidden()) << "the marks go together";
        return first;
    }

    QPixmap shownPicture() const { return h.find<ClickableLabel>(Control::PictureView)->pixmap(); }
    bool showsDefaultPicture() const
    {
        return shownPicture().toImage() == picturePixmap(Picture::DefaultPicture, QSize(px(5185), px(4095))).toImage();
    }
    // Label13 as the user sees it: empty while hidden.
    QString pictureKind() const
    {
        QLabel* kind = label(Control::PictureKindLabel);
        return kind->isHidden() ? QString() : kind->text();
    }

    // The user clicks the archive `name` in List1.
    void load(const QString& name)
    {
        const auto found = list1()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        clickRow(list1(), list1()->row(found.front()));
    }

    // The user picks map `index` in the drop-down.
    void chooseMap(int index)
    {
        combo1()->setCurrentIndex(index);
        emit combo1()->activated(index);
    }

    // The boxes shown so far, and forgetting them.
    std::vector<ScriptedDialogs::Shown> takeBoxes()
    {
        std::vector<ScriptedDialogs::Shown> boxes(h.dialogs.shown().begin() + static_cast<std::ptrdiff_t>(m_seen),
                                                  h.dialogs.shown().end());
        m_seen = h.dialogs.shown().size();
        return boxes;
    }

    QStringList mapNames() const { return items(combo1()); }

    WindowHarness h;
    MainWindow* form = nullptr;

private:
    std::size_t m_seen = 0;
};

} // namespace korvelin::ui::testing
