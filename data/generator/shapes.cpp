// Suit symbols built from curves so they stay crisp at every size, and polygon helpers.

#include "shapes.h"

#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <cmath>

namespace gen {

namespace {

constexpr float kPi = 3.14159265358979f;

// The classic sixteen-sine heart curve, normalised to one unit high and `width` wide,
// with its point downwards.
Poly heartCurve(float width, int n = 160)
{
    Poly p;
    for (int i = 0; i < n; ++i) {
        const float t = 2.0f * kPi * fl(i) / fl(n);
        const float s = std::sin(t);
        p.push_back({16.0f * s * s * s,
                     -(13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t))});
    }
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const Pt& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    for (Pt& q : p) q = {(q.x - (x0 + x1) / 2) / (x1 - x0) * width, (q.y - (y0 + y1) / 2) / (y1 - y0)};
    return p;
}

// The flared foot shared by spades and clubs: narrow at `top`, `halfBase` wide at 0.5.
Poly foot(float top, float halfTop, float halfBase)
{
    Poly p;
    const int n = 24;
    for (int i = 0; i <= n; ++i) {
        const float t = static_cast<float>(i) / n;
        const float w = halfTop + (halfBase - halfTop) * t * t * t;
        p.push_back({-w, top + (0.5f - top) * t});
    }
    for (int i = n; i >= 0; --i) {
        const float t = static_cast<float>(i) / n;
        const float w = halfTop + (halfBase - halfTop) * t * t * t;
        p.push_back({w, top + (0.5f - top) * t});
    }
    return p;
}

Shape makeHeart() { return {heartCurve(0.98f)}; }

Shape makeSpade()
{
    // An upturned heart for the blade, its lobes ending above the foot.
    const float bladeHeight = 0.78f, bladeTop = -0.5f;
    Poly blade = heartCurve(0.92f / bladeHeight);
    for (Pt& q : blade) q = {q.x * bladeHeight, bladeTop + (0.5f - q.y) * bladeHeight};
    return {blade, foot(0.02f, 0.04f, 0.2f)};
}

Shape makeClub()
{
    const float r = 0.235f;
    Shape s{circle(0.0f, -0.5f + r, r), circle(-0.255f, 0.06f, r), circle(0.255f, 0.06f, r),
            circle(0.0f, 0.0f, 0.13f)};
    s.push_back(foot(0.0f, 0.045f, 0.2f));
    return s;
}

Shape makeDiamond()
{
    const Pt corners[4] = {{0.0f, -0.5f}, {-0.39f, 0.0f}, {0.0f, 0.5f}, {0.39f, 0.0f}};
    Poly p;
    const int n = 16;
    for (int k = 0; k < 4; ++k) {
        const Pt a = corners[k], b = corners[(k + 1) % 4];
        // Sides bow slightly inwards, like a printed pip's.
        const Pt c = {(a.x + b.x) * 0.5f * 0.86f, (a.y + b.y) * 0.5f * 0.86f};
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / n, u = 1.0f - t;
            p.push_back({u * u * a.x + 2 * u * t * c.x + t * t * b.x, u * u * a.y + 2 * u * t * c.y + t * t * b.y});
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
    if (area <= 0.0f) return p;
    return Poly(p.rbegin(), p.rend());
}

}  // namespace

bool isRed(Suit s) { return s == Suit::Hearts || s == Suit::Diamonds; }

const Shape& suitShape(Suit s)
{
    static const Shape shapes[4] = {makeSpade(), makeHeart(), makeClub(), makeDiamond()};
    return shapes[static_cast<int>(s)];
}

Shape place(const Shape& unit, float cx, float cy, float height, bool upsideDown)
{
    const float k = upsideDown ? -height : height;
    Shape out;
    for (const Poly& poly : unit) {
        Poly q;
        for (const Pt& p : poly) q.push_back({cx + p.x * k, cy + p.y * k});
        out.push_back(q);
    }
    return out;
}

Poly ellipse(float cx, float cy, float rx, float ry, int segments)
{
    Poly p;
    for (int i = 0; i < segments; ++i) {
        const float t = 2.0f * kPi * fl(i) / fl(segments);
        p.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
    return p;
}

Poly circle(float cx, float cy, float r, int segments) { return ellipse(cx, cy, r, r, segments); }

Poly rect(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}; }

void fill(const Poly& poly, Rgba c)
{
    const Poly p = oriented(poly);
    std::vector<float> v;
    for (const Pt& q : p) v.insert(v.end(), {q.x, q.y});
    al_draw_filled_polygon(v.data(), static_cast<int>(p.size()), toAllegro(c));
}

void fill(const Shape& shape, Rgba c)
{
    for (const Poly& p : shape) fill(p, c);
}

void stroke(const Poly& line, float width, Rgba c)
{
    const ALLEGRO_COLOR colour = toAllegro(c);
    for (size_t i = 0; i + 1 < line.size(); ++i)
        al_draw_line(line[i].x, line[i].y, line[i + 1].x, line[i + 1].y, colour, width);
    for (const Pt& p : line) al_draw_filled_circle(p.x, p.y, width / 2, colour);
}

}  // namespace gen
