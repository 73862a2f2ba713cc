// Card art: the 52 faces, the blank card base with its shadow, and the face-down deck.

#include "pieces.h"

#include <allegro5/allegro_primitives.h>
#include "gfx/atlas.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace gen {

namespace {

constexpr int kW = atlas::faceWidth;
constexpr int kH = atlas::faceHeight;
constexpr float kRadius = 6.0f;

// The card outline shared by faces, the base and the deck, so a face laid on the base
// lines up with it to the pixel.
void blankCard(float x, float y, Rgba face = palette::kCardWhite, Rgba edge = palette::kCardEdge)
{
    al_draw_filled_rounded_rectangle(x, y, x + kW, y + kH, kRadius, kRadius, toAllegro(edge));
    al_draw_filled_rounded_rectangle(x + 1, y + 1, x + kW - 1, y + kH - 1, kRadius - 1, kRadius - 1, toAllegro(face));
}

Image cardMask()
{
    Layer l(kW, kH);
    al_draw_filled_rounded_rectangle(0, 0, kW, kH, kRadius, kRadius, al_map_rgba(255, 255, 255, 255));
    return l.resolve();
}

Rgba suitColour(Suit s) { return isRed(s) ? palette::kRed : palette::kBlack; }

bool isCourt(const std::string& rank) { return rank == "W" || rank == "D" || rank == "K"; }

// The rank and a small suit sign in the top-left corner; its half-turn fills the
// bottom-right. Kept left of x 20 so card 0 stays white where patches are cut.
Image cornerIndex(Fonts& fonts, const std::string& rank, Suit suit)
{
    constexpr int size = 18;
    constexpr float centreX = 10.5f, inkTop = 5.0f;
    const float tracking = rank == "10" ? -3.0f : 0.0f;
    Layer l(kW, kH);
    const InkBox ink = inkBox(fonts, size, rank, tracking);
    const float x = centreX - ink.w / 2 - ink.x;
    l.text(fonts, size, suitColour(suit), x, inkTop - ink.y, 0, rank, tracking);
    fill(place(suitShape(suit), centreX, 29.0f, 11.0f), suitColour(suit));
    return l.resolve();
}

// Pip centres for the number cards in the standard French layouts; pips in the lower
// half are drawn upside down.
struct Pip {
    float x, y;
};
std::vector<Pip> pipLayout(int n)
{
    const float l = 27.0f, c = 41.0f, r = 55.0f;
    const float top = 20.5f, bottom = 99.5f, mid = 60.0f;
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

// Points along the upper half of an ellipse, from its right end to its left.
void upperArc(Poly& p, float cx, float cy, float rx, float ry)
{
    const int n = 16;
    for (int i = 0; i <= n; ++i) {
        const float t = 3.14159265f * fl(i) / fl(n);
        p.push_back({cx + rx * std::cos(t), cy - ry * std::sin(t)});
    }
}

// Gold headwear over the court letters: a spiked crown for the king, a coronet of three
// rounded lobes for the queen, a cap for the jack (his plume is drawn separately).
Shape crownShape(const std::string& rank, float cx, float cy, float w, float h)
{
    const float x0 = cx - w / 2, x1 = cx + w / 2, base = cy + h / 2, top = cy - h / 2;
    const float band = h * 0.3f, rim = base - band;
    Shape s;
    if (rank == "K") {
        const float side = top + h * 0.18f;
        s.push_back({{x0, base}, {x1, base}, {x1, side}, {cx + w * 0.25f, rim - h * 0.14f}, {cx, top},
                     {cx - w * 0.25f, rim - h * 0.14f}, {x0, side}});
        s.push_back(circle(x0, side, h * 0.12f, 24));
        s.push_back(circle(cx, top, h * 0.13f, 24));
        s.push_back(circle(x1, side, h * 0.12f, 24));
    } else if (rank == "D") {
        // A low arch over the band, with five pearls on slender points fanning above it.
        Poly p{{x0, base}, {x1, base}, {x1, rim}};
        upperArc(p, cx, rim, w / 2, h * 0.3f);
        s.push_back(p);
        for (float degrees : {18.0f, 54.0f, 90.0f, 126.0f, 162.0f}) {
            const float a = degrees * 3.14159265f / 180.0f;
            const Pt pearl{cx + w * 0.44f * std::cos(a), rim - h * 0.74f * std::sin(a)};
            const Pt root{cx + w * 0.3f * std::cos(a), rim - h * 0.2f * std::sin(a)};
            const float spread = w * 0.06f;
            s.push_back({{root.x - spread, root.y}, {root.x + spread, root.y}, pearl});
            s.push_back(circle(pearl.x, pearl.y, h * 0.105f, 20));
        }
    } else {
        Poly dome;
        upperArc(dome, cx - w * 0.06f, rim + 0.3f, w * 0.36f, h * 0.62f);
        s.push_back(dome);
        s.push_back(rect(x0 + w * 0.02f, rim, x1 - w * 0.02f, base));
    }
    return s;
}

// The jack's plume: a curved leaf rising from the back of his cap.
Poly plume(float x0, float y0, float x1, float y1, float width)
{
    Poly p;
    const int n = 20;
    const float mx = (x0 + x1) / 2 + (y1 - y0) * 0.35f, my = (y0 + y1) / 2 - (x1 - x0) * 0.35f;
    std::vector<Pt> spine;
    for (int i = 0; i <= n; ++i) {
        const float t = fl(i) / fl(n), u = 1 - t;
        spine.push_back({u * u * x0 + 2 * u * t * mx + t * t * x1, u * u * y0 + 2 * u * t * my + t * t * y1});
    }
    for (int side : {1, -1}) {
        for (int k = 0; k <= n; ++k) {
            const int i = side > 0 ? k : n - k;
            const Pt a = spine[std::max(i - 1, 0)], b = spine[std::min(i + 1, n)];
            const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
            const float t = fl(i) / fl(n);
            const float half = width * 0.5f * std::sin(3.14159265f * std::pow(t, 0.7f)) * fl(side);
            p.push_back({spine[i].x - dy / len * half, spine[i].y + dx / len * half});
        }
    }
    return p;
}

// The upper half of a court card: framed panel, headwear, rank letter and two small
// pips. The lower half is the same art turned, as on a double-headed card.
Image courtHalf(Fonts& fonts, const std::string& rank, Suit suit)
{
    const Rgba ink = suitColour(suit);
    const float px0 = 19.5f, px1 = 62.5f, py0 = 9.5f, bottom = fl(kH / 2);
    const Rgba cream = isRed(suit) ? rgb(253, 244, 226) : rgb(246, 244, 234);

    Layer panelLayer(kW, kH / 2);
    fill(rect(px0, py0, px1, bottom), cream);
    const Image panelMask = panelLayer.resolve();
    Layer hatchLayer(kW, kH / 2);
    // Fine diagonal hatching behind the figure, like engraved card art.
    for (float d = -60.0f; d < 60.0f; d += 3.0f)
        al_draw_line(px0 + d, py0, px0 + d + 60.0f, py0 + 60.0f, toAllegro(mix(cream, ink, 0.09f)), 0.6f);
    Image hatch = hatchLayer.resolve();
    maskWith(hatch, panelMask);

    Layer art(kW, kH / 2);
    const int letterSize = 29;
    const InkBox box = inkBox(fonts, letterSize, rank);
    art.text(fonts, letterSize, ink, 41.0f - box.w / 2 - box.x, 32.0f - box.y, 0, rank);
    fill(place(suitShape(suit), 25.0f, 15.5f, 7.0f), ink);
    fill(place(suitShape(suit), 57.0f, 15.5f, 7.0f), ink);
    const Image artImage = art.resolve();

    const float crownY = 21.0f, crownW = 23.0f, crownH = 15.0f;
    Layer crownLayer(kW, kH / 2);
    fill(crownShape(rank, 41.0f, crownY, crownW, crownH), palette::kGold);
    const Image crownMask = crownLayer.resolve();
    Layer jewels(kW, kH / 2);
    const float bandY = crownY + crownH / 2 - crownH * 0.15f;
    if (rank == "W") {
        fill(plume(44.5f, 22.0f, 55.0f, 12.0f, 4.4f), ink);
        fill(circle(38.0f, bandY, 1.3f, 16), ink);
    } else {
        for (float dx : {-6.5f, 0.0f, 6.5f}) fill(circle(41.0f + dx, bandY, 1.4f, 16), ink);
    }
    const Image jewelImage = jewels.resolve();

    Image half(kW, kH / 2);
    copyInto(half, colourise(panelMask, cream), 0, 0);
    over(half, hatch, 0, 0);
    over(half, colourise(dilate(crownMask, 0.9f), rgb(118, 78, 18)), 0, 0);
    over(half, gradientFill(crownMask, palette::kGoldLight, palette::kGold, crownY - crownH / 2, crownY + crownH / 2), 0, 0);
    over(half, jewelImage, 0, 0);
    over(half, artImage, 0, 0);

    // Double frame: gold outside, the suit's colour inside.
    Layer frame(kW, kH / 2);
    const ALLEGRO_COLOR gold = toAllegro(palette::kGold), inner = toAllegro(ink);
    al_draw_line(px0 - 0.7f, py0, px1 + 0.7f, py0, gold, 1.4f);
    al_draw_line(px0, py0, px0, bottom, gold, 1.4f);
    al_draw_line(px1, py0, px1, bottom, gold, 1.4f);
    const float in = 2.3f;
    al_draw_line(px0 + in - 0.35f, py0 + in, px1 - in + 0.35f, py0 + in, inner, 0.7f);
    al_draw_line(px0 + in, py0 + in, px0 + in, bottom, inner, 0.7f);
    al_draw_line(px1 - in, py0 + in, px1 - in, bottom, inner, 0.7f);
    over(half, frame.resolve(), 0, 0);
    return half;
}

}  // namespace

Image paintFace(Fonts& fonts, int column, int row)
{
    const std::string rank = kColumnRanks[column];
    const Suit suit = kRowSuits[row];
    const Rgba ink = suitColour(suit);

    Layer body(kW, kH);
    blankCard(0, 0);
    if (rank == "A") {
        // One large pip, set low: the face above it stays bare, as the game cuts its
        // flat patches from the ace in the sheet's first slot.
        fill(place(suitShape(suit), 41.0f, 79.0f, 42.0f), ink);
    } else if (!isCourt(rank)) {
        for (const Pip& p : pipLayout(std::stoi(rank)))
            fill(place(suitShape(suit), p.x, p.y, 16.0f, p.y > 60.5f), ink);
    }
    Image face = body.resolve();

    if (isCourt(rank)) {
        const Image half = courtHalf(fonts, rank, suit);
        over(face, half, 0, 0);
        over(face, rotated180(half), 0, kH / 2);
        Layer centre(kW, kH);
        al_draw_line(19.5f, 60.0f, 62.5f, 60.0f, toAllegro(palette::kGold), 0.9f);
        fill(circle(41.0f, 60.0f, 5.6f, 40), palette::kGold);
        fill(circle(41.0f, 60.0f, 4.6f, 40), rgb(255, 252, 240));
        fill(place(suitShape(suit), 41.0f, 60.0f, 5.6f), ink);
        over(face, centre.resolve(), 0, 0);
    }

    const Image index = cornerIndex(fonts, rank, suit);
    over(face, index, 0, 0);
    over(face, rotated180(index), 0, 0);
    return face;
}

Image paintCardBase()
{
    const SheetPiece p = atlas::cardBase;
    Image out(p.w, p.h);
    Image shadow(p.w, p.h);
    over(shadow, colourise(cardMask(), rgb(0, 0, 0, 0.7f)), 2, 2);
    over(out, blur(shadow, 1.4f), 0, 0);
    Layer card(p.w, p.h);
    blankCard(0, 0);
    over(out, card.resolve(), 0, 0);
    return out;
}

namespace {

// A face-down card: white margin, a burgundy lattice, a gold frame and a medallion.
Image cardBack()
{
    const Rgba wine = rgb(128, 20, 36), lattice = rgb(160, 40, 58);
    Layer pattern(kW, kH);
    fill(rect(0, 0, kW, kH), wine);
    // A diagonal trellis with a small lozenge in every cell.
    const float step = 7.0f;
    for (float d = -fl(kH); d < fl(kW + kH); d += step) {
        al_draw_line(d, 0, d + kH, kH, toAllegro(lattice), 0.7f);
        al_draw_line(d, 0, d - kH, kH, toAllegro(lattice), 0.7f);
    }
    for (int i = -20; i < 40; ++i)
        for (int j = -20; j < 40; ++j) {
            const float u = (fl(i) + 0.5f) * step, v = (fl(j) + 0.5f) * step;  // x + y and x - y
            const float x = (u + v) / 2, y = (u - v) / 2;
            if (x < -2 || y < -2 || x > kW + 2 || y > kH + 2) continue;
            fill(Poly{{x, y - 1.6f}, {x - 1.6f, y}, {x, y + 1.6f}, {x + 1.6f, y}}, rgb(198, 92, 92));
        }
    Image patternImage = pattern.resolve();
    Layer inner(kW, kH);
    al_draw_filled_rounded_rectangle(5, 5, kW - 5, kH - 5, 3, 3, al_map_rgba(255, 255, 255, 255));
    const Image innerMask = inner.resolve();
    maskWith(patternImage, innerMask);

    Layer card(kW, kH);
    blankCard(0, 0);
    Image out = card.resolve();
    over(out, patternImage, 0, 0);

    Layer trim(kW, kH);
    al_draw_rounded_rectangle(8, 8, kW - 8, kH - 8, 2, 2, toAllegro(palette::kGold), 0.9f);
    fill(ellipse(41, 60, 15.5f, 21.5f), palette::kGold);
    fill(ellipse(41, 60, 14.2f, 20.2f), rgb(250, 240, 216));
    const Suit suits[4] = {Suit::Spades, Suit::Hearts, Suit::Clubs, Suit::Diamonds};
    const Pt spots[4] = {{41, 49}, {49.5f, 60}, {41, 71}, {32.5f, 60}};
    for (int i = 0; i < 4; ++i) fill(place(suitShape(suits[i]), spots[i].x, spots[i].y, 7.5f), suitColour(suits[i]));
    over(out, trim.resolve(), 0, 0);
    return out;
}

}  // namespace

Image paintDeck()
{
    const SheetPiece p = atlas::deckPiece;
    Image out(p.w, p.h);
    Image shadow(p.w, p.h);
    over(shadow, colourise(cardMask(), rgb(0, 0, 0, 0.5f)), 5, 5);
    over(out, blur(shadow, 0.8f), 0, 0);
    // The cards under the top one show as a fan of edges along the right and bottom.
    const float offsets[3] = {4.5f, 3.0f, 1.5f};
    for (int i = 0; i < 3; ++i) {
        Layer edge(p.w, p.h);
        blankCard(offsets[i], offsets[i], rgb(226 + 8 * i, 224 + 8 * i, 216 + 8 * i), rgb(104, 102, 98));
        over(out, edge.resolve(), 0, 0);
    }
    over(out, cardBack(), 0, 0);
    return out;
}

}  // namespace gen
