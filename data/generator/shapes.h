// Vector shapes for the data generator: the four suit symbols and the small helpers that
// place, rotate and fill polygons on a layer.
#pragma once

#include <vector>

#include "raster.h"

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

// Enough segments that a circle the size of a pip or a crown looks round on the sheet.
constexpr int roundSegments = 64;

// Scales a unit shape to `height`, turns it upside down if asked, and moves it to (cx, cy).
Shape place(const Shape& unit, float cx, float cy, float height, bool upsideDown = false);
Poly circle(float cx, float cy, float r, int segments = roundSegments);
Poly ellipse(float cx, float cy, float rx, float ry, int segments = roundSegments);
Poly rect(float x0, float y0, float x1, float y1);
// The point at t (0..1) of the quadratic Bezier curve from a to b bent towards `control`.
Pt quadraticBezier(Pt a, Pt control, Pt b, float t);

// Fills on the layer that is the current target.
void fill(const Shape& shape, Rgba c);
void fill(const Poly& poly, Rgba c);
// A polyline of the given width, drawn as quads with round joins.
void stroke(const Poly& line, float width, Rgba c);

}  // namespace gen
