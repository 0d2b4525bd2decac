#pragma once
// Level shots for the demo maps, painted from a few colours and a landmark:
// an arena under a sky, its floor running to the horizon. No text, so no
// font is needed and the pictures come out the same on every machine.

#include <QColor>
#include <QImage>

#include <cstdint>

namespace korvelin::demo {

enum class Landmark {
    Pillars, // a colonnade on both sides
    Arches,  // a gateway of arches at the back
    Towers,  // two lit towers on the skyline
    Pit,     // a glowing pit in the floor
};

struct Scene {
    QColor skyTop;
    QColor horizon;
    QColor floor;
    QColor accent; // the glow of pads, windows and the pit
    Landmark landmark = Landmark::Pillars;
    std::uint32_t seed = 1; // shapes the distant ridge
};

// The level shot, `side` pixels square, opaque.
QImage paintLevelShot(const Scene& scene, int side);

} // namespace korvelin::demo
