// What each court holds, in sheet units about the hand that holds it: sceptres, a sword, an
// orb, an axe, a rose, daisies, a fan, a halberd, a leaf, a torch and a lance. Positions across
// are given for a right hand and turned for a left one (side -1); heights are on the card.

#include <cmath>

#include "court_parts.h"

namespace gen::court {

namespace {

// Sceptres stand from below the hand to beside the head, a knob part-way up.
constexpr float sceptreFootDx = -0.5f, sceptreFootDrop = 6.0f, sceptreTopDx = 3.0f;
constexpr float kingSceptreTop = 15.0f, kingSceptreWidth = 1.3f, kingSceptreFleuron = 6.0f, fleuronSink = 0.5f;
constexpr float queenSceptreTop = 17.0f, queenSceptreWidth = 1.0f, queenSceptreFleuron = 3.2f;
constexpr float queenSceptreJewel = 1.5f, jewelRise = 1.2f, jewelFleuronRise = 2.4f;  // a jewel on top, a fleuron on it
// A fraction of the rod counted from the foot, as drawSceptre passes the foot to along() first;
// the axe, halberd and lance fractions count from the top instead.
constexpr float sceptreKnobAt = 0.55f, sceptreKnob = 0.9f;

// The sword lies across the chest, its point by the far shoulder.
constexpr Pt swordPoint{-15.5f, 33.5f};  // across from the axis, away from the hand
// pointLength is how far the taper runs back from the tip, guardReach is half the guard's length,
// and guardFromHand is measured towards the tip.
constexpr float bladeHalfWidth = 1.1f, pointLength = 2.6f, guardReach = 3.0f, guardFromHand = 2.0f;
constexpr float pommelFromHand = 2.4f, gripWidth = 1.1f, pommel = 1.0f;

// The ball's centre is 5 above the hand and its radius 4, so its underside stays 1 unit clear of
// the hand's centre.
constexpr float orbDx = 0.5f, orbAboveHand = 5.0f, orbRadius = 4.0f;
constexpr float orbCrossHeight = 2.8f, orbCrossArm = 1.3f, orbCrossBar = 1.7f, orbCrossWidth = 0.8f;
constexpr float orbBandWidth = 0.6f, orbJewel = 0.8f;

constexpr float axeFootDrop = 7.0f, axeTopDx = 2.5f, axeTop = 12.0f, axeHaft = 1.2f, axeHeadAt = 0.12f;
// Offsets from a point on the haft, positive x being the side the hand is on; placed() flips x for
// a left hand.
const Poly axeBlade{{0.5f, -3.2f}, {5.5f, -5.2f}, {4.4f, 0.0f}, {5.5f, 5.0f}, {0.5f, 3.0f}};
// Symmetric about x 0, so drawAxe can shift it with moved() and needs no mirroring; a lopsided
// spike would have to go through placed().
const Poly axeSpike{{-0.8f, 0.5f}, {0.0f, -3.0f}, {0.8f, 0.5f}};

// The rose is held up by the shoulder, a leaf on its stem.
constexpr float roseDx = 4.0f, roseY = 35.5f, roseStem = 0.9f;
// The stem's curve from just below the hand: its first bend beside the hand, its second
// under the bloom.
constexpr float roseStemDrop = 1.0f;
// Mixed units: x is an offset from the hand, y a height on the card. It is a Bézier control point,
// so the stem leans towards it without passing through.
constexpr Pt roseStemBend{1.0f, 44.0f};
constexpr float roseStemBendBelowBloom = 41.0f;
// The x values are offsets from the hand but the y values are card heights, which is why drawRose
// places this shape at y 0.
const Poly roseLeaf{{1.6f, 42.5f}, {4.6f, 40.6f}, {7.0f, 42.6f}, {3.6f, 43.6f}};
constexpr int rosePetals = 5;
// Petal reach equals petal radius, so the petal circles meet at the bloom's centre and leave no
// hole there.
constexpr float rosePetalReach = 1.9f, rosePetal = 1.9f, roseHeart = 1.5f, roseEye = 0.6f;

const Pt daisyHeads[] = {{4.5f, 17.5f}, {0.5f, 24.5f}, {6.5f, 28.0f}};
constexpr int daisyPetals = 8;
// A petal runs from 1.5 - 1.1 = 0.4 to 1.5 + 1.1 = 2.6 units from the centre, so the heart of
// radius 0.9 covers the inner ends.
constexpr float daisyPetalReach = 1.5f, daisyPetalRx = 1.1f, daisyPetalRy = 0.6f, daisyHeart = 0.9f, daisyStem = 0.8f;
// Each stem leaves the hand leaning out and rising, and comes up to its flower from below.
constexpr float daisyStemLean = 1.5f, daisyStemRise = 8.0f, daisyStemDrop = 6.0f;

constexpr float fanRadius = 7.0f, fanDrop = 0.5f;
constexpr int fanRibs = 7;
// With y pointing down, negative angles lie above the centre: the sweep goes from nearly left,
// over the top, to nearly right. It spans 0.84 pi, so seven ribs take 0.12 pi each.
constexpr float fanFrom = -0.92f * pi, fanTo = -0.08f * pi;  // radians, the fan open upwards

constexpr float polearmFootDrop = 10.0f, polearmTopDx = 3.0f;
constexpr float halberdTop = 9.0f, halberdShaft = 1.1f, halberdHeadAt = 0.1f;
const Poly halberdBlade{{0.0f, -1.6f}, {4.0f, -2.8f}, {3.6f, 1.0f}, {4.2f, 4.6f}, {0.0f, 2.6f}};
// Negative x puts the hook on the other side of the shaft from the blade, for either hand.
const Poly halberdHook{{0.0f, -0.6f}, {-3.0f, -2.0f}, {0.0f, 1.4f}};
constexpr float halberdSpikeHalfWidth = 0.9f, halberdSpikeRise = 0.5f;

constexpr float leafTipDx = 4.5f, leafTip = 17.0f, leafBaseDx = 0.6f, leafBaseRise = 2.0f, leafHalfWidth = 3.8f;
constexpr float leafSlant = 1.0f;  // its widest points lie this much lower on the outer side
constexpr float leafVeinSpread = 2.2f, leafVeinRise = 2.0f, leafRib = 0.6f, leafStem = 0.8f, leafStemDrop = 2.0f;
constexpr float leafVeinsAt[] = {0.3f, 0.5f, 0.7f};

constexpr float torchFootDrop = 4.5f, torchTopDx = 2.0f, torchTop = 29.0f, torchHandle = 1.4f;
// Keep a rim point first and a bottom point last: drawTorch reads the gold fill's top and bottom
// heights from front() and back().
const Poly torchCup{{-1.9f, -0.6f}, {1.9f, -0.6f}, {1.1f, 2.2f}, {-1.1f, 2.2f}};
const Poly flameOuter{{-2.4f, -1.0f}, {-2.6f, -5.0f}, {0.6f, -11.0f}, {1.2f, -6.4f}, {2.4f, -1.0f}};
const Poly flameInner{{-1.1f, -1.2f}, {-1.0f, -4.0f}, {0.3f, -7.4f}, {0.8f, -4.0f}, {1.1f, -1.2f}};

constexpr float lanceTop = 9.5f, lanceShaft = 1.0f, pennantAt = 0.06f;
// The first and last points lie on the shaft; the point at x 6 between the two at x 8 cuts the
// swallowtail notch.
const Poly pennant{{0.0f, 0.0f}, {8.0f, 1.0f}, {6.0f, 2.6f}, {8.0f, 4.2f}, {0.0f, 5.0f}};
const Poly lanceHead{{0.0f, -3.4f}, {1.0f, -0.6f}, {0.0f, 0.6f}, {-1.0f, -0.6f}};

// A shape given for a right hand placed at `at`, mirrored across for a left hand.
Poly placed(const Poly& shape, Pt at, float side)
{
    Poly out;
    for (const Pt& q : shape) {
        // Only x is turned. With side -1, the point (5.5, -5.2) placed at (10, 20) lands at (4.5,
        // 14.8).
        out.push_back({at.x + side * q.x, at.y + q.y});
    }
    return out;
}

// dx is turned by the hand's side, but y is taken as a card height, so callers wanting a height
// relative to the hand must add p.hand.y themselves. A hand at x 30 with side -1 and dx 3 gives x
// 27.
Pt besideHand(const Pose& p, float dx, float y) { return {p.hand.x + p.side * dx, y}; }

// King and queen share the foot, the lean and the knob; `royal` picks the height, the width and
// what tops the rod.
void drawSceptre(cairo_t* cr, const Pose& p, bool royal)
{
    const Pt foot = besideHand(p, sceptreFootDx, p.hand.y + sceptreFootDrop);
    const Pt top = besideHand(p, sceptreTopDx, royal ? kingSceptreTop : queenSceptreTop);
    rod(cr, foot, top, gold, royal ? kingSceptreWidth : queenSceptreWidth);
    const Pt knob = along(foot, top, sceptreKnobAt);
    addCircle(cr, knob, sceptreKnob);
    fillGold(cr, knob.y - sceptreKnob, knob.y + sceptreKnob);
    if (royal) {
        drawFleuron(cr, {top.x, top.y + fleuronSink}, kingSceptreFleuron);
        return;
    }
    // The jewel's centre is 1.2 above the rod's end and its radius 1.5, so it overlaps the rod by
    // 0.3 and hides the end, provided it is painted after the rod.
    addCircle(cr, {top.x, top.y - jewelRise}, queenSceptreJewel);
    fillOutlined(cr, red, ink, outline);
    drawFleuron(cr, {top.x, top.y - jewelFleuronRise}, queenSceptreFleuron);
}

// Builds the sword from two unit directions, one along the blade and one across it, so it fits
// wherever the hand is. The hand must not coincide with the point, since the length between them
// is a divisor. The hilt is painted after the blade to cover its root.
void drawSword(cairo_t* cr, const Pose& p)
{
    // Measured from the card's axis, not the hand, so the tip keeps its place when the hand moves.
    const Pt point{axisX + p.side * swordPoint.x, swordPoint.y};
    const float len = std::hypot(point.x - p.hand.x, point.y - p.hand.y);
    // The second vector is the first turned a quarter. A hand-to-point vector of (-3, -4) has
    // length 5, giving dir (-0.6, -0.8) and across (0.8, -0.6).
    const Pt dir{(point.x - p.hand.x) / len, (point.y - p.hand.y) / len}, across{-dir.y, dir.x};
    auto offset = [&](Pt q, Pt d, float k) { return Pt{q.x + d.x * k, q.y + d.y * k}; };
    const Pt guard = offset(p.hand, dir, guardFromHand);
    const Pt shoulder = offset(point, dir, -pointLength);
    addPolygon(cr, {offset(guard, across, bladeHalfWidth), offset(shoulder, across, bladeHalfWidth), point,
                    offset(shoulder, across, -bladeHalfWidth), offset(guard, across, -bladeHalfWidth)});
    fillOutlined(cr, steel, ink, outline);
    strokeLine(cr, guard, shoulder, steelShade, fineLine);  // the fuller down the blade
    // Stepping backwards along the blade's direction puts the pommel behind the hand; the grip
    // from there to the guard is 2.4 + 2 = 4.4 units long.
    const Pt knob = offset(p.hand, dir, -pommelFromHand);
    rod(cr, knob, guard, brown, gripWidth);
    rod(cr, offset(guard, across, -guardReach), offset(guard, across, guardReach), gold, gripWidth);
    addCircle(cr, knob, pommel);
    fillGold(cr, knob.y - pommel, knob.y + pommel);
}

void drawOrb(cairo_t* cr, const Pose& p)
{
    const Pt c = besideHand(p, orbDx, p.hand.y - orbAboveHand);
    const float top = c.y - orbRadius;
    // The cross goes down before the ball, so the ball's top edge is painted over the foot of the
    // upright.
    rod(cr, {c.x, top - orbCrossHeight}, {c.x, top}, gold, orbCrossWidth);
    rod(cr, {c.x - orbCrossArm, top - orbCrossBar}, {c.x + orbCrossArm, top - orbCrossBar}, gold, orbCrossWidth);
    addCircle(cr, c, orbRadius);
    fillGold(cr, top, c.y + orbRadius);
    strokeLine(cr, {c.x - orbRadius, c.y}, {c.x + orbRadius, c.y}, goldDark, orbBandWidth);
    strokeLine(cr, {c.x, top}, {c.x, c.y + orbRadius}, goldDark, orbBandWidth);
    addCircle(cr, c, orbJewel);
    fillOutlined(cr, red, ink, fineLine);
}

void drawAxe(cairo_t* cr, const Pose& p)
{
    const Pt foot{p.hand.x, p.hand.y + axeFootDrop};
    const Pt top = besideHand(p, axeTopDx, axeTop);
    rod(cr, foot, top, brown, axeHaft);
    // The head is found on the slanted haft itself, so it stays attached if the haft's ends move;
    // the blade is shifted and mirrored but not tilted to match.
    addSmooth(cr, placed(axeBlade, along(top, foot, axeHeadAt), p.side));
    fillOutlined(cr, steel, ink, outline);
    addPolygon(cr, moved(axeSpike, top.x, top.y));
    fillOutlined(cr, steel, ink, fineLine);
}

void drawRose(cairo_t* cr, const Pose& p)
{
    const Pt bloom = besideHand(p, roseDx, roseY);
    const Pt bend = besideHand(p, roseStemBend.x, roseStemBend.y);
    cairo_move_to(cr, p.hand.x, p.hand.y + roseStemDrop);
    // The second control point is straight below the bloom, so the stem arrives vertically
    // whatever the hand's height.
    cairo_curve_to(cr, bend.x, bend.y, bloom.x, roseStemBendBelowBloom, bloom.x, bloom.y);
    strokePath(cr, goldDark, roseStem);
    addSmooth(cr, placed(roseLeaf, {p.hand.x, 0.0f}, p.side));
    fillOutlined(cr, gold, ink, fineLine);
    for (int k = 0; k < rosePetals; ++k) {
        const float a = 2 * pi * fl(k) / fl(rosePetals);
        // Sine across and minus cosine down start the ring at the top: k 0 falls directly above
        // the bloom's centre. The petals gather in one path and are painted together after the
        // loop.
        addCircle(cr, {bloom.x + rosePetalReach * std::sin(a), bloom.y - rosePetalReach * std::cos(a)}, rosePetal);
    }
    fillOutlined(cr, red, ink, outline);
    addCircle(cr, bloom, roseHeart);
    fillOutlined(cr, darkRed, ink, fineLine);
    addCircle(cr, bloom, roseEye);
    setColour(cr, goldLight);
    cairo_fill(cr);
}

// Adds the petals to the current path and paints nothing; the caller must fill it.
void addDaisyPetals(cairo_t* cr, Pt heart)
{
    for (int k = 0; k < daisyPetals; ++k) {
        const float a = 2 * pi * fl(k) / fl(daisyPetals);
        // The transform is undone before any painting. Cairo keeps the path points already added,
        // so the ellipses stay in place while the outline stroked later is not stretched by the
        // scale.
        cairo_save(cr);
        cairo_translate(cr, heart.x + daisyPetalReach * std::cos(a), heart.y + daisyPetalReach * std::sin(a));
        cairo_rotate(cr, a);
        cairo_scale(cr, daisyPetalRx, daisyPetalRy);
        // Without a new sub-path, cairo would join the previous petal to the start of this arc
        // with a line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
        cairo_restore(cr);
    }
}

// A sprig of three daisies on stems branching from the hand.
void drawDaisies(cairo_t* cr, const Pose& p)
{
    for (const Pt& d : daisyHeads) {
        const Pt h = besideHand(p, d.x, d.y);
        cairo_move_to(cr, p.hand.x, p.hand.y);
        cairo_curve_to(cr, p.hand.x + p.side * daisyStemLean, p.hand.y - daisyStemRise, h.x, h.y + daisyStemDrop, h.x, h.y);
    }
    // The three stems are stroked before any flower, so the heads cover the stem ends.
    strokePath(cr, goldDark, daisyStem);
    // A flower is finished before the next begins, so where two overlap the later entry in
    // daisyHeads lies on top.
    for (const Pt& d : daisyHeads) {
        const Pt h = besideHand(p, d.x, d.y);
        addDaisyPetals(cr, h);
        fillOutlined(cr, white, ink, fineLine);
        addCircle(cr, h, daisyHeart);
        fillOutlined(cr, gold, ink, fineLine);
    }
}

// A folding fan open above the hand, its ribs red and gold in turn.
void drawFan(cairo_t* cr, const Pose& p)
{
    const Pt c{p.hand.x, p.hand.y + fanDrop};
    for (int k = 0; k < fanRibs; ++k) {
        cairo_move_to(cr, c.x, c.y);
        // Cairo draws a line from the centre to the arc's start, and closing the path adds the
        // other straight side. Even ribs are red, so both outer ribs are red.
        cairo_arc(cr, c.x, c.y, fanRadius, fanFrom + (fanTo - fanFrom) * fl(k) / fanRibs,
                  fanFrom + (fanTo - fanFrom) * fl(k + 1) / fanRibs);
        cairo_close_path(cr);
        fillOutlined(cr, k % 2 ? gold : red, ink, fineLine);
    }
    // The rim is stroked again as one arc after the ribs, over their finer outlines.
    cairo_arc(cr, c.x, c.y, fanRadius, fanFrom, fanTo);
    strokePath(cr, ink, outline);
}

void drawHalberd(cairo_t* cr, const Pose& p)
{
    const Pt foot{p.hand.x, p.hand.y + polearmFootDrop};
    const Pt top = besideHand(p, polearmTopDx, halberdTop);
    rod(cr, foot, top, brown, halberdShaft);
    const Pt head = along(top, foot, halberdHeadAt);
    // The spike's base sits level with the blade's head and its tip rises 0.5 past the shaft's
    // end. It is symmetric about top.x, so the hand's side does not matter.
    addPolygon(cr, {{top.x - halberdSpikeHalfWidth, head.y}, {top.x, top.y - halberdSpikeRise},
                    {top.x + halberdSpikeHalfWidth, head.y}});
    fillOutlined(cr, steel, ink, fineLine);
    addSmooth(cr, placed(halberdBlade, head, p.side));
    fillOutlined(cr, steel, ink, outline);
    addPolygon(cr, placed(halberdHook, head, p.side));
    fillOutlined(cr, steel, ink, fineLine);
}

void drawLeaf(cairo_t* cr, const Pose& p)
{
    const Pt tip = besideHand(p, leafTipDx, leafTip);
    const Pt base = besideHand(p, leafBaseDx, p.hand.y - leafBaseRise);
    const Pt mid = along(base, tip, 0.5f);
    // The side points are set straight across from the middle of the rib rather than square to it,
    // and the smooth outline runs base, right, tip, left.
    addSmooth(cr, {base, {mid.x + leafHalfWidth, mid.y + leafSlant}, tip, {mid.x - leafHalfWidth, mid.y - leafSlant}});
    fillOutlined(cr, gold, ink, outline);
    strokeLine(cr, base, tip, goldDark, leafRib);
    // Fractions count from the base; at each stop a pair of veins rises to left and right.
    for (float t : leafVeinsAt) {
        const Pt q = along(base, tip, t);
        strokeLine(cr, q, {q.x - leafVeinSpread, q.y - leafVeinRise}, goldDark, fineLine);
        strokeLine(cr, q, {q.x + leafVeinSpread, q.y - leafVeinRise}, goldDark, fineLine);
    }
    strokeLine(cr, {p.hand.x, p.hand.y + leafStemDrop}, base, goldDark, leafStem);
}

void drawTorch(cairo_t* cr, const Pose& p)
{
    const Pt foot{p.hand.x, p.hand.y + torchFootDrop};
    const Pt top = besideHand(p, torchTopDx, torchTop);
    rod(cr, foot, top, brown, torchHandle);
    addPolygon(cr, moved(torchCup, top.x, top.y));
    fillGold(cr, top.y + torchCup.front().y, top.y + torchCup.back().y);
    addSmooth(cr, placed(flameOuter, top, p.side));
    fillOutlined(cr, red, ink, outline);
    // Painted over the outer flame and left without an ink outline, so it reads as a glow inside
    // it.
    addSmooth(cr, placed(flameInner, top, p.side));
    setColour(cr, goldLight);
    cairo_fill(cr);
}

// Takes the figure as well as the pose because the pennant is coloured from the front of the
// court's dress.
void drawLance(cairo_t* cr, const Figure& f, const Pose& p)
{
    const Pt foot{p.hand.x, p.hand.y + polearmFootDrop};
    const Pt top = besideHand(p, polearmTopDx, lanceTop);
    rod(cr, foot, top, brown, lanceShaft);
    addPolygon(cr, placed(pennant, along(top, foot, pennantAt), p.side));
    fillOutlined(cr, f.dress.front, ink, outline);
    addSmooth(cr, moved(lanceHead, top.x, top.y));
    fillOutlined(cr, steel, ink, fineLine);
}

}  // namespace

// Picks the drawing routine for the figure's attribute and paints straight onto `cr`, over
// whatever is there. There is no default case, so a new Attribute value draws nothing until it
// gets a case here.
void drawAttribute(cairo_t* cr, const Figure& f, const Pose& p)
{
    switch (f.attribute) {
    case Attribute::Sceptre: drawSceptre(cr, p, true); break;
    case Attribute::QueenSceptre: drawSceptre(cr, p, false); break;
    case Attribute::Sword: drawSword(cr, p); break;
    case Attribute::Orb: drawOrb(cr, p); break;
    case Attribute::Axe: drawAxe(cr, p); break;
    case Attribute::Rose: drawRose(cr, p); break;
    case Attribute::Daisies: drawDaisies(cr, p); break;
    case Attribute::Fan: drawFan(cr, p); break;
    case Attribute::Halberd: drawHalberd(cr, p); break;
    case Attribute::Leaf: drawLeaf(cr, p); break;
    case Attribute::Torch: drawTorch(cr, p); break;
    case Attribute::Lance: drawLance(cr, f, p); break;
    }
}

}  // namespace gen::court
