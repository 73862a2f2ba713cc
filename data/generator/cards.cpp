// Card art: the 52 faces (pips, court figures and corner indexes), the blank card base with
// its shadow, and the face-down deck.

#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gfx/atlas.h"
#include "pieces.h"

namespace gen {

namespace {

using atlas::faceHeight;
using atlas::faceWidth;

constexpr float faceCentreX = faceWidth / 2.0f;
constexpr float faceCentreY = faceHeight / 2.0f;
constexpr int halfFaceHeight = faceHeight / 2;  // court art is painted for the upper half

// ---- The card outline ----
constexpr float cornerRadius = 6.0f;
constexpr float edgeWidth = 1.0f;  // the grey edge round the white face

// ---- Corner index ----
// The rank and a small suit sign centred on one column; kept left of x 20 (where the
// highlight patch starts) so that card 0 stays white where the game cuts its patches.
constexpr int indexTextSize = 18;
constexpr float indexCentreX = 10.5f;
constexpr float indexInkTop = 5.0f;
constexpr float indexSignY = 29.0f;
constexpr float indexSignHeight = 11.0f;
constexpr float tenTracking = -3.0f;  // "10" squeezed into the width of one letter

// ---- Number cards ----
// Pips stand in three columns and between two outer rows symmetric about the middle.
constexpr float pipColumnOffset = 14.0f;
constexpr float pipRowReach = 39.5f;
constexpr float pipHeight = 16.0f;
// The ace's one large pip, set low: the face above it stays bare, as the game cuts its flat
// patches from the ace in the sheet's first slot.
constexpr float acePipY = 79.0f;
constexpr float acePipHeight = 42.0f;

// ---- Court cards ----
// A cream panel in a double frame, gold outside and the suit's colour inside.
constexpr float panelHalfWidth = 21.5f;
constexpr float panelLeft = faceCentreX - panelHalfWidth;
constexpr float panelRight = faceCentreX + panelHalfWidth;
constexpr float panelTop = 9.5f;
constexpr Rgba redCourtCream = rgb(253, 244, 226);
constexpr Rgba blackCourtCream = rgb(246, 244, 234);
constexpr float hatchReach = 60.0f;  // hatch lines run diagonally across the whole half
constexpr float hatchPitch = 3.0f;
constexpr float hatchWidth = 0.6f;
constexpr float hatchStrength = 0.09f;  // share of the suit's colour in the cream
constexpr float goldFrameWidth = 1.4f;
constexpr float innerFrameWidth = 0.7f;
constexpr float innerFrameInset = 2.3f;

constexpr int courtLetterSize = 29;
constexpr float courtLetterTop = 32.0f;
constexpr float courtPipOffset = 16.0f;  // the two small pips either side of the crown
constexpr float courtPipY = 15.5f;
constexpr float courtPipHeight = 7.0f;

constexpr float crownY = 21.0f;
constexpr float crownWidth = 23.0f;
constexpr float crownHeight = 15.0f;
constexpr float crownOutlineRadius = 0.9f;
constexpr Rgba crownOutline = rgb(118, 78, 18);
constexpr float crownBandShare = 0.3f;       // of the crown's height
constexpr float jewelDropShare = 0.15f;      // jewels sit this far above the crown's base
constexpr float crownJewelSpacing = 6.5f;    // three jewels on the king's and queen's bands
constexpr float crownJewelRadius = 1.4f;
constexpr int jewelSegments = 16;

// The jack wears a cap with a plume rising from its back, and a single jewel.
constexpr Pt plumeRoot{44.5f, 22.0f};
constexpr Pt plumeTip{55.0f, 12.0f};
constexpr float plumeWidth = 4.4f;
constexpr float plumeBend = 0.35f;  // how far the plume's middle bows off the straight line
constexpr float plumeTaper = 0.7f;  // widest below the middle, tapering to a fine tip
constexpr int plumeSteps = 20;
constexpr float capJewelX = 38.0f;
constexpr float capJewelRadius = 1.3f;

// The emblem in the middle of a court card, where its two halves meet.
constexpr float emblemLineWidth = 0.9f;
constexpr float emblemRadius = 5.6f;
constexpr float emblemInnerRadius = 4.6f;
constexpr int emblemSegments = 40;
constexpr Rgba emblemIvory = rgb(255, 252, 240);
constexpr float emblemSignHeight = 5.6f;

constexpr int arcSteps = 16;

// ---- Card base and deck ----
constexpr float baseShadowOpacity = 0.7f;
constexpr int baseShadowOffset = 2;
constexpr float baseShadowSoftness = 1.4f;
constexpr float deckShadowOpacity = 0.5f;
constexpr int deckShadowOffset = 5;
constexpr float deckShadowSoftness = 0.8f;
// The cards under the top one show as a fan of edges along the right and bottom, lighter
// towards the top of the pile.
constexpr float deckEdgeOffsets[] = {4.5f, 3.0f, 1.5f};
constexpr int deckEdgeShadeStep = 8;
constexpr Rgba deckEdgeRim = rgb(104, 102, 98);

// ---- The card back ----
constexpr Rgba backWine = rgb(128, 20, 36);
constexpr Rgba backLattice = rgb(160, 40, 58);
constexpr Rgba backLozenge = rgb(198, 92, 92);
constexpr float latticePitch = 7.0f;
constexpr float latticeWidth = 0.7f;
constexpr float lozengeRadius = 1.6f;
constexpr int latticeCellsFrom = -20;  // enough cells either way to cover the card
constexpr int latticeCellsTo = 40;
constexpr float lozengeMargin = 2.0f;  // lozenges this far past the card still show a corner
constexpr float patternInset = 5.0f;   // white margin round the lattice
constexpr float patternRadius = 3.0f;
constexpr float trimInset = 8.0f;
constexpr float trimRadius = 2.0f;
constexpr float trimWidth = 0.9f;
constexpr float medallionRadiusX = 15.5f;
constexpr float medallionRadiusY = 21.5f;
constexpr float medallionRim = 1.3f;  // gold showing round the ivory centre
constexpr Rgba medallionIvory = rgb(250, 240, 216);
constexpr float medallionSignHeight = 7.5f;
constexpr float medallionSignDx = 8.5f;
constexpr float medallionSignDy = 11.0f;

// ---- The card outline ----

// The card outline shared by faces, the base and the deck, so a face laid on the base
// lines up with it to the pixel. Draws on the current layer.
void blankCard(float x, float y, Rgba face = palette::cardWhite, Rgba edge = palette::cardEdge)
{
    al_draw_filled_rounded_rectangle(x, y, x + faceWidth, y + faceHeight, cornerRadius, cornerRadius,
                                     toAllegro(edge));
    al_draw_filled_rounded_rectangle(x + edgeWidth, y + edgeWidth, x + faceWidth - edgeWidth,
                                     y + faceHeight - edgeWidth, cornerRadius - edgeWidth,
                                     cornerRadius - edgeWidth, toAllegro(face));
}

Image cardMask()
{
    Layer l(faceWidth, faceHeight);
    al_draw_filled_rounded_rectangle(0, 0, faceWidth, faceHeight, cornerRadius, cornerRadius, toAllegro(maskWhite));
    return l.resolve();
}

// The soft shadow a card casts, `offset` pixels down and right, on a clear w x h image.
Image cardShadow(int w, int h, float opacity, int offset, float softness)
{
    Image shadow = blank(w, h);
    over(shadow, colourise(cardMask(), rgb(0, 0, 0, opacity)), offset, offset);
    Image out = blank(w, h);
    over(out, blur(shadow, softness), 0, 0);
    return out;
}

Rgba suitColour(Suit s) { return isRed(s) ? palette::red : palette::black; }

bool isCourt(const std::string& rank) { return rank == "W" || rank == "D" || rank == "K"; }

// ---- Corner index ----

// The rank and a small suit sign in the top-left corner; its half-turn fills the
// bottom-right.
Image cornerIndex(Fonts& fonts, const std::string& rank, Suit suit)
{
    const float tracking = rank == "10" ? tenTracking : 0.0f;
    Layer l(faceWidth, faceHeight);
    const InkBox ink = inkBox(fonts, indexTextSize, rank, tracking);
    const float x = indexCentreX - ink.w / 2 - ink.x;
    l.text(fonts, indexTextSize, suitColour(suit), x, indexInkTop - ink.y, 0, rank, tracking);
    fill(place(suitShape(suit), indexCentreX, indexSignY, indexSignHeight), suitColour(suit));
    return l.resolve();
}

// ---- Number cards ----

// Pip centres for the number cards in the standard French layouts.
std::vector<Pt> pipLayout(int n)
{
    const float l = faceCentreX - pipColumnOffset, c = faceCentreX, r = faceCentreX + pipColumnOffset;
    const float top = faceCentreY - pipRowReach, bottom = faceCentreY + pipRowReach, mid = faceCentreY;
    const float q1 = top + (bottom - top) / 3, q2 = top + 2 * (bottom - top) / 3;
    switch (n) {
    case 2: return {{c, top}, {c, bottom}};
    case 3: return {{c, top}, {c, mid}, {c, bottom}};
    case 4: return {{l, top}, {r, top}, {l, bottom}, {r, bottom}};
    case 5: return {{l, top}, {r, top}, {c, mid}, {l, bottom}, {r, bottom}};
    case 6: return {{l, top}, {r, top}, {l, mid}, {r, mid}, {l, bottom}, {r, bottom}};
    case 7: return {{l, top}, {r, top}, {c, (top + mid) / 2}, {l, mid}, {r, mid}, {l, bottom}, {r, bottom}};
    case 8:
        return {{l, top}, {r, top}, {c, (top + mid) / 2}, {l, mid}, {r, mid}, {c, (mid + bottom) / 2},
                {l, bottom}, {r, bottom}};
    case 9:
        return {{l, top}, {r, top}, {l, q1}, {r, q1}, {c, mid}, {l, q2}, {r, q2}, {l, bottom}, {r, bottom}};
    case 10:
        return {{l, top}, {r, top}, {c, (top + q1) / 2}, {l, q1}, {r, q1}, {l, q2}, {r, q2}, {c, (q2 + bottom) / 2},
                {l, bottom}, {r, bottom}};
    }
    return {};
}

// The ace's single pip or the number card's pips on the current layer; pips in the lower
// half are drawn upside down.
void drawPips(const std::string& rank, Suit suit)
{
    if (rank == "A") {
        fill(place(suitShape(suit), faceCentreX, acePipY, acePipHeight), suitColour(suit));
        return;
    }
    for (const Pt& p : pipLayout(std::stoi(rank))) {
        fill(place(suitShape(suit), p.x, p.y, pipHeight, p.y > faceCentreY), suitColour(suit));
    }
}

// ---- Court headwear ----

// Points along the upper half of an ellipse, from its right end to its left.
void upperArc(Poly& p, float cx, float cy, float rx, float ry)
{
    for (int i = 0; i <= arcSteps; ++i) {
        const float t = pi * fl(i) / fl(arcSteps);
        p.push_back({cx + rx * std::cos(t), cy - ry * std::sin(t)});
    }
}

float radians(float degrees) { return degrees * pi / 180.0f; }

// The frame a crown is drawn in: centre (cx, cy), w wide and h high, with a band along
// its base.
struct CrownBox {
    float cx, cy, w, h;
    float left() const { return cx - w / 2; }
    float right() const { return cx + w / 2; }
    float base() const { return cy + h / 2; }
    float top() const { return cy - h / 2; }
    float rim() const { return base() - h * crownBandShare; }  // top of the band
};

// The king's crown: a band with three spikes, each ending in a ball. Proportions are
// shares of the crown's width and height.
Shape kingCrown(const CrownBox& b)
{
    constexpr float outerTipDrop = 0.18f;  // the outer spikes end this far below the top
    constexpr float valleyX = 0.25f;       // the valleys between spikes, out from the centre
    constexpr float valleyRise = 0.14f;    // and up from the band
    constexpr float outerBallRadius = 0.12f;
    constexpr float topBallRadius = 0.13f;
    constexpr int ballSegments = 24;
    const float side = b.top() + b.h * outerTipDrop;
    const float valleyY = b.rim() - b.h * valleyRise;
    Shape s;
    s.push_back({{b.left(), b.base()}, {b.right(), b.base()}, {b.right(), side}, {b.cx + b.w * valleyX, valleyY},
                 {b.cx, b.top()}, {b.cx - b.w * valleyX, valleyY}, {b.left(), side}});
    s.push_back(circle(b.left(), side, b.h * outerBallRadius, ballSegments));
    s.push_back(circle(b.cx, b.top(), b.h * topBallRadius, ballSegments));
    s.push_back(circle(b.right(), side, b.h * outerBallRadius, ballSegments));
    return s;
}

// The queen's coronet: a low arch over the band, with five pearls on slender points
// fanning above it. Proportions are shares of the coronet's width and height.
Shape queenCoronet(const CrownBox& b)
{
    constexpr float archHeight = 0.3f;
    constexpr float pearlAngles[] = {18.0f, 54.0f, 90.0f, 126.0f, 162.0f};  // degrees, right to left
    constexpr float pearlReachX = 0.44f;  // pearls lie on an ellipse round the rim's centre
    constexpr float pearlReachY = 0.74f;
    constexpr float rootReachX = 0.3f;  // and the points rise from a smaller one
    constexpr float rootReachY = 0.2f;
    constexpr float pointHalfWidth = 0.06f;
    constexpr float pearlRadius = 0.105f;
    constexpr int pearlSegments = 20;
    Shape s;
    Poly arch{{b.left(), b.base()}, {b.right(), b.base()}, {b.right(), b.rim()}};
    upperArc(arch, b.cx, b.rim(), b.w / 2, b.h * archHeight);
    s.push_back(arch);
    for (float degrees : pearlAngles) {
        const float a = radians(degrees);
        const Pt pearl{b.cx + b.w * pearlReachX * std::cos(a), b.rim() - b.h * pearlReachY * std::sin(a)};
        const Pt root{b.cx + b.w * rootReachX * std::cos(a), b.rim() - b.h * rootReachY * std::sin(a)};
        const float spread = b.w * pointHalfWidth;
        s.push_back({{root.x - spread, root.y}, {root.x + spread, root.y}, pearl});
        s.push_back(circle(pearl.x, pearl.y, b.h * pearlRadius, pearlSegments));
    }
    return s;
}

// The jack's cap: a dome set a little to the left, clear of the plume, over a band.
// Proportions are shares of the cap's width and height.
Shape jackCap(const CrownBox& b)
{
    constexpr float domeShift = 0.06f;   // to the left
    constexpr float domeSink = 0.3f;     // pixels the dome reaches into the band, so no seam shows
    constexpr float domeRadiusX = 0.36f;
    constexpr float domeHeight = 0.62f;
    constexpr float bandInset = 0.02f;
    Shape s;
    Poly dome;
    upperArc(dome, b.cx - b.w * domeShift, b.rim() + domeSink, b.w * domeRadiusX, b.h * domeHeight);
    s.push_back(dome);
    s.push_back(rect(b.left() + b.w * bandInset, b.rim(), b.right() - b.w * bandInset, b.base()));
    return s;
}

// Gold headwear over the court letters: a crown for the king, a coronet for the queen, a
// cap for the jack (his plume is drawn separately).
Shape crownShape(const std::string& rank, const CrownBox& box)
{
    if (rank == "K") {
        return kingCrown(box);
    }
    if (rank == "D") {
        return queenCoronet(box);
    }
    return jackCap(box);
}

// Point i of one edge of the plume: the spine pushed out sideways (side 1 or -1) by half
// the plume's width there.
Pt plumeEdge(const std::vector<Pt>& spine, int i, int side)
{
    const Pt a = spine[std::max(i - 1, 0)], b = spine[std::min(i + 1, plumeSteps)];
    const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    const float t = fl(i) / fl(plumeSteps);
    const float half = plumeWidth * 0.5f * std::sin(pi * std::pow(t, plumeTaper)) * fl(side);
    return {spine[i].x - dy / len * half, spine[i].y + dx / len * half};
}

// The jack's plume: a curved leaf rising from the back of his cap.
Poly plume()
{
    const float x0 = plumeRoot.x, y0 = plumeRoot.y, x1 = plumeTip.x, y1 = plumeTip.y;
    const Pt bend{(x0 + x1) / 2 + (y1 - y0) * plumeBend, (y0 + y1) / 2 - (x1 - x0) * plumeBend};
    std::vector<Pt> spine;
    for (int i = 0; i <= plumeSteps; ++i) {
        spine.push_back(quadraticBezier(plumeRoot, bend, plumeTip, fl(i) / fl(plumeSteps)));
    }
    Poly p;
    for (int k = 0; k <= plumeSteps; ++k) {
        p.push_back(plumeEdge(spine, k, 1));
    }
    for (int k = 0; k <= plumeSteps; ++k) {
        p.push_back(plumeEdge(spine, plumeSteps - k, -1));
    }
    return p;
}

// ---- Court half ----

Rgba courtCream(Suit suit) { return isRed(suit) ? redCourtCream : blackCourtCream; }

Image panelMask()
{
    Layer l(faceWidth, halfFaceHeight);
    fill(rect(panelLeft, panelTop, panelRight, fl(halfFaceHeight)), maskWhite);
    return l.resolve();
}

// Fine diagonal hatching behind the figure, like engraved card art.
Image panelHatch(Rgba cream, Rgba ink, const Image& panel)
{
    Layer l(faceWidth, halfFaceHeight);
    for (float d = -hatchReach; d < hatchReach; d += hatchPitch) {
        al_draw_line(panelLeft + d, panelTop, panelLeft + d + hatchReach, panelTop + hatchReach,
                     toAllegro(mix(cream, ink, hatchStrength)), hatchWidth);
    }
    Image hatch = l.resolve();
    maskWith(hatch, panel);
    return hatch;
}

// The rank letter under the crown, between two small pips.
Image courtLetter(Fonts& fonts, const std::string& rank, Suit suit)
{
    const Rgba ink = suitColour(suit);
    Layer l(faceWidth, halfFaceHeight);
    const InkBox box = inkBox(fonts, courtLetterSize, rank);
    l.text(fonts, courtLetterSize, ink, faceCentreX - box.w / 2 - box.x, courtLetterTop - box.y, 0, rank);
    fill(place(suitShape(suit), faceCentreX - courtPipOffset, courtPipY, courtPipHeight), ink);
    fill(place(suitShape(suit), faceCentreX + courtPipOffset, courtPipY, courtPipHeight), ink);
    return l.resolve();
}

Image crownMask(const std::string& rank)
{
    Layer l(faceWidth, halfFaceHeight);
    fill(crownShape(rank, {faceCentreX, crownY, crownWidth, crownHeight}), maskWhite);
    return l.resolve();
}

// The jewels on the crown's band, or the jack's plume and single jewel.
Image crownJewels(const std::string& rank, Rgba ink)
{
    Layer l(faceWidth, halfFaceHeight);
    const float bandY = crownY + crownHeight / 2 - crownHeight * jewelDropShare;
    if (rank == "W") {
        fill(plume(), ink);
        fill(circle(capJewelX, bandY, capJewelRadius, jewelSegments), ink);
    } else {
        for (float dx : {-crownJewelSpacing, 0.0f, crownJewelSpacing}) {
            fill(circle(faceCentreX + dx, bandY, crownJewelRadius, jewelSegments), ink);
        }
    }
    return l.resolve();
}

// Double frame: gold outside, the suit's colour inside. The top lines reach half a line
// width past the sides, so that the corners are closed.
Image panelFrame(Rgba ink)
{
    Layer l(faceWidth, halfFaceHeight);
    const float bottom = fl(halfFaceHeight);
    const ALLEGRO_COLOR gold = toAllegro(palette::gold), inner = toAllegro(ink);
    al_draw_line(panelLeft - goldFrameWidth / 2, panelTop, panelRight + goldFrameWidth / 2, panelTop, gold,
                 goldFrameWidth);
    al_draw_line(panelLeft, panelTop, panelLeft, bottom, gold, goldFrameWidth);
    al_draw_line(panelRight, panelTop, panelRight, bottom, gold, goldFrameWidth);
    const float in = innerFrameInset;
    al_draw_line(panelLeft + in - innerFrameWidth / 2, panelTop + in, panelRight - in + innerFrameWidth / 2,
                 panelTop + in, inner, innerFrameWidth);
    al_draw_line(panelLeft + in, panelTop + in, panelLeft + in, bottom, inner, innerFrameWidth);
    al_draw_line(panelRight - in, panelTop + in, panelRight - in, bottom, inner, innerFrameWidth);
    return l.resolve();
}

// The upper half of a court card: framed panel, headwear, rank letter and two small
// pips. The lower half is the same art turned, as on a double-headed card.
Image courtHalf(Fonts& fonts, const std::string& rank, Suit suit)
{
    const Rgba ink = suitColour(suit);
    const Rgba cream = courtCream(suit);
    const Image panel = panelMask();
    const Image hatch = panelHatch(cream, ink, panel);
    const Image letter = courtLetter(fonts, rank, suit);
    const Image crown = crownMask(rank);
    const Image jewels = crownJewels(rank, ink);

    Image half = blank(faceWidth, halfFaceHeight);
    copyInto(half, colourise(panel, cream), 0, 0);
    over(half, hatch, 0, 0);
    over(half, colourise(dilate(crown, crownOutlineRadius), crownOutline), 0, 0);
    const float crownTop = crownY - crownHeight / 2, crownBottom = crownY + crownHeight / 2;
    over(half, gradientFill(crown, palette::goldLight, palette::gold, crownTop, crownBottom), 0, 0);
    over(half, jewels, 0, 0);
    over(half, letter, 0, 0);
    over(half, panelFrame(ink), 0, 0);
    return half;
}

// The gold emblem where a court card's two halves meet: a line across the panel and a
// small suit sign in a ring.
Image courtEmblem(Suit suit)
{
    Layer l(faceWidth, faceHeight);
    al_draw_line(panelLeft, faceCentreY, panelRight, faceCentreY, toAllegro(palette::gold), emblemLineWidth);
    fill(circle(faceCentreX, faceCentreY, emblemRadius, emblemSegments), palette::gold);
    fill(circle(faceCentreX, faceCentreY, emblemInnerRadius, emblemSegments), emblemIvory);
    fill(place(suitShape(suit), faceCentreX, faceCentreY, emblemSignHeight), suitColour(suit));
    return l.resolve();
}

void addCourtArt(Image& face, Fonts& fonts, const std::string& rank, Suit suit)
{
    const Image half = courtHalf(fonts, rank, suit);
    over(face, half, 0, 0);
    over(face, rotated180(half), 0, halfFaceHeight);
    over(face, courtEmblem(suit), 0, 0);
}

// ---- The card back ----

// The trellis lines, both diagonals, on the current layer.
void drawTrellis()
{
    for (float d = -fl(faceHeight); d < fl(faceWidth + faceHeight); d += latticePitch) {
        al_draw_line(d, 0, d + faceHeight, faceHeight, toAllegro(backLattice), latticeWidth);
        al_draw_line(d, 0, d - faceHeight, faceHeight, toAllegro(backLattice), latticeWidth);
    }
}

bool nearCard(float x, float y)
{
    return x >= -lozengeMargin && y >= -lozengeMargin && x <= faceWidth + lozengeMargin &&
           y <= faceHeight + lozengeMargin;
}

// A small lozenge in the middle of every trellis cell that shows, on the current layer.
void drawLozenges()
{
    for (int i = latticeCellsFrom; i < latticeCellsTo; ++i) {
        for (int j = latticeCellsFrom; j < latticeCellsTo; ++j) {
            // Cell centres along the two diagonals, u = x + y and v = x - y.
            const float u = (fl(i) + 0.5f) * latticePitch, v = (fl(j) + 0.5f) * latticePitch;
            const float x = (u + v) / 2, y = (u - v) / 2;
            if (nearCard(x, y)) {
                const float r = lozengeRadius;
                fill(Poly{{x, y - r}, {x - r, y}, {x, y + r}, {x + r, y}}, backLozenge);
            }
        }
    }
}

// The trellis over the wine ground, inside the card's white margin.
Image latticePattern()
{
    Layer l(faceWidth, faceHeight);
    fill(rect(0, 0, faceWidth, faceHeight), backWine);
    drawTrellis();
    drawLozenges();
    Image pattern = l.resolve();
    Layer inner(faceWidth, faceHeight);
    al_draw_filled_rounded_rectangle(patternInset, patternInset, faceWidth - patternInset, faceHeight - patternInset,
                                     patternRadius, patternRadius, toAllegro(maskWhite));
    maskWith(pattern, inner.resolve());
    return pattern;
}

// A gold frame line and the medallion with one sign of each suit round its centre.
Image backTrim()
{
    const struct {
        Suit suit;
        Pt spot;
    } signs[] = {
        {Suit::Spades, {faceCentreX, faceCentreY - medallionSignDy}},
        {Suit::Hearts, {faceCentreX + medallionSignDx, faceCentreY}},
        {Suit::Clubs, {faceCentreX, faceCentreY + medallionSignDy}},
        {Suit::Diamonds, {faceCentreX - medallionSignDx, faceCentreY}},
    };
    Layer l(faceWidth, faceHeight);
    al_draw_rounded_rectangle(trimInset, trimInset, faceWidth - trimInset, faceHeight - trimInset, trimRadius,
                              trimRadius, toAllegro(palette::gold), trimWidth);
    fill(ellipse(faceCentreX, faceCentreY, medallionRadiusX, medallionRadiusY), palette::gold);
    fill(ellipse(faceCentreX, faceCentreY, medallionRadiusX - medallionRim, medallionRadiusY - medallionRim),
         medallionIvory);
    for (const auto& s : signs) {
        fill(place(suitShape(s.suit), s.spot.x, s.spot.y, medallionSignHeight), suitColour(s.suit));
    }
    return l.resolve();
}

// A face-down card: white margin, a burgundy lattice, a gold frame and a medallion.
Image cardBack()
{
    const Image pattern = latticePattern();
    Layer card(faceWidth, faceHeight);
    blankCard(0, 0);
    Image out = card.resolve();
    over(out, pattern, 0, 0);
    over(out, backTrim(), 0, 0);
    return out;
}

}  // namespace

Image paintFace(Fonts& fonts, int column, int row)
{
    const std::string rank = columnRanks[column];
    const Suit suit = rowSuits[row];

    Layer body(faceWidth, faceHeight);
    blankCard(0, 0);
    if (!isCourt(rank)) {
        drawPips(rank, suit);
    }
    Image face = body.resolve();
    if (isCourt(rank)) {
        addCourtArt(face, fonts, rank, suit);
    }
    const Image index = cornerIndex(fonts, rank, suit);
    over(face, index, 0, 0);
    over(face, rotated180(index), 0, 0);
    return face;
}

Image paintCardBase()
{
    const SheetPiece p = atlas::cardBase;
    Image out = cardShadow(p.w, p.h, baseShadowOpacity, baseShadowOffset, baseShadowSoftness);
    Layer card(p.w, p.h);
    blankCard(0, 0);
    over(out, card.resolve(), 0, 0);
    return out;
}

Image paintDeck()
{
    const SheetPiece p = atlas::deckPiece;
    Image out = cardShadow(p.w, p.h, deckShadowOpacity, deckShadowOffset, deckShadowSoftness);
    int shade = 0;
    for (float offset : deckEdgeOffsets) {
        Layer edge(p.w, p.h);
        const Rgba face = rgb(226 + shade, 224 + shade, 216 + shade);
        blankCard(offset, offset, face, deckEdgeRim);
        over(out, edge.resolve(), 0, 0);
        shade += deckEdgeShadeStep;
    }
    over(out, cardBack(), 0, 0);
    return out;
}

}  // namespace gen
