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

Court courtOf(const std::string& rank)
{
    if (rank == "K") {
        return Court::King;
    }
    return rank == "D" ? Court::Queen : Court::Jack;
}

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

    const bool spadeAce = rank == "A" && suit == Suit::Spades;
    Layer body(faceWidth, faceHeight);
    blankCard(0, 0);
    if (!isCourt(rank) && !spadeAce) {
        drawPips(rank, suit);
    }
    Image face = body.resolve();
    if (isCourt(rank)) {
        over(face, paintCourtFigure(courtOf(rank), suit), 0, 0);
    }
    if (spadeAce) {
        over(face, paintOrnateSpade(), 0, 0);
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
