// Suit symbols built from curves so they stay crisp at every size, and the polygon helpers
// that place and fill them.

#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <cmath>

#include "shapes.h"

namespace gen {

namespace {

// A unit shape spans y from -0.5 to 0.5.
constexpr float unitTop = -0.5f;
constexpr float unitBottom = 0.5f;

constexpr int heartSamples = 160;  // points round the heart curve
constexpr float heartWidth = 0.98f;

// The spade's blade is a heart turned upside down, squeezed into the upper part.
constexpr float spadeBladeHeight = 0.78f;
constexpr float spadeBladeWidth = 0.92f;
constexpr float spadeFootTop = 0.02f;
constexpr float spadeStemHalfWidth = 0.04f;

// The club: three round lobes and a filled centre between them.
constexpr float clubLobeRadius = 0.235f;
constexpr float clubSideLobeX = 0.255f;
constexpr float clubSideLobeY = 0.06f;
constexpr float clubCentreRadius = 0.13f;
constexpr float clubFootTop = 0.0f;
constexpr float clubStemHalfWidth = 0.045f;

constexpr int footSteps = 24;
constexpr float footHalfBase = 0.2f;  // spades and clubs stand on the same width

constexpr float diamondHalfWidth = 0.39f;
constexpr float diamondBow = 0.86f;  // how far a side's control point lies out from the centre
constexpr int diamondSideSteps = 16;

// The classic heart curve x = 16 sin^3 t, y = 13 cos t - 5 cos 2t - 2 cos 3t - cos 4t,
// with y negated so that its point is downwards.
Pt heartPoint(float t)
{
    const float s = std::sin(t);
    return {16.0f * s * s * s,
            -(13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t))};
}

struct Bounds {
    float x0, y0, x1, y1;
};

Bounds boundsOf(const Poly& p)
{
    Bounds b{p[0].x, p[0].y, p[0].x, p[0].y};
    for (const Pt& q : p) {
        b.x0 = std::min(b.x0, q.x);
        b.x1 = std::max(b.x1, q.x);
        b.y0 = std::min(b.y0, q.y);
        b.y1 = std::max(b.y1, q.y);
    }
    return b;
}

// The heart curve, normalised to one unit high and `width` wide, point downwards.
Poly heartCurve(float width)
{
    Poly p;
    for (int i = 0; i < heartSamples; ++i) {
        p.push_back(heartPoint(2.0f * pi * fl(i) / fl(heartSamples)));
    }
    const Bounds b = boundsOf(p);
    for (Pt& q : p) {
        q = {(q.x - (b.x0 + b.x1) / 2) / (b.x1 - b.x0) * width, (q.y - (b.y0 + b.y1) / 2) / (b.y1 - b.y0)};
    }
    return p;
}

// Step i of the foot's right edge. Its half-width grows with the cube of the way down, so
// the foot stays narrow and flares out only near its base.
Pt footRightEdge(float top, float halfTop, float halfBase, int i)
{
    const float t = static_cast<float>(i) / footSteps;
    const float w = halfTop + (halfBase - halfTop) * t * t * t;
    return {w, top + (unitBottom - top) * t};
}

// The flared foot shared by spades and clubs: `halfTop` wide at `top`, `halfBase` at the
// bottom; down its left edge and back up its right.
Poly foot(float top, float halfTop, float halfBase)
{
    Poly p;
    for (int i = 0; i <= footSteps; ++i) {
        const Pt right = footRightEdge(top, halfTop, halfBase, i);
        p.push_back({-right.x, right.y});
    }
    for (int i = footSteps; i >= 0; --i) {
        p.push_back(footRightEdge(top, halfTop, halfBase, i));
    }
    return p;
}

Shape makeHeart() { return {heartCurve(heartWidth)}; }

// An upturned heart for the blade, its lobes ending above the foot.
Shape makeSpade()
{
    Poly blade = heartCurve(spadeBladeWidth / spadeBladeHeight);
    for (Pt& q : blade) {
        q = {q.x * spadeBladeHeight, unitTop + (unitBottom - q.y) * spadeBladeHeight};
    }
    return {blade, foot(spadeFootTop, spadeStemHalfWidth, footHalfBase)};
}

Shape makeClub()
{
    const float r = clubLobeRadius;
    Shape s{circle(0.0f, unitTop + r, r), circle(-clubSideLobeX, clubSideLobeY, r),
            circle(clubSideLobeX, clubSideLobeY, r), circle(0.0f, 0.0f, clubCentreRadius)};
    s.push_back(foot(clubFootTop, clubStemHalfWidth, footHalfBase));
    return s;
}

// Four sides that bow slightly inwards, like a printed pip's.
Shape makeDiamond()
{
    const Pt corners[4] = {{0.0f, unitTop}, {-diamondHalfWidth, 0.0f}, {0.0f, unitBottom}, {diamondHalfWidth, 0.0f}};
    Poly p;
    for (int k = 0; k < 4; ++k) {
        const Pt a = corners[k], b = corners[(k + 1) % 4];
        const Pt control = {(a.x + b.x) * 0.5f * diamondBow, (a.y + b.y) * 0.5f * diamondBow};
        for (int i = 0; i < diamondSideSteps; ++i) {
            p.push_back(quadraticBezier(a, control, b, static_cast<float>(i) / diamondSideSteps));
        }
    }
    return {p};
}

// Allegro wants anticlockwise outlines (y down); that is a negative shoelace sum.
Poly oriented(const Poly& p)
{
    float area = 0.0f;
    for (size_t i = 0; i < p.size(); ++i) {
        const Pt& a = p[i];
        const Pt& b = p[(i + 1) % p.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area <= 0.0f) {
        return p;
    }
    return Poly(p.rbegin(), p.rend());
}

}  // namespace

bool isRed(Suit s) { return s == Suit::Hearts || s == Suit::Diamonds; }

const Shape& suitShape(Suit s)
{
    static const Shape shapes[] = {makeSpade(), makeHeart(), makeClub(), makeDiamond()};
    return shapes[static_cast<int>(s)];
}

Shape place(const Shape& unit, float cx, float cy, float height, bool upsideDown)
{
    const float k = upsideDown ? -height : height;
    Shape out;
    for (const Poly& poly : unit) {
        Poly q;
        for (const Pt& p : poly) {
            q.push_back({cx + p.x * k, cy + p.y * k});
        }
        out.push_back(q);
    }
    return out;
}

Poly ellipse(float cx, float cy, float rx, float ry, int segments)
{
    Poly p;
    for (int i = 0; i < segments; ++i) {
        const float t = 2.0f * pi * fl(i) / fl(segments);
        p.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
    return p;
}

Poly circle(float cx, float cy, float r, int segments) { return ellipse(cx, cy, r, r, segments); }

Poly rect(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}; }

Pt quadraticBezier(Pt a, Pt control, Pt b, float t)
{
    const float u = 1.0f - t;
    return {u * u * a.x + 2 * u * t * control.x + t * t * b.x, u * u * a.y + 2 * u * t * control.y + t * t * b.y};
}

void fill(const Poly& poly, Rgba c)
{
    const Poly p = oriented(poly);
    std::vector<float> v;
    for (const Pt& q : p) {
        v.insert(v.end(), {q.x, q.y});
    }
    al_draw_filled_polygon(v.data(), static_cast<int>(p.size()), toAllegro(c));
}

void fill(const Shape& shape, Rgba c)
{
    for (const Poly& p : shape) {
        fill(p, c);
    }
}

void stroke(const Poly& line, float width, Rgba c)
{
    const ALLEGRO_COLOR colour = toAllegro(c);
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        al_draw_line(line[i].x, line[i].y, line[i + 1].x, line[i + 1].y, colour, width);
    }
    for (const Pt& p : line) {
        al_draw_filled_circle(p.x, p.y, width / 2, colour);
    }
}

}  // namespace gen
