// The map details panel: showing the chosen map, the edits that go straight
// into the map table, and the clearing operations.

#include "ui/MainWindow.h"

#include "archive/ArchiveLoader.h"
#include "archive/EngineMessages.h"
#include "ui/Messages.h"

#include "model/BotRoster.h"
#include "ui/ClickableLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QToolButton>

namespace korvelin::ui {

namespace {

// Converts for the map table, which holds std::string; QString::toStdString yields UTF-8.
std::string utf8(const QString& text)
{
    return text.toStdString();
}

// The reverse of utf8: the bytes are read as UTF-8, so a table text comes back as it was typed.
QString fromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// Unmarks at most count items and never past the list's end, so a count larger than the list is
// harmless; the viewport repaint makes the cleared marks show at once.
void clearMarks(QListWidget* list, int count)
{
    for (int k = 0; k < count && k < list->count(); ++k)
        ClickHandlers::setMark(list->item(k), false);
    list->viewport()->update();
}

} // namespace

// QComboBox reports -1 when it is empty or nothing is chosen, which becomes nullopt. The index is
// not checked against the map table here; callers compare it with mapCount or the loaded archive's
// maps.
std::optional<std::size_t> MainWindow::chosenMap() const
{
    const int index = m_mapChoice->currentIndex();
    if (index < 0)
        return std::nullopt;
    return static_cast<std::size_t>(index);
}

// Leaving either edit box applies what was typed into it. The event still goes on to the base
// filter, so focus handling is unchanged.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_longNameEdit)
            onLongNameEditLeft();
        else if (watched == m_fragLimitEdit)
            onFragLimitEditLeft();
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::applyLongNameEdit()
{
    // Only text the user typed since the map was shown is an edit: showing a
    // long name and leaving its box never changes the table.
    if (!m_longNameEdit->isModified())
        return;
    // The flag is cleared before the table is told, so a later applyPendingEdits does not apply
    // the same text a second time.
    m_longNameEdit->setModified(false);
    m_session.editLongName(utf8(m_longNameEdit->text()));
}

void MainWindow::applyFragLimitEdit()
{
    if (!m_fragLimitEdit->isModified())
        return;
    // Cleared first here too: a refused value is put back with setText, and the next call must not
    // retry the same refused text.
    m_fragLimitEdit->setModified(false);
    const std::string typed = utf8(m_fragLimitEdit->text());
    if (m_session.editFragLimit(typed))
        return;
    // Refused: the box shows again the limit the map keeps.
    m_fragLimitEdit->setText(fromUtf8(m_session.mapTable().row(*m_session.shownMap()).fragLimit));
    // The message quotes the text the user typed, not the limit that was put back.
    m_dialogs.tell(engineMessage(fragLimitUnreadableText(language(), typed)));
}

// Callers run this before anything that changes the shown map or empties the boxes, so typed text
// lands on the map it was typed for.
void MainWindow::applyPendingEdits()
{
    applyLongNameEdit();
    applyFragLimitEdit();
}

void MainWindow::onLongNameEditLeft()
{
    applyLongNameEdit();
}

void MainWindow::onFragLimitEditLeft()
{
    applyFragLimitEdit();
}

void MainWindow::onMapChosen()
{
    // An edit typed for the map shown until now lands on that map.
    applyPendingEdits();
    setCursor(Qt::WaitCursor);
    clearMapDetails();
    // Shows the count of map entries the session read, whether or not a map is chosen.
    m_mapCountBox->setText(QString::number(m_session.entryLists().mapEntries.size()));

    const std::optional<std::size_t> map = chosenMap();
    // A choice with no row in the table leaves the details empty, as clearMapDetails left them.
    if (map && *map < m_session.mapTable().mapCount()) {
        showMapPicture(*map);
        const MapRow& row = m_session.mapTable().row(*map);
        // Game type k is marked when the row's cell for it is non-empty; the loop stops at the
        // shorter of kGameTypes and the list.
        for (int k = 0; k < static_cast<int>(kGameTypes.size()) && k < m_gameTypeList->count(); ++k)
            ClickHandlers::setMark(m_gameTypeList->item(k), !row.types[static_cast<std::size_t>(k)].empty());
        m_gameTypeList->viewport()->update();
        fillBotList(*map);
        m_botList->viewport()->update();
        // setText clears isModified, so values filled in here are never taken for the user's
        // edits.
        m_longNameEdit->setText(fromUtf8(row.longName));
        if (m_inMapNameCheck->isChecked())
            m_inMapNameEdit->setText(fromUtf8(row.bspName));
        m_fragLimitEdit->setText(fromUtf8(row.fragLimit));
        // Told last, after the boxes hold this map's values.
        m_session.showMap(map);
    }
    // Both are refreshed even when no map could be shown, so they stop describing the previous
    // map.
    updateHideButton();
    showMapState();
    setCursor(Qt::ArrowCursor);
}

void MainWindow::showMapState()
{
    const std::optional<std::size_t> map = chosenMap();
    const LoadedArchive* archive = m_session.loadedArchive();
    // Checked against the loaded archive's maps, not the table: a chosen map the archive does not
    // list gets no state label.
    if (!map || archive == nullptr || *map >= archive->maps.size()) {
        m_mapStateLabel->hide();
        return;
    }
    const LoadedMap& loaded = archive->maps[*map];
    const bool english = language() == Language::English;
    QString state;
    QColor colour(0, 96, 0);
    // Hidden wins over visible and is shown in red, as is a map absent from the menus; only a map
    // in the menus is green.
    if (loaded.hidden) {
        state = english ? QStringLiteral("hidden by Korvelin") : QStringLiteral("ukryta przez Korvelin");
        colour = QColor(192, 0, 0);
    } else if (loaded.visible) {
        state = english ? QStringLiteral("in the game's menus") : QStringLiteral("w menu gry");
    } else {
        state = english ? QStringLiteral("not in the game's menus") : QStringLiteral("nie ma jej w menu gry");
        colour = QColor(192, 0, 0);
    }
    m_mapStateLabel->setText(state);
    m_mapStateLabel->setToolTip(english ? QStringLiteral("This map; the eyes on the right are the whole pack's")
                                        : QStringLiteral("Ta mapa; oczy po prawej dotyczą całej paczki"));
    QPalette palette = m_mapStateLabel->palette();
    palette.setColor(QPalette::WindowText, colour);
    m_mapStateLabel->setPalette(palette);
    m_mapStateLabel->show();
}

void MainWindow::onBotToggled(QListWidgetItem* item)
{
    if (item == nullptr)
        return;
    applyPendingEdits();
    const QVariant bare = item->data(Qt::UserRole);
    // The bare name stored by fillBotList is used, because the item's text may carry the " (not in
    // the game)" suffix.
    const std::string name = utf8(bare.isValid() ? bare.toString() : item->text());
    const bool fallback = m_session.mapTable().toggleBotNamed(chosenMap(), name, item->checkState() == Qt::Checked);
    // When the table reports a fallback, the item at the choices' fallbackIndex is marked as well.
    if (fallback)
        ClickHandlers::setMark(
            m_botList->item(static_cast<int>(m_session.mapTable().botChoices().fallbackIndex())), true);
}

void MainWindow::onGameTypeToggled(QListWidgetItem* item)
{
    if (item == nullptr)
        return;
    applyPendingEdits();
    // The item's row is the game type's index, matching the order onMapChosen marks them in.
    const bool fallback =
        m_session.mapTable().toggleType(chosenMap(), m_gameTypeList->row(item), item->checkState() == Qt::Checked);
    if (fallback)
        ClickHandlers::setMark(m_gameTypeList->item(0), true);
}

void MainWindow::onPasteInMapNameClicked()
{
    applyPendingEdits();
    const QString inMapName = m_inMapNameEdit->text();
    // An empty in-map name changes nothing, so a long name is never blanked this way.
    if (inMapName.isEmpty())
        return;
    m_longNameEdit->setText(inMapName);
    // The table is set directly; the box's setText leaves it unmodified, so a later
    // applyPendingEdits does not write it again.
    m_session.mapTable().pasteBspName(chosenMap(), utf8(inMapName));
}

void MainWindow::onInMapNameToggled()
{
    applyPendingEdits();
    const bool ticked = m_inMapNameCheck->isChecked();
    // The box is emptied whichever way the check went; names are read again only when it is
    // ticked.
    m_inMapNameEdit->clear();
    m_inMapNameEdit->setEnabled(ticked);
    m_pasteInMapNameButton->setEnabled(ticked);
    if (ticked)
        readInMapNames();
}

void MainWindow::keepLongNameCheckGreyed()
{
    m_longNameCheck->setCheckState(Qt::PartiallyChecked);
}

void MainWindow::clearMapDetails()
{
    // Nothing typed is lost by emptying the boxes.
    applyPendingEdits();
    // The picture goes with the details: no map's picture stays under
    // another map's, or under none.
    showDefaultPicture();
    m_mapCountBox->setText(QStringLiteral("0"));
    m_longNameEdit->clear();
    m_fragLimitEdit->clear();
    m_inMapNameEdit->clear();
    m_pictureKindLabel->hide();
    m_mapStateLabel->hide();
    // The session forgets the shown map only after the boxes are emptied.
    m_session.showMap(std::nullopt);
}

void MainWindow::clearGameTypes()
{
    clearMarks(m_gameTypeList, m_gameTypeList->count());
}

// The bots to pick from (the game's own, or the roster) with the map's marks;
// after them the bots the map names that the game does not define, marked
// so. Each item keeps its bot's bare name.
void MainWindow::fillBotList(std::optional<std::size_t> map)
{
    // Setting check states while items are built sends no change signals, so no toggle handler
    // runs during the fill.
    const QSignalBlocker quiet(m_botList);
    m_botList->clear();
    const auto add = [&](const std::string& name, const QString& text) {
        auto* item = new QListWidgetItem(text, m_botList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setData(Qt::UserRole, fromUtf8(name));
        // A map outside the table gets every bot unchecked.
        const bool chosen = map && *map < m_session.mapTable().mapCount() && m_session.mapTable().botChosen(*map, name);
        item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
    };
    for (const std::string& name : m_session.mapTable().botChoices().names())
        add(name, fromUtf8(name));
    // Without a valid map only the choices are listed; undefined bots belong to a particular map.
    if (!map || *map >= m_session.mapTable().mapCount())
        return;
    const QString notDefined = polishByPolishOption(language()) ? QStringLiteral(" (gra go nie zna)")
                                                                : QStringLiteral(" (not in the game)");
    for (const std::string& name : m_session.mapTable().undefinedBots(*map))
        add(name, fromUtf8(name) + notDefined);
}

void MainWindow::useBotChoices(BotChoices choices)
{
    m_session.mapTable().setBotChoices(std::move(choices));
    // Rebuilt with no map, so every bot in the new choices shows unchecked.
    fillBotList(std::nullopt);
}

void MainWindow::clearBots()
{
    clearMarks(m_botList, m_botList->count());
}

void MainWindow::clearLists()
{
    applyPendingEdits();
    m_pictureKindLabel->hide();
    clearMarks(m_botList, m_botList->count());
    // Bounded by kGameTypes, whereas clearGameTypes uses the list's own count.
    clearMarks(m_gameTypeList, static_cast<int>(kGameTypes.size()));
    m_mapChoice->clear();
    // The marks and the arenas notice describe the archive forgotten here.
    showVisibilityMarks(false);
    m_arenasFileNotice->hide();
    m_ownPackLabel->hide();
    // The session's lists go last, after every widget that showed them has been emptied.
    m_session.clearLists();
}

} // namespace korvelin::ui
