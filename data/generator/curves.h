// Vector painting with Cairo for the art that needs curves, clipping and strokes of its own:
// the court figures and the ornate ace. A Canvas is a surface in sheet units at the art scale
// in use, resolved to an Image as a Layer is; the helpers build paths from points in units.
#pragma once

#include <cairo.h>

#include "raster.h"
#include "shapes.h"

namespace gen {

class Canvas {
public:
    // A clear surface w x h sheet units large at the art scale; its context draws in units.
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return context; }
    Image resolve() const;

private:
    cairo_surface_t* surface;
    cairo_t* context;
};

void setColour(cairo_t* cr, Rgba c);
// Straight-sided closed paths.
void addPolygon(cairo_t* cr, const Poly& p);
// Fills each polygon of a shape in turn, so that overlapping parts join whichever way round
// they run.
void fillShape(cairo_t* cr, const Shape& s, Rgba c);
// A smooth curve through every point (a Catmull-Rom spline drawn as Bezier segments), closed
// back to the first point or left open.
void addSmooth(cairo_t* cr, const Poly& p, bool closed = true);
// Points along the same smooth curve, `steps` to each segment.
Poly sampleSmooth(const Poly& p, int steps, bool closed = false);
// A band along a curve, `startWidth` wide at its first point narrowing or widening evenly to
// `endWidth` at its last: the outline of a sleeve, a stem or a feather.
Poly ribbon(const Poly& spine, float startWidth, float endWidth);
// The outline of a shape symmetric about x = axis, from the right half given top to bottom.
Poly mirrored(const Poly& rightHalf, float axis);
// The same points, each moved by (dx, dy).
Poly moved(const Poly& p, float dx, float dy);
// The outline of a part symmetric about `origin`'s x, from its right half given relative to
// `origin`, top to bottom.
Poly symmetric(const Poly& rightHalf, Pt origin);
// An open line symmetric about `origin`'s x, from its right half given relative to `origin`
// from the axis outwards: the line runs from its left end to its right.
Poly acrossAxis(const Poly& rightHalf, Pt origin);
// The point `t` of the way from a to b.
Pt along(Pt a, Pt b, float t);

// Closed sub-paths: an ellipse with radii rx and ry, a circle.
void addEllipse(cairo_t* cr, Pt centre, float rx, float ry);
void addCircle(cairo_t* cr, Pt centre, float r);

// Adds a fleur-de-lis standing on `base`, `size` high: a pointed middle leaf and two curled
// side leaves.
void addFleuron(cairo_t* cr, Pt base, float size);

// Fills the current path with one colour and draws it round in `outline`, `width` units wide
// (round joins); clears the path.
void fillOutlined(cairo_t* cr, Rgba colour, Rgba outline, float width);
// Strokes the current path with round caps and joins; clears the path. The width is in sheet
// units whatever transform is in force, so that every line of a figure has one weight.
void strokePath(cairo_t* cr, Rgba colour, float width);
// A straight stroke from a to b.
void strokeLine(cairo_t* cr, Pt a, Pt b, Rgba colour, float width);

}  // namespace gen
