// Cairo surfaces in sheet units, and the path helpers the figure painters share.

#include "curves.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace gen {

namespace {

// A Catmull-Rom segment from b to c, with a and d its neighbours, is the Bezier with these
// control points.
constexpr float catmullRomShare = 1.0f / 6.0f;

// Wraps the index round a closed outline and clamps it on an open line, so segment can ask for
// neighbours past either end. The second modulo is needed because % keeps the sign: with 5 points,
// i = -1 gives (-1 + 5) % 5 = 4. Open, -1 gives point 0. The list must not be empty.
Pt at(const Poly& p, long i, bool closed)
{
    const long n = static_cast<long>(p.size());
    if (closed) {
        return p[static_cast<size_t>(((i % n) + n) % n)];
    }
    return p[static_cast<size_t>(std::min(std::max(i, 0L), n - 1))];
}

}  // namespace

Canvas::Canvas(int w, int h)
{
    // The surface is sized in device pixels, and the scale set below lets callers draw in units.
    // strokePath reads artScale() again, so the scale must stay the same while a canvas is being
    // painted.
    const int k = artScale();
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w * k, h * k);
    context = cairo_create(surface);
    // A context made on a failed surface carries that failure, so this one check covers both
    // calls.
    if (cairo_status(context) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot create a Cairo surface");
    }
    cairo_scale(context, k, k);
    cairo_set_line_join(context, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(context, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas()
{
    cairo_destroy(context);
    cairo_surface_destroy(surface);
}

// Cairo keeps premultiplied 8-bit ARGB in native-endian words, as the Image keeps floats.
Image Canvas::resolve() const
{
    // Cairo may hold back drawing, so it must be flushed before the pixel memory is read directly.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    Image out(w, h);
    for (int y = 0; y < h; ++y) {
        // The stride counts bytes and may exceed the row's pixels, so the offset is taken on the
        // byte pointer before the cast.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            float* q = out.at(x, y);
            q[0] = fl(static_cast<int>((p >> 16) & 0xff)) / byteScale;
            q[1] = fl(static_cast<int>((p >> 8) & 0xff)) / byteScale;
            q[2] = fl(static_cast<int>(p & 0xff)) / byteScale;
            q[alphaChannel] = fl(static_cast<int>(p >> 24)) / byteScale;
        }
    }
    return out;
}

void setColour(cairo_t* cr, Rgba c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void addPolygon(cairo_t* cr, const Poly& p)
{
    cairo_move_to(cr, p[0].x, p[0].y);
    for (size_t i = 1; i < p.size(); ++i) {
        cairo_line_to(cr, p[i].x, p[i].y);
    }
    cairo_close_path(cr);
}

void fillShape(cairo_t* cr, const Shape& s, Rgba c)
{
    setColour(cr, c);
    for (const Poly& p : s) {
        addPolygon(cr, p);
        // Filling also clears the path, which keeps the polygons apart; a path left pending by the
        // caller would be filled with the first one.
        cairo_fill(cr);
    }
}

// The Bezier segment i of the spline through p: its start, two control points and end.
struct Segment {
    Pt b, c1, c2, c;
};

Segment segment(const Poly& p, long i, bool closed)
{
    // At an open end the missing neighbour is the end point itself. For x = 0, 6, 12 and i = 0, a
    // and b are both 0, so the control points lie at 0 + 6/6 = 1 and 6 - 12/6 = 4.
    const Pt a = at(p, i - 1, closed), b = at(p, i, closed), c = at(p, i + 1, closed), d = at(p, i + 2, closed);
    return {b,
            {b.x + (c.x - a.x) * catmullRomShare, b.y + (c.y - a.y) * catmullRomShare},
            {c.x - (d.x - b.x) * catmullRomShare, c.y - (d.y - b.y) * catmullRomShare},
            c};
}

long segmentCount(const Poly& p, bool closed)
{
    const long n = static_cast<long>(p.size());
    // A closed curve has one segment more, from the last point back to the first.
    return closed ? n : n - 1;
}

Pt bezier(const Segment& s, float t)
{
    const float u = 1.0f - t;
    const float k0 = u * u * u, k1 = 3 * u * u * t, k2 = 3 * u * t * t, k3 = t * t * t;
    return {k0 * s.b.x + k1 * s.c1.x + k2 * s.c2.x + k3 * s.c.x, k0 * s.b.y + k1 * s.c1.y + k2 * s.c2.y + k3 * s.c.y};
}

void addSmooth(cairo_t* cr, const Poly& p, bool closed)
{
    cairo_move_to(cr, p[0].x, p[0].y);
    for (long i = 0; i < segmentCount(p, closed); ++i) {
        const Segment s = segment(p, i, closed);
        cairo_curve_to(cr, s.c1.x, s.c1.y, s.c2.x, s.c2.y, s.c.x, s.c.y);
    }
    if (closed) {
        cairo_close_path(cr);
    }
}

Poly sampleSmooth(const Poly& p, int steps, bool closed)
{
    Poly out{p[0]};
    for (long i = 0; i < segmentCount(p, closed); ++i) {
        const Segment s = segment(p, i, closed);
        // Starts at 1 because each segment's start is already there as the previous end. Four open
        // points at 8 steps give 1 + 3 * 8 = 25 points; a closed curve ends on its first point
        // again.
        for (int k = 1; k <= steps; ++k) {
            out.push_back(bezier(s, fl(k) / fl(steps)));
        }
    }
    return out;
}

Poly ribbon(const Poly& spine, float startWidth, float endWidth)
{
    const size_t n = spine.size();
    Poly left, right;
    for (size_t i = 0; i < n; ++i) {
        // The direction at a point runs between its two neighbours, or along the single adjoining
        // stretch at an end. Those points must differ, since the length divides below, and the
        // spine needs at least two points.
        const Pt a = spine[i == 0 ? 0 : i - 1], b = spine[std::min(i + 1, n - 1)];
        const float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        const float half = (startWidth + (endWidth - startWidth) * fl(static_cast<int>(i)) / fl(static_cast<int>(n - 1))) / 2;
        left.push_back({spine[i].x - dy / len * half, spine[i].y + dx / len * half});
        right.push_back({spine[i].x + dy / len * half, spine[i].y - dx / len * half});
    }
    // The right edge is appended backwards to make one outline: (0,0), (10,0) with widths 4 and 2
    // gives (0,2), (10,1), (10,-1), (0,-2).
    left.insert(left.end(), right.rbegin(), right.rend());
    return left;
}

Poly mirrored(const Poly& rightHalf, float axis)
{
    Poly out = rightHalf;
    for (auto it = rightHalf.rbegin(); it != rightHalf.rend(); ++it) {
        // Points exactly on the axis are not doubled. With axis 5, the half (5,0), (8,2), (5,4)
        // gains only (2,2).
        if (it->x != axis) {
            out.push_back({2 * axis - it->x, it->y});
        }
    }
    return out;
}

Poly moved(const Poly& p, float dx, float dy)
{
    Poly out;
    for (const Pt& q : p) {
        out.push_back({q.x + dx, q.y + dy});
    }
    return out;
}

Poly symmetric(const Poly& rightHalf, Pt origin) { return mirrored(moved(rightHalf, origin.x, origin.y), origin.x); }

Poly acrossAxis(const Poly& rightHalf, Pt origin)
{
    Poly out;
    // Stops short of the first point, which the loop below adds once. It is skipped by position,
    // not by value, so the list must not be empty. Around (10,10), the half (0,0), (3,1) gives
    // (7,11), (10,10), (13,11).
    for (auto it = rightHalf.rbegin(); it + 1 != rightHalf.rend(); ++it) {
        out.push_back({origin.x - it->x, origin.y + it->y});
    }
    for (const Pt& q : rightHalf) {
        out.push_back({origin.x + q.x, origin.y + q.y});
    }
    return out;
}

Pt along(Pt a, Pt b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

void addEllipse(cairo_t* cr, Pt centre, float rx, float ry)
{
    cairo_save(cr);
    cairo_translate(cr, centre.x, centre.y);
    cairo_scale(cr, rx, ry);
    // Without a new sub-path, the arc would be joined by a line to the current point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
    // The path outlives the restore, so a later stroke is not stretched by rx and ry. Neither
    // radius may be zero, as Cairo rejects a scale that cannot be inverted.
    cairo_restore(cr);
}

void addCircle(cairo_t* cr, Pt centre, float r) { addEllipse(cr, centre, r, r); }

namespace {

// The fleur-de-lis in shares of its height, its foot at the origin, y up the page negative:
// the right halves of the middle petal and of the foot, and the right petal, which sweeps out
// from the band and curls down at its end.
const Poly fleuronMiddleHalf{{0.0f, -1.0f}, {0.1f, -0.84f}, {0.155f, -0.62f}, {0.12f, -0.42f}, {0.0f, -0.3f}};
const Poly fleuronPetal{{0.07f, -0.36f}, {0.2f, -0.56f}, {0.36f, -0.7f}, {0.5f, -0.64f}, {0.5f, -0.46f},
                        {0.4f, -0.42f}, {0.36f, -0.52f}, {0.28f, -0.44f}, {0.14f, -0.3f}};
const Poly fleuronFootHalf{{0.0f, -0.26f}, {0.1f, -0.2f}, {0.2f, -0.06f}, {0.16f, 0.0f}, {0.06f, -0.08f}, {0.0f, -0.04f}};
constexpr float fleuronBandHalfWidth = 0.26f;
constexpr float fleuronBandTop = -0.33f, fleuronBandBottom = -0.24f;

// A part placed and, on the left (side -1), mirrored and run backwards, so that every part
// runs the same way round and the parts add up under the non-zero fill rule.
Poly fleuronPart(const Poly& unit, Pt base, float size, float side)
{
    Poly out;
    for (const Pt& q : unit) {
        // With base (100,200), size 50 and side -1, the point (0.2,-0.56) lands at (90,172).
        out.push_back({base.x + side * q.x * size, base.y + q.y * size});
    }
    if (side < 0) {
        std::reverse(out.begin(), out.end());
    }
    return out;
}

}  // namespace

// Only adds sub-paths, overlapping at the band, and leaves filling or stroking to the caller.
void addFleuron(cairo_t* cr, Pt base, float size)
{
    addSmooth(cr, mirrored(fleuronPart(fleuronMiddleHalf, base, size, 1.0f), base.x));
    addSmooth(cr, mirrored(fleuronPart(fleuronFootHalf, base, size, 1.0f), base.x));
    for (float side : {-1.0f, 1.0f}) {
        addSmooth(cr, fleuronPart(fleuronPetal, base, size, side));
    }
    // Cairo's rectangle runs the same way round as the petals, so the overlaps add up. At size 100
    // the band is 52 wide and 9 high.
    cairo_rectangle(cr, base.x - fleuronBandHalfWidth * size, base.y + fleuronBandTop * size,
                    2 * fleuronBandHalfWidth * size, (fleuronBandBottom - fleuronBandTop) * size);
}

void fillOutlined(cairo_t* cr, Rgba colour, Rgba outline, float width)
{
    setColour(cr, colour);
    // Keeps the path for the stroke, which is centred on the edge and so covers half its width of
    // the fill.
    cairo_fill_preserve(cr);
    strokePath(cr, outline, width);
}

void strokeLine(cairo_t* cr, Pt a, Pt b, Rgba colour, float width)
{
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    strokePath(cr, colour, width);
}

void strokePath(cairo_t* cr, Rgba colour, float width)
{
    // Cairo scales the pen by the current transform, so the width is divided by that scale beyond
    // the art scale. At art scale 2 under a further scale of 3, a unit measures 6 pixels, 6 / 2 =
    // 3, and a width of 1.5 is set as 0.5.
    double ux = 1.0, uy = 0.0;
    cairo_user_to_device_distance(cr, &ux, &uy);
    const float unitsPerUserUnit = static_cast<float>(std::hypot(ux, uy)) / fl(artScale());
    setColour(cr, colour);
    cairo_set_line_width(cr, width / unitsPerUserUnit);
    cairo_stroke(cr);
}

}  // namespace gen
