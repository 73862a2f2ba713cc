// Vector shapes for the data generator: the four suit symbols and the small helpers that
// place, rotate and fill polygons on a layer.
#pragma once

#include "raster.h"

#include <vector>

namespace gen {

struct Pt {
    float x, y;
};
using Poly = std::vector<Pt>;
using Shape = std::vector<Poly>;  // a union of simple polygons

enum class Suit { Spades, Hearts, Clubs, Diamonds };
bool isRed(Suit s);

// A suit symbol one unit high, centred on the origin, y downwards.
const Shape& suitShape(Suit s);

// Scales a unit shape to `height`, turns it upside down if asked, and moves it to (cx, cy).
Shape place(const Shape& unit, float cx, float cy, float height, bool upsideDown = false);
Poly circle(float cx, float cy, float r, int segments = 64);
Poly ellipse(float cx, float cy, float rx, float ry, int segments = 64);
Poly rect(float x0, float y0, float x1, float y1);

// Fills on the layer that is the current target.
void fill(const Shape& shape, Rgba c);
void fill(const Poly& poly, Rgba c);
// A polyline of the given width, drawn as quads with round joins.
void stroke(const Poly& line, float width, Rgba c);

}  // namespace gen
