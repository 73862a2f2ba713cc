// The ace of spades: the large ornate spade printed decks give it, larger than the other aces'
// pips, lined inside with white filigree round a white fleur-de-lis, with scrolls curling
// from its shoulders and its foot.

#include <algorithm>
#include <cmath>

#include "curves.h"
#include "gfx/atlas.h"
#include "pieces.h"

namespace gen {

namespace {

using atlas::faceHeight;
using atlas::faceWidth;

// The spade's tip is at y 57 and nothing rises above it: the game cuts its flat white
// patches from this card above there (x 20 to 42, y 20 to 56).
constexpr Pt spadeCentre{faceWidth / 2.0f, 82.0f};
constexpr float spadeHeight = 50.0f;

// The white line round the inside of the blade, at this share of the blade's size about its
// middle, open where the blade meets the foot (points nearer the axis than `filigreeOpening`
// below the middle are left out).
constexpr float filigreeShare = 0.8f;
constexpr float filigreeWidth = 0.7f;
constexpr float filigreeOpening = 4.0f;
constexpr float fleuronDrop = 6.0f;  // the fleur-de-lis' foot, below the blade's middle
constexpr float fleuronSize = 16.0f;

// Scrolls curl out from the foot's base and from the blade's shoulders, each tapering to a
// round end; given right of the axis, relative to the foot's bottom and to the spade's centre,
// the left ones their mirrors. The shoulder scrolls stay above the lower corner index.
const Poly footScroll{{8.0f, -0.8f}, {13.0f, -1.0f}, {17.6f, -3.2f}, {18.6f, -7.0f}, {16.2f, -9.0f},
                      {13.6f, -7.6f}, {14.4f, -5.2f}};
const Poly shoulderScroll{{18.5f, -7.0f}, {23.5f, -10.5f}, {27.5f, -15.5f}, {26.8f, -19.6f}, {23.8f, -20.4f},
                          {22.2f, -18.0f}, {24.0f, -16.2f}};
constexpr int scrollSteps = 8;  // samples between two of a scroll's points
constexpr float scrollRootWidth = 2.2f;
constexpr float scrollTipWidth = 1.0f;
constexpr float scrollEndRadius = 1.4f;

constexpr Rgba spadeBlack = palette::black;
constexpr Rgba filigree = palette::cardWhite;

Poly bladeOutline() { return place(suitShape(Suit::Spades), spadeCentre.x, spadeCentre.y, spadeHeight)[0]; }

Poly footOutline() { return place(suitShape(Suit::Spades), spadeCentre.x, spadeCentre.y, spadeHeight)[1]; }

Pt middleOf(const Poly& p)
{
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Pt& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {(x0 + x1) / 2, (y0 + y1) / 2};
}

void drawSpade(cairo_t* cr)
{
    setColour(cr, spadeBlack);
    addSmooth(cr, bladeOutline());
    cairo_fill(cr);
    addPolygon(cr, footOutline());
    cairo_fill(cr);
}

// The blade's outline drawn smaller about its middle, from one side of the opening over the
// tip to the other.
Poly filigreeLine()
{
    const Poly blade = bladeOutline();
    const Pt m = middleOf(blade);
    auto inOpening = [&](const Pt& q) { return q.y > m.y && std::fabs(q.x - m.x) < filigreeOpening; };
    size_t start = 0;
    while (!inOpening(blade[start])) {
        ++start;
    }
    while (inOpening(blade[start % blade.size()])) {
        ++start;
    }
    Poly line;
    for (size_t i = 0; i < blade.size(); ++i) {
        const Pt q = blade[(start + i) % blade.size()];
        if (inOpening(q)) {
            break;
        }
        line.push_back({m.x + (q.x - m.x) * filigreeShare, m.y + (q.y - m.y) * filigreeShare});
    }
    return line;
}

void drawFiligree(cairo_t* cr)
{
    addSmooth(cr, filigreeLine(), false);
    strokePath(cr, filigree, filigreeWidth);
    const Pt m = middleOf(bladeOutline());
    addFleuron(cr, {m.x, m.y + fleuronDrop}, fleuronSize);
    setColour(cr, filigree);
    cairo_fill(cr);
}

// A scroll and its mirror, placed right and left of the axis about `origin`.
void drawScrollPair(cairo_t* cr, const Poly& scroll, Pt origin)
{
    setColour(cr, spadeBlack);
    for (float side : {-1.0f, 1.0f}) {
        Poly points;
        for (const Pt& q : scroll) {
            points.push_back({origin.x + side * q.x, origin.y + q.y});
        }
        addPolygon(cr, ribbon(sampleSmooth(points, scrollSteps), scrollRootWidth, scrollTipWidth));
        cairo_fill(cr);
        cairo_arc(cr, points.back().x, points.back().y, scrollEndRadius, 0, 2 * pi);
        cairo_fill(cr);
    }
}

void drawScrolls(cairo_t* cr)
{
    float bottom = 0.0f;
    for (const Pt& q : footOutline()) {
        bottom = std::max(bottom, q.y);
    }
    drawScrollPair(cr, footScroll, {spadeCentre.x, bottom});
    drawScrollPair(cr, shoulderScroll, spadeCentre);
}

}  // namespace

Image paintOrnateSpade()
{
    Canvas canvas(faceWidth, faceHeight);
    cairo_t* cr = canvas.cr();
    drawScrolls(cr);
    drawSpade(cr);
    drawFiligree(cr);
    return canvas.resolve();
}

}  // namespace gen
