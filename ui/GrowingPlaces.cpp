/*
 * Records each control with its design rectangle and follow flags. apply recomputes every place
 * from the design rectangle plus the window's growth, so repeated calls never add up.
 */
#include "ui/GrowingPlaces.h"

#include <QWidget>

#include <algorithm>

namespace korvelin::ui {

void GrowingPlaces::add(QWidget* widget, QRect design, int follow)
{
    widget->setGeometry(design);
    m_entries.push_back({widget, design, follow});
}

QRect GrowingPlaces::placeFor(QRect design, int follow, QSize extra)
{
    // A window smaller than its design leaves every control at its design place.
    const int wide = std::max(0, extra.width());
    const int tall = std::max(0, extra.height());
    QRect place = design;
    if (follow & Wider)
        place.setWidth(place.width() + wide);
    if (follow & Taller)
        place.setHeight(place.height() + tall);
    if (follow & WithRight)
        place.translate(wide, 0);
    if (follow & WithMiddle)
        place.translate(wide / 2, 0);
    // For design (10,10,100,20) with Wider|WithBottom and extra (40,30), the result is
    // (10,40,140,20).
    if (follow & WithBottom)
        place.translate(0, tall);
    return place;
}

void GrowingPlaces::apply(QSize size, QSize designSize) const
{
    const QSize extra = size - designSize;
    for (const Entry& entry : m_entries) {
        const QRect place = placeFor(entry.design, entry.follow, extra);
        // An OwnSize control keeps whatever size it has and only moves.
        if (entry.follow & OwnSize)
            entry.widget->move(place.topLeft());
        else
            entry.widget->setGeometry(place);
    }
}

} // namespace korvelin::ui
