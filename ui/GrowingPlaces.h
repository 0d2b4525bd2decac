#pragma once
// The places of a window's controls when the player may enlarge the window:
// each control keeps its place at the design size, and what the window has
// beyond that size goes to the controls that take it, or moves them with
// the edge they follow.

#include "ui/Twips.h"

#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace korvelin::ui {

class GrowingPlaces {
public:
    enum Follow {
        Stays = 0,
        Wider = 1 << 0,          // takes the extra width
        Taller = 1 << 1,         // takes the extra height
        WithRight = 1 << 2,      // moves with the right edge
        WithBottom = 1 << 3,     // moves with the bottom edge
        WithMiddle = 1 << 4,     // moves by half the extra width, staying centred
        OwnSize = 1 << 5,        // keeps the size it has (one sized to its text); only moves
    };

    // Places `widget` at `design` (pixels), and there at the design size.
    void add(QWidget* widget, QRect design, int follow = Stays);

    // The same for a control of one of the windows, named as its table
    // names it (Controls.h).
    template <typename Widget, typename Control>
    Widget* place(Widget* widget, Control control, QRect design, int follow = Stays)
    {
        add(placed(widget, control, design), design, follow);
        return widget;
    }

    // `design` in a window `extra` larger than its design size (no smaller).
    static QRect placeFor(QRect design, int follow, QSize extra);

    // Places every control for a window of `size`, drawn for `designSize`.
    void apply(QSize size, QSize designSize) const;

private:
    struct Entry {
        QWidget* widget;
        QRect design;
        int follow;
    };
    std::vector<Entry> m_entries;
};

} // namespace korvelin::ui
