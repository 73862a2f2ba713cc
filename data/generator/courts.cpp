// The twelve court figures. Each is painted for the upper half of the card, head and
// shoulders in a frame, from a row of the figure table (headwear, hair, beard, dress,
// attribute, pose); the lower half is the same art turned, as on a double-headed card.

#include <cmath>
#include <vector>

#include "curves.h"
#include "gfx/atlas.h"
#include "pieces.h"

namespace gen {

namespace {

using atlas::faceHeight;
using atlas::faceWidth;

constexpr int halfHeight = faceHeight / 2;
constexpr float axisX = faceWidth / 2.0f;  // the card's middle, which the figures stand on

// ---- The frame ----
// A rectangle between the corner indexes, symmetric about the card's centre; its lines lie
// on whole pixels at scale 1.
constexpr float frameLeft = 20.0f;
constexpr float frameRight = faceWidth - frameLeft;
constexpr float frameTop = 6.0f;
constexpr float frameLineWidth = 1.0f;
constexpr float insideLeft = frameLeft + frameLineWidth;
constexpr float insideRight = frameRight - frameLineWidth;
constexpr float insideTop = frameTop + frameLineWidth;
constexpr float dividerWidth = 1.0f;  // each half's share of the band where the two meet

// ---- The court palette: the deck's gold, red, blue, black and cream ----
constexpr Rgba ink = palette::ink;
constexpr Rgba gold = palette::gold;
constexpr Rgba goldLight = palette::goldLight;
constexpr Rgba goldDark = palette::goldDark;
constexpr Rgba red = palette::red;
constexpr Rgba darkRed = rgb(128, 14, 30);
constexpr Rgba blue = rgb(34, 70, 152);
constexpr Rgba darkBlue = rgb(20, 36, 92);
constexpr Rgba black = palette::black;
constexpr Rgba cream = rgb(250, 240, 214);
constexpr Rgba white = rgb(255, 255, 255);
constexpr Rgba steel = rgb(210, 218, 230);
constexpr Rgba skin = rgb(253, 226, 198);
constexpr Rgba skinShade = rgb(214, 150, 120);
constexpr Rgba cheek = rgb(236, 130, 120, 0.45f);
constexpr Rgba lips = rgb(190, 30, 40);
constexpr Rgba brown = rgb(112, 58, 26);
constexpr Rgba grey = rgb(206, 206, 214);
constexpr Rgba background = rgb(255, 252, 242);

constexpr float outline = 0.7f;      // the dark line round every part
constexpr float fineLine = 0.45f;    // details drawn inside a part

// ---- The head ----
// The head and all it wears are drawn about the head's centre, in head units: sheet units
// made larger by headScale.
constexpr Pt headCentre{axisX, 26.5f};
constexpr float headScale = 1.15f;
// Face outline, right half from the crown of the head to the chin.
const Poly faceHalf{{0.0f, -7.0f}, {3.9f, -6.2f}, {5.2f, -3.0f}, {5.2f, 0.6f}, {4.5f, 3.6f}, {2.8f, 5.9f},
                    {0.0f, 7.0f}};
// Each eye lies on a pixel's centre at scale 1 (half a unit off the head's centre across,
// a unit above it), so that at the smallest size it is one dark pixel, not a grey smudge.
constexpr float eyeDx = 2.5f / headScale, eyeDy = -1.0f / headScale;
constexpr float browDy = -2.2f;
constexpr float mouthDy = 4.3f;
// A turned face has its features a whole pixel to one side.
constexpr float turnShift = 1.0f / headScale;

// ---- The body ----
// The line of the shoulders, right half from the neck out past the frame's side; the robe
// hangs from it to past the middle (the frame clips it).
const Poly shoulderHalf{{0.0f, 34.0f}, {5.0f, 34.3f}, {10.0f, 35.8f}, {15.0f, 38.2f}, {20.0f, 40.8f}, {25.0f, 42.5f}};
constexpr float robeReach = 25.0f;  // from the figure's axis, past the frame
constexpr float neckTop = 30.0f;
constexpr float collarDrop = 3.0f;  // collars are given for a neck 3 units higher
constexpr float neckBottom = 36.0f;
constexpr float frontHalfWidth = 3.6f;  // the band down the robe's front
constexpr float neckHalfWidth = 2.4f;
constexpr float shoulderWidth = 6.5f;  // a sleeve narrows from this to the wrist
constexpr float wristWidth = 3.4f;
constexpr float cuffLength = 1.4f;
constexpr float handRx = 1.8f, handRy = 1.6f;

enum class Headwear { SpikedCrown, FleuronCrown, ArchedCrown, PearlCoronet, FlowerCoronet, Beret, Cap, TallHat };
enum class Hair { Short, Curled, Long, Braided };
enum class Beard { None, Moustache, Full, Forked };
enum class Collar { Ermine, Ruff, Chain, Plain };
enum class Motif { Plain, Spots, Florets, Trellis };  // sprinkled over the mantle
enum class Pattern { Lattice, Stripes, Dots, Crosses, Chevrons };  // woven into the front band
enum class Attribute { Sceptre, Sword, Orb, Axe, Rose, Daisies, Fan, QueenSceptre, Halberd, Leaf, Torch, Lance };

// The robe: a mantle over the shoulders and down the sides, open over a tunic with a
// patterned band down its front; the sleeve of the arm holding the attribute stands out from
// both.
struct Dress {
    Rgba mantle;
    Motif motif;
    Rgba motifColour;
    Rgba tunic;
    Rgba sleeve;
    Rgba front;
    Pattern weave;
    Rgba weaveColour;
    Collar collar;
};

struct Figure {
    Court court;
    Suit suit;
    Headwear headwear;
    Rgba velvet;  // inside a crown, the cap's cloth, a veil
    Hair hair;
    Rgba hairColour;
    Beard beard;
    Dress dress;
    Attribute attribute;
    float handSide;  // the hand holding the attribute: -1 left, 1 right (as seen)
    float turn;      // the face turned: -1 to the left, 0 ahead, 1 to the right
};

// Every court: no two of one rank share their attribute, headwear or the colours of their robes.
const Figure figures[] = {
    {Court::King, Suit::Spades, Headwear::SpikedCrown, blue, Hair::Curled, black, Beard::Forked,
     {blue, Motif::Spots, gold, red, gold, gold, Pattern::Lattice, red, Collar::Ermine}, Attribute::Sceptre, -1, 0},
    {Court::King, Suit::Hearts, Headwear::FleuronCrown, red, Hair::Curled, gold, Beard::Full,
     {red, Motif::Florets, gold, blue, gold, gold, Pattern::Dots, blue, Collar::Ermine}, Attribute::Sword, 1, -1},
    {Court::King, Suit::Clubs, Headwear::ArchedCrown, red, Hair::Long, grey, Beard::Full,
     {black, Motif::Trellis, gold, gold, red, red, Pattern::Stripes, gold, Collar::Chain}, Attribute::Orb, 1, 0},
    {Court::King, Suit::Diamonds, Headwear::SpikedCrown, red, Hair::Short, brown, Beard::Moustache,
     {gold, Motif::Spots, red, red, blue, blue, Pattern::Crosses, gold, Collar::Ermine}, Attribute::Axe, -1, 1},
    {Court::Queen, Suit::Spades, Headwear::PearlCoronet, black, Hair::Long, black, Beard::None,
     {blue, Motif::Spots, gold, gold, red, black, Pattern::Dots, gold, Collar::Ruff}, Attribute::QueenSceptre, 1, -1},
    {Court::Queen, Suit::Hearts, Headwear::FlowerCoronet, red, Hair::Braided, gold, Beard::None,
     {red, Motif::Florets, gold, gold, red, red, Pattern::Lattice, gold, Collar::Chain}, Attribute::Rose, -1, 1},
    {Court::Queen, Suit::Clubs, Headwear::PearlCoronet, blue, Hair::Braided, brown, Beard::None,
     {gold, Motif::Trellis, goldDark, blue, red, black, Pattern::Chevrons, gold, Collar::Ruff}, Attribute::Daisies, 1, 0},
    {Court::Queen, Suit::Diamonds, Headwear::FlowerCoronet, blue, Hair::Long, black, Beard::None,
     {black, Motif::Florets, red, red, gold, blue, Pattern::Stripes, red, Collar::Plain}, Attribute::Fan, -1, 0},
    {Court::Jack, Suit::Spades, Headwear::Beret, black, Hair::Short, gold, Beard::None,
     {blue, Motif::Plain, gold, gold, red, red, Pattern::Stripes, gold, Collar::Plain}, Attribute::Halberd, 1, -1},
    {Court::Jack, Suit::Hearts, Headwear::Cap, red, Hair::Curled, brown, Beard::None,
     {red, Motif::Spots, gold, blue, gold, gold, Pattern::Chevrons, blue, Collar::Ruff}, Attribute::Leaf, -1, 1},
    {Court::Jack, Suit::Clubs, Headwear::TallHat, blue, Hair::Short, black, Beard::Moustache,
     {gold, Motif::Plain, red, black, red, red, Pattern::Lattice, gold, Collar::Plain}, Attribute::Torch, 1, 1},
    {Court::Jack, Suit::Diamonds, Headwear::Beret, red, Hair::Curled, gold, Beard::None,
     {black, Motif::Spots, gold, red, gold, gold, Pattern::Dots, red, Collar::Ruff}, Attribute::Lance, -1, 0},
};

const Figure& figureFor(Court court, Suit suit)
{
    for (const Figure& f : figures) {
        if (f.court == court && f.suit == suit) {
            return f;
        }
    }
    return figures[0];
}

Rgba suitColour(Suit s) { return isRed(s) ? palette::red : palette::black; }

// Where the parts of one figure lie: the head's centre and the hand holding the attribute.
struct Pose {
    Pt head;
    Pt hand;
    float side;  // of the hand
    float turn;
};

Pose poseOf(const Figure& f)
{
    constexpr float handDx = 8.5f, handY = 49.0f;
    return {headCentre, {axisX + f.handSide * handDx, handY}, f.handSide, f.turn};
}

// Draws the parts of the head in head units: `part` is given the pose with the head at the
// origin.
template <typename Part>
void inHeadUnits(cairo_t* cr, const Pose& p, Part part)
{
    cairo_save(cr);
    cairo_translate(cr, p.head.x, p.head.y);
    cairo_scale(cr, headScale, headScale);
    Pose local = p;
    local.head = {0.0f, 0.0f};
    part(local);
    cairo_restore(cr);
}

void ellipsePath(cairo_t* cr, Pt c, float rx, float ry)
{
    cairo_save(cr);
    cairo_translate(cr, c.x, c.y);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
    cairo_restore(cr);
}

void circlePath(cairo_t* cr, Pt c, float r) { ellipsePath(cr, c, r, r); }

void line(cairo_t* cr, Pt a, Pt b, Rgba colour, float width)
{
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    strokePath(cr, colour, width);
}

// A bar from a to b `width` wide with an outline, as a rod or a shaft.
void rod(cairo_t* cr, Pt a, Pt b, Rgba colour, float width)
{
    line(cr, a, b, ink, width + 2 * outline);
    line(cr, a, b, colour, width);
}

// A vertical gold gradient over the current path, lighter at the top.
void fillGold(cairo_t* cr, float top, float bottom)
{
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgb(g, 0, goldLight.r, goldLight.g, goldLight.b);
    cairo_pattern_add_color_stop_rgb(g, 1, gold.r, gold.g, gold.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    strokePath(cr, ink, outline);
}

// ---- Cloth patterns, drawn over whatever clip is in force ----

void drawPattern(cairo_t* cr, Pattern p, Rgba c)
{
    constexpr float top = 0.0f, bottom = fl(halfHeight);
    setColour(cr, c);
    switch (p) {
    case Pattern::Lattice:
        for (float d = -60.0f; d < 100.0f; d += 3.2f) {
            cairo_move_to(cr, d, top);
            cairo_line_to(cr, d + bottom, bottom);
            cairo_move_to(cr, d, top);
            cairo_line_to(cr, d - bottom, bottom);
        }
        cairo_set_line_width(cr, 0.55);
        cairo_stroke(cr);
        break;
    case Pattern::Stripes:
        for (float x = axisX - 0.9f; x > 0; x -= 2.4f) {
            cairo_rectangle(cr, x, top, 1.0, bottom);
            cairo_rectangle(cr, 2 * axisX - x - 1.0, top, 1.0, bottom);
        }
        cairo_fill(cr);
        break;
    case Pattern::Dots:
        for (int j = 0; j < 30; ++j) {
            for (int i = -12; i <= 12; ++i) {
                const float x = axisX + fl(i) * 2.6f + (j % 2 ? 1.3f : 0.0f), y = 30.0f + fl(j) * 2.4f;
                circlePath(cr, {x, y}, 0.65f);
            }
        }
        cairo_fill(cr);
        break;
    case Pattern::Crosses:
        for (int j = 0; j < 12; ++j) {
            for (int i = -6; i <= 6; ++i) {
                const float x = axisX + fl(i) * 4.0f + (j % 2 ? 2.0f : 0.0f), y = 33.0f + fl(j) * 4.0f;
                cairo_rectangle(cr, x - 1.4, y - 0.4, 2.8, 0.8);
                cairo_rectangle(cr, x - 0.4, y - 1.4, 0.8, 2.8);
            }
        }
        cairo_fill(cr);
        break;
    case Pattern::Chevrons:
        for (float y = 30.0f; y < bottom; y += 3.0f) {
            for (float x = axisX - 40.0f; x < axisX + 40.0f; x += 4.0f) {
                cairo_move_to(cr, x, y + 1.2);
                cairo_line_to(cr, x + 2.0, y);
                cairo_line_to(cr, x + 4.0, y + 1.2);
            }
        }
        cairo_set_line_width(cr, 0.7);
        cairo_stroke(cr);
        break;
    }
}

// The outline of a part symmetric about `origin`'s x, from its right half given relative to
// `origin`, top to bottom.
Poly symmetric(const Poly& rightHalf, Pt origin) { return mirrored(moved(rightHalf, origin.x, origin.y), origin.x); }

// An open line symmetric about `origin`'s x, from its right half given relative to `origin`
// from the axis outwards: the line runs from its left end to its right.
Poly acrossAxis(const Poly& rightHalf, Pt origin)
{
    Poly out;
    for (auto it = rightHalf.rbegin(); it + 1 != rightHalf.rend(); ++it) {
        out.push_back({origin.x - it->x, origin.y + it->y});
    }
    for (const Pt& q : rightHalf) {
        out.push_back({origin.x + q.x, origin.y + q.y});
    }
    return out;
}

// Fills the current path with c, lays the pattern over it, and outlines it.
void fillPatterned(cairo_t* cr, Rgba c, Pattern weave, Rgba patternColour)
{
    setColour(cr, c);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    drawPattern(cr, weave, patternColour);
    cairo_restore(cr);
    strokePath(cr, ink, outline);
}

// ---- Behind the figure ----

void drawVeil(cairo_t* cr, const Figure& f, const Pose& p)
{
    if (f.court != Court::Queen) {
        return;
    }
    addSmooth(cr, symmetric({{0.0f, -10.0f}, {6.6f, -7.6f}, {8.6f, -1.0f}, {10.0f, 8.0f}, {13.5f, 14.5f}, {0.0f, 15.0f}},
                            p.head));
    fillOutlined(cr, f.velvet, ink, outline);
}

// Long hair falls behind the shoulders; braids hang in front of them (drawn later).
void drawLongHair(cairo_t* cr, const Figure& f, const Pose& p)
{
    if (f.hair != Hair::Long) {
        return;
    }
    addSmooth(cr, symmetric({{0.0f, -8.0f}, {6.0f, -6.5f}, {7.2f, -1.0f}, {7.6f, 6.0f}, {8.6f, 11.5f}, {0.0f, 11.5f}},
                            p.head));
    fillOutlined(cr, f.hairColour, ink, outline);
}

// ---- The body ----

void drawMotif(cairo_t* cr, Motif m, Rgba c)
{
    constexpr float pitch = 4.2f;
    setColour(cr, c);
    for (int j = 0; j < 8; ++j) {
        for (int i = -6; i <= 6; ++i) {
            const Pt q{axisX + fl(i) * pitch + (j % 2 ? pitch / 2 : 0.0f), 38.0f + fl(j) * pitch};
            switch (m) {
            case Motif::Plain: return;
            case Motif::Spots: circlePath(cr, q, 0.6f); break;
            case Motif::Florets:
                for (const Pt& d : {Pt{0.0f, -0.8f}, Pt{0.8f, 0.0f}, Pt{0.0f, 0.8f}, Pt{-0.8f, 0.0f}}) {
                    circlePath(cr, {q.x + d.x, q.y + d.y}, 0.45f);
                }
                break;
            case Motif::Trellis:
                cairo_move_to(cr, q.x - pitch / 2, q.y);
                cairo_line_to(cr, q.x, q.y - pitch / 2);
                cairo_line_to(cr, q.x + pitch / 2, q.y);
                cairo_line_to(cr, q.x, q.y + pitch / 2);
                cairo_close_path(cr);
                break;
            }
        }
    }
    if (m == Motif::Trellis) {
        strokePath(cr, c, 0.4f);
    } else {
        cairo_fill(cr);
    }
}

// Lays a motif or pattern over the current path, inside it only; keeps the path.
template <typename Draw>
void overPath(cairo_t* cr, Draw draw)
{
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    draw();
    cairo_restore(cr);
}

// The tunic between the mantle's edges, right half from the collar down.
constexpr float trimWidth = 1.0f;  // the gold edging of the mantle along the tunic
const Poly tunicHalf{{0.0f, 37.0f}, {7.0f, 38.0f}, {9.0f, 46.0f}, {10.0f, 62.0f}, {0.0f, 62.0f}};

void drawRobe(cairo_t* cr, const Figure& f, const Pose& p)
{
    const Dress& d = f.dress;
    addSmooth(cr, acrossAxis(shoulderHalf, {p.head.x, 0.0f}), false);
    cairo_line_to(cr, p.head.x + robeReach, 62.0f);
    cairo_line_to(cr, p.head.x - robeReach, 62.0f);
    cairo_close_path(cr);
    setColour(cr, d.mantle);
    cairo_fill_preserve(cr);
    overPath(cr, [&] { drawMotif(cr, d.motif, d.motifColour); });
    strokePath(cr, ink, outline);
    addSmooth(cr, symmetric(tunicHalf, {p.head.x, 0.0f}));
    cairo_path_t* tunic = cairo_copy_path(cr);
    strokePath(cr, ink, trimWidth + 2 * outline);
    cairo_append_path(cr, tunic);
    strokePath(cr, gold, trimWidth);
    cairo_append_path(cr, tunic);
    cairo_path_destroy(tunic);
    setColour(cr, d.tunic);
    cairo_fill(cr);
    addPolygon(cr, rect(p.head.x - frontHalfWidth, 37.0f, p.head.x + frontHalfWidth, 62.0f));
    fillPatterned(cr, d.front, d.weave, d.weaveColour);
}

// The sleeve of the arm that holds the attribute: from the shoulder, bent at the elbow, to
// a cuff at the wrist, just short of the hand.
void drawSleeve(cairo_t* cr, const Figure& f, const Pose& p)
{
    const float s = p.side;
    const Pt shoulder{p.head.x + s * 12.5f, 40.5f}, elbow{p.head.x + s * 14.5f, 53.0f};
    const Pt wrist{p.hand.x + s * 1.6f, p.hand.y};
    const Poly spine = sampleSmooth({shoulder, elbow, wrist}, 8);
    addPolygon(cr, ribbon(spine, shoulderWidth, wristWidth));
    fillOutlined(cr, f.dress.sleeve, ink, outline);
    const Pt back = spine[spine.size() - 3];
    const float dx = wrist.x - back.x, dy = wrist.y - back.y, len = std::hypot(dx, dy);
    addPolygon(cr, ribbon({{wrist.x - dx / len * cuffLength, wrist.y - dy / len * cuffLength}, wrist}, wristWidth + 0.4f,
                          wristWidth + 0.4f));
    fillOutlined(cr, white, ink, outline);
}

void drawHand(cairo_t* cr, Pt c)
{
    ellipsePath(cr, c, handRx, handRy);
    fillOutlined(cr, skin, ink, outline);
}

void drawNeck(cairo_t* cr, const Pose& p)
{
    addPolygon(cr, rect(p.head.x - neckHalfWidth, neckTop, p.head.x + neckHalfWidth, neckBottom));
    fillOutlined(cr, skin, ink, outline);
}

// Small dark tails on white fur.
void ermineTails(cairo_t* cr, const Poly& spots)
{
    for (const Pt& q : spots) {
        addPolygon(cr, {{q.x, q.y - 0.9f}, {q.x + 0.6f, q.y + 0.6f}, {q.x - 0.6f, q.y + 0.6f}});
    }
    setColour(cr, black);
    cairo_fill(cr);
}

void drawCollar(cairo_t* cr, const Figure& f, const Pose& p)
{
    const Pt n{p.head.x, collarDrop};
    switch (f.dress.collar) {
    case Collar::Ermine:
        addSmooth(cr, symmetric({{0.0f, 35.5f}, {5.0f, 31.0f}, {11.0f, 33.0f}, {17.5f, 36.8f}, {16.5f, 40.5f},
                                 {10.0f, 37.5f}, {4.5f, 37.0f}, {0.0f, 40.0f}},
                                n));
        fillOutlined(cr, white, ink, outline);
        ermineTails(cr, symmetric({{0.0f, 37.3f}, {5.0f, 34.0f}, {9.5f, 35.0f}, {14.0f, 37.5f}, {0.0f, 37.3f}}, n));
        break;
    case Collar::Ruff:
        ellipsePath(cr, {p.head.x, collarDrop + 32.8f}, 7.6f, 2.6f);
        fillOutlined(cr, white, ink, outline);
        for (float dx = -6.0f; dx <= 6.0f; dx += 2.0f) {
            line(cr, {p.head.x + dx * 0.8f, collarDrop + 31.6f}, {p.head.x + dx, collarDrop + 34.4f}, ink, fineLine);
        }
        break;
    case Collar::Chain:
        for (float t = -1.0f; t <= 1.01f; t += 0.2f) {
            circlePath(cr, {p.head.x + t * 7.5f, collarDrop + 33.0f + (1.0f - t * t) * 5.5f}, 0.75f);
        }
        fillGold(cr, collarDrop + 32.0f, collarDrop + 40.0f);
        circlePath(cr, {p.head.x, collarDrop + 40.2f}, 1.4f);
        fillOutlined(cr, red, ink, outline);
        break;
    case Collar::Plain:
        addPolygon(cr, symmetric({{0.0f, 35.5f}, {2.4f, 31.0f}, {6.0f, 32.0f}, {4.0f, 35.0f}, {0.0f, 35.5f}}, n));
        fillOutlined(cr, white, ink, outline);
        break;
    }
}

// ---- The head ----

void drawHairCap(cairo_t* cr, const Figure& f, const Pose& p)
{
    switch (f.hair) {
    case Hair::Short:
        addSmooth(cr, symmetric({{0.0f, -8.2f}, {5.6f, -6.8f}, {6.5f, -2.0f}, {6.3f, 2.4f}, {0.0f, 2.4f}}, p.head));
        break;
    case Hair::Curled:
    case Hair::Long:
    case Hair::Braided:
        addSmooth(cr, symmetric({{0.0f, -8.2f}, {5.8f, -6.8f}, {6.9f, -1.0f}, {6.9f, 4.5f}, {5.5f, 6.5f}, {0.0f, 6.5f}},
                                p.head));
        break;
    }
    fillOutlined(cr, f.hairColour, ink, outline);
    if (f.hair == Hair::Curled) {
        for (float s : {-1.0f, 1.0f}) {
            for (float dy : {0.0f, 2.6f, 5.2f}) {
                circlePath(cr, {p.head.x + s * 6.6f, p.head.y + dy}, 1.35f);
            }
        }
        fillOutlined(cr, f.hairColour, ink, fineLine);
    }
    if (f.hair == Hair::Braided) {
        for (float s : {-1.0f, 1.0f}) {
            for (float dy = 2.0f; dy < 14.0f; dy += 2.2f) {
                ellipsePath(cr, {p.head.x + s * 7.0f, p.head.y + dy}, 1.2f, 1.3f);
            }
        }
        fillOutlined(cr, f.hairColour, ink, fineLine);
    }
}

// A closed mouth; a queen's lips are fuller and painted.
void drawMouth(cairo_t* cr, float x, float y, bool painted)
{
    const float halfWidth = painted ? 1.4f : 1.2f, upper = painted ? 0.45f : 0.3f, lower = painted ? 0.8f : 0.5f;
    cairo_move_to(cr, x - halfWidth, y);
    cairo_curve_to(cr, x - halfWidth * 0.5f, y - upper, x - 0.3f, y - upper, x, y - upper * 0.5f);
    cairo_curve_to(cr, x + 0.3f, y - upper, x + halfWidth * 0.5f, y - upper, x + halfWidth, y);
    cairo_curve_to(cr, x + halfWidth * 0.5f, y + lower, x - halfWidth * 0.5f, y + lower, x - halfWidth, y);
    cairo_close_path(cr);
    setColour(cr, lips);
    cairo_fill(cr);
}

// The face and its features, turned a little as the pose asks.
void drawFace(cairo_t* cr, const Figure& f, const Pose& p)
{
    const Pt h = p.head;
    addSmooth(cr, symmetric(faceHalf, h));
    fillOutlined(cr, skin, ink, outline);
    const float fx = h.x + p.turn * turnShift;
    for (float s : {-1.0f, 1.0f}) {
        ellipsePath(cr, {fx + s * eyeDx + 0.6f * p.turn, h.y + 1.6f}, 1.1f, 0.6f);  // cheeks
        setColour(cr, cheek);
        cairo_fill(cr);
        ellipsePath(cr, {fx + s * eyeDx, h.y + eyeDy}, 1.15f, 0.55f);
        setColour(cr, white);
        cairo_fill(cr);
        circlePath(cr, {fx + s * eyeDx, h.y + eyeDy}, 0.55f);
        setColour(cr, ink);
        cairo_fill(cr);
        cairo_move_to(cr, fx + s * eyeDx - 1.3f, h.y + browDy + 0.3f);
        cairo_curve_to(cr, fx + s * eyeDx - 0.5f, h.y + browDy - 0.4f, fx + s * eyeDx + 0.5f, h.y + browDy - 0.4f,
                       fx + s * eyeDx + 1.3f, h.y + browDy + 0.2f);
        strokePath(cr, ink, fineLine);
    }
    cairo_move_to(cr, fx + 0.2f * p.turn, h.y - 0.5f);
    cairo_line_to(cr, fx + 0.7f * p.turn + 0.4f, h.y + 2.4f);
    cairo_line_to(cr, fx - 0.6f, h.y + 2.6f);
    strokePath(cr, skinShade, fineLine);
    drawMouth(cr, fx, h.y + mouthDy, f.court == Court::Queen);
}

void drawBeard(cairo_t* cr, const Figure& f, const Pose& p)
{
    const Pt h = p.head;
    const float fx = h.x + p.turn * turnShift;
    if (f.beard == Beard::Full || f.beard == Beard::Forked) {
        Poly half = f.beard == Beard::Full
                        ? Poly{{0.0f, 5.6f}, {2.2f, 5.2f}, {4.2f, 2.0f}, {5.3f, 0.6f}, {5.0f, 5.5f}, {3.0f, 9.5f}, {0.0f, 11.0f}}
                        : Poly{{0.0f, 5.6f}, {2.2f, 5.2f}, {4.2f, 2.0f}, {5.3f, 0.6f}, {5.0f, 6.0f}, {2.6f, 11.5f},
                               {0.0f, 9.5f}};
        addSmooth(cr, symmetric(half, h));
        fillOutlined(cr, f.hairColour, ink, outline);
        cairo_move_to(cr, fx - 1.3f, h.y + mouthDy + 0.3f);
        cairo_line_to(cr, fx + 1.3f, h.y + mouthDy + 0.3f);
        strokePath(cr, lips, 0.7f);
    }
    if (f.beard != Beard::None) {
        for (float s : {-1.0f, 1.0f}) {
            cairo_move_to(cr, fx + s * 0.2f, h.y + 3.0f);
            cairo_curve_to(cr, fx + s * 1.5f, h.y + 2.6f, fx + s * 2.8f, h.y + 3.2f, fx + s * 3.4f, h.y + 4.6f);
        }
        strokePath(cr, ink, 1.3f);
        for (float s : {-1.0f, 1.0f}) {
            cairo_move_to(cr, fx + s * 0.2f, h.y + 3.0f);
            cairo_curve_to(cr, fx + s * 1.5f, h.y + 2.6f, fx + s * 2.8f, h.y + 3.2f, fx + s * 3.4f, h.y + 4.6f);
        }
        strokePath(cr, f.hairColour, 0.6f);
    }
}

// ---- Headwear ----

// The band every crown, coronet and cap sits on, with jewels.
void drawBand(cairo_t* cr, const Pose& p, float halfWidth, float top, float bottom, Rgba jewel)
{
    addPolygon(cr, rect(p.head.x - halfWidth, top, p.head.x + halfWidth, bottom));
    fillGold(cr, top, bottom);
    for (float dx : {-halfWidth * 0.55f, 0.0f, halfWidth * 0.55f}) {
        ellipsePath(cr, {p.head.x + dx, (top + bottom) / 2}, 0.8f, 0.75f);
    }
    setColour(cr, jewel);
    cairo_fill(cr);
}

void drawVelvetDome(cairo_t* cr, const Figure& f, const Pose& p, float rx, float ry, float baseY)
{
    ellipsePath(cr, {p.head.x, baseY}, rx, ry);
    fillOutlined(cr, f.velvet, ink, outline);
}

void drawSpikedCrown(cairo_t* cr, const Figure& f, const Pose& p)
{
    const Pt h = p.head;
    drawVelvetDome(cr, f, p, 5.4f, 4.8f, h.y - 9.0f);
    const Poly half{{0.0f, -16.0f}, {1.7f, -10.6f}, {3.3f, -14.4f}, {4.9f, -10.6f}, {6.6f, -13.0f}, {6.4f, -6.0f},
                    {0.0f, -6.0f}};
    addPolygon(cr, symmetric(half, h));
    fillGold(cr, h.y - 16.0f, h.y - 6.0f);
    for (const Pt& tip : symmetric({{0.0f, -16.0f}, {3.3f, -14.4f}, {6.6f, -13.0f}, {0.0f, -16.0f}}, h)) {
        circlePath(cr, tip, 0.85f);
    }
    fillGold(cr, h.y - 17.0f, h.y - 12.0f);
    drawBand(cr, p, 6.6f, h.y - 8.8f, h.y - 5.6f, red);
}

void drawFleuron(cairo_t* cr, Pt base, float size)
{
    addFleuron(cr, base, size);
    fillGold(cr, base.y - size, base.y);
}

void drawFleuronCrown(cairo_t* cr, const Figure& f, const Pose& p)
{
    const Pt h = p.head;
    drawVelvetDome(cr, f, p, 5.6f, 4.6f, h.y - 8.8f);
    for (float dx : {-4.6f, 4.6f}) {
        drawFleuron(cr, {h.x + dx, h.y - 8.4f}, 5.0f);
    }
    drawFleuron(cr, {h.x, h.y - 8.4f}, 7.0f);
    drawBand(cr, p, 6.6f, h.y - 8.8f, h.y - 5.6f, blue);
}

void drawArchedCrown(cairo_t* cr, const Figure& f, const Pose& p)
{
    const Pt h = p.head;
    drawVelvetDome(cr, f, p, 6.0f, 5.8f, h.y - 8.6f);
    for (float s : {-1.0f, 1.0f}) {
        cairo_move_to(cr, h.x + s * 6.0f, h.y - 8.6f);
        cairo_curve_to(cr, h.x + s * 6.0f, h.y - 13.0f, h.x + s * 2.0f, h.y - 14.4f, h.x, h.y - 14.4f);
    }
    cairo_move_to(cr, h.x, h.y - 8.6f);
    cairo_line_to(cr, h.x, h.y - 14.4f);
    strokePath(cr, ink, 1.2f + 2 * outline);
    for (float s : {-1.0f, 1.0f}) {
        cairo_move_to(cr, h.x + s * 6.0f, h.y - 8.6f);
        cairo_curve_to(cr, h.x + s * 6.0f, h.y - 13.0f, h.x + s * 2.0f, h.y - 14.4f, h.x, h.y - 14.4f);
    }
    cairo_move_to(cr, h.x, h.y - 8.6f);
    cairo_line_to(cr, h.x, h.y - 14.4f);
    strokePath(cr, gold, 1.2f);
    circlePath(cr, {h.x, h.y - 15.4f}, 1.1f);
    fillGold(cr, h.y - 16.5f, h.y - 14.3f);
    drawBand(cr, p, 6.6f, h.y - 8.8f, h.y - 5.6f, blue);
}

void drawPearlCoronet(cairo_t* cr, const Figure& f, const Pose& p)
{
    const Pt h = p.head;
    const Poly pearls = symmetric({{0.0f, -13.2f}, {3.0f, -12.4f}, {5.6f, -10.8f}, {0.0f, -13.2f}}, h);
    for (const Pt& q : pearls) {
        addPolygon(cr, {{q.x - 1.0f, h.y - 8.0f}, {q.x + 1.0f, h.y - 8.0f}, q});
    }
    fillGold(cr, h.y - 13.0f, h.y - 8.0f);
    for (const Pt& q : pearls) {
        circlePath(cr, q, 0.9f);
    }
    fillOutlined(cr, white, ink, fineLine);
    drawBand(cr, p, 6.0f, h.y - 8.4f, h.y - 5.8f, f.velvet);
}

void drawFlowerCoronet(cairo_t* cr, const Figure& f, const Pose& p)
{
    const Pt h = p.head;
    for (const Pt& q : symmetric({{0.0f, -10.8f}, {3.6f, -10.3f}, {0.0f, -10.8f}}, h)) {
        for (int k = 0; k < 5; ++k) {
            const float a = 2 * pi * fl(k) / 5.0f;
            circlePath(cr, {q.x + 1.2f * std::sin(a), q.y - 1.2f * std::cos(a)}, 0.95f);
        }
        fillOutlined(cr, f.velvet, ink, fineLine);
        circlePath(cr, q, 0.7f);
        fillOutlined(cr, goldLight, ink, fineLine * 0.7f);
    }
    drawBand(cr, p, 6.0f, h.y - 8.4f, h.y - 5.8f, red);
}

// A feather curving up from `root` towards `tip`.
void drawFeather(cairo_t* cr, Pt root, Pt tip, float bend, Rgba colour)
{
    const Pt mid{(root.x + tip.x) / 2 + bend, (root.y + tip.y) / 2};
    addSmooth(cr, {root, {mid.x + 2.0f, mid.y + 1.0f}, tip, {mid.x - 1.6f, mid.y - 1.0f}});
    fillOutlined(cr, colour, ink, outline);
    addSmooth(cr, {root, mid, tip}, false);
    strokePath(cr, ink, fineLine);
}

void drawBeret(cairo_t* cr, const Figure& f, const Pose& p)
{
    const Pt h = p.head;
    const float s = -p.side;  // the beret leans away from the attribute, its feather too
    cairo_save(cr);
    cairo_translate(cr, h.x + s * 1.0f, h.y - 9.6f);
    cairo_rotate(cr, s * 0.12);
    cairo_scale(cr, 8.4, 3.6);
    cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
    cairo_restore(cr);
    fillOutlined(cr, f.velvet, ink, outline);
    drawBand(cr, p, 6.0f, h.y - 8.0f, h.y - 5.8f, f.dress.front);
    drawFeather(cr, {h.x + s * 4.0f, h.y - 11.0f}, {h.x + s * 10.5f, h.y - 16.2f}, -s * 1.2f, f.dress.front);
}

void drawCap(cairo_t* cr, const Figure& f, const Pose& p)
{
    const Pt h = p.head;
    drawVelvetDome(cr, f, p, 6.2f, 6.0f, h.y - 8.0f);
    addSmooth(cr, {{h.x - 7.4f, h.y - 9.4f}, {h.x, h.y - 8.6f}, {h.x + 7.4f, h.y - 9.4f}, {h.x + 7.0f, h.y - 5.6f},
                   {h.x, h.y - 5.2f}, {h.x - 7.0f, h.y - 5.6f}});
    fillPatterned(cr, gold, Pattern::Lattice, goldDark);
    drawFeather(cr, {h.x - p.side * 3.5f, h.y - 11.0f}, {h.x - p.side * 9.5f, h.y - 16.0f}, p.side * 1.2f,
                f.dress.front);
}

void drawTallHat(cairo_t* cr, const Figure& f, const Pose& p)
{
    const Pt h = p.head;
    addSmooth(cr, {{h.x - 5.8f, h.y - 6.5f}, {h.x - 5.2f, h.y - 12.0f}, {h.x - 3.4f, h.y - 16.2f}, {h.x + 3.4f, h.y - 16.2f},
                   {h.x + 5.2f, h.y - 12.0f}, {h.x + 5.8f, h.y - 6.5f}});
    fillOutlined(cr, f.velvet, ink, outline);
    ellipsePath(cr, {h.x, h.y - 6.4f}, 8.4f, 1.5f);
    fillOutlined(cr, f.velvet, ink, outline);
    addPolygon(cr, rect(h.x - 5.6f, h.y - 10.2f, h.x + 5.6f, h.y - 8.2f));
    fillGold(cr, h.y - 10.2f, h.y - 8.2f);
}

void drawHeadwear(cairo_t* cr, const Figure& f, const Pose& p)
{
    switch (f.headwear) {
    case Headwear::SpikedCrown: drawSpikedCrown(cr, f, p); break;
    case Headwear::FleuronCrown: drawFleuronCrown(cr, f, p); break;
    case Headwear::ArchedCrown: drawArchedCrown(cr, f, p); break;
    case Headwear::PearlCoronet: drawPearlCoronet(cr, f, p); break;
    case Headwear::FlowerCoronet: drawFlowerCoronet(cr, f, p); break;
    case Headwear::Beret: drawBeret(cr, f, p); break;
    case Headwear::Cap: drawCap(cr, f, p); break;
    case Headwear::TallHat: drawTallHat(cr, f, p); break;
    }
}

// ---- Attributes ----

// A point up the line from the hand through `towards`, `t` of the way.
Pt along(Pt a, Pt b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

void drawSceptre(cairo_t* cr, const Pose& p, bool royal)
{
    const Pt foot{p.hand.x - p.side * 0.5f, p.hand.y + 6.0f};
    const Pt top{p.hand.x + p.side * 3.0f, royal ? 15.0f : 17.0f};
    rod(cr, foot, top, gold, royal ? 1.3f : 1.0f);
    circlePath(cr, along(foot, top, 0.55f), 0.9f);
    fillGold(cr, 20.0f, 40.0f);
    if (royal) {
        drawFleuron(cr, {top.x, top.y + 0.5f}, 6.0f);
    } else {
        circlePath(cr, {top.x, top.y - 1.2f}, 1.5f);
        fillOutlined(cr, red, ink, outline);
        drawFleuron(cr, {top.x, top.y - 2.4f}, 3.2f);
    }
}

// A sword held across the chest, its point by the far shoulder.
void drawSword(cairo_t* cr, const Pose& p)
{
    const Pt tip{axisX - p.side * 15.5f, 33.5f};
    const float dx = tip.x - p.hand.x, dy = tip.y - p.hand.y, len = std::hypot(dx, dy);
    const Pt along{dx / len, dy / len}, across{-dy / len, dx / len};
    constexpr float halfWidth = 1.1f, pointLength = 2.6f, guardReach = 3.0f;
    const Pt guard{p.hand.x + along.x * 2.0f, p.hand.y + along.y * 2.0f};
    const Pt shoulder{tip.x - along.x * pointLength, tip.y - along.y * pointLength};
    addPolygon(cr, {{guard.x + across.x * halfWidth, guard.y + across.y * halfWidth},
                    {shoulder.x + across.x * halfWidth, shoulder.y + across.y * halfWidth},
                    tip,
                    {shoulder.x - across.x * halfWidth, shoulder.y - across.y * halfWidth},
                    {guard.x - across.x * halfWidth, guard.y - across.y * halfWidth}});
    fillOutlined(cr, steel, ink, outline);
    line(cr, guard, shoulder, rgb(150, 160, 178), fineLine);  // the fuller down the blade
    const Pt pommel{p.hand.x - along.x * 2.4f, p.hand.y - along.y * 2.4f};
    rod(cr, pommel, guard, brown, 1.1f);
    rod(cr, {guard.x - across.x * guardReach, guard.y - across.y * guardReach},
        {guard.x + across.x * guardReach, guard.y + across.y * guardReach}, gold, 1.1f);
    circlePath(cr, pommel, 1.0f);
    fillGold(cr, pommel.y - 1.0f, pommel.y + 1.0f);
}

void drawOrb(cairo_t* cr, const Pose& p)
{
    const Pt c{p.hand.x + p.side * 0.5f, p.hand.y - 5.0f};
    constexpr float r = 4.0f;
    rod(cr, {c.x, c.y - r - 2.8f}, {c.x, c.y - r}, gold, 0.8f);
    rod(cr, {c.x - 1.3f, c.y - r - 1.7f}, {c.x + 1.3f, c.y - r - 1.7f}, gold, 0.8f);
    circlePath(cr, c, r);
    fillGold(cr, c.y - r, c.y + r);
    line(cr, {c.x - r, c.y}, {c.x + r, c.y}, goldDark, 0.6f);
    line(cr, {c.x, c.y - r}, {c.x, c.y + r}, goldDark, 0.6f);
    circlePath(cr, {c.x, c.y}, 0.8f);
    fillOutlined(cr, red, ink, fineLine);
}

void drawAxe(cairo_t* cr, const Pose& p)
{
    const float s = p.side;
    const Pt foot{p.hand.x, p.hand.y + 7.0f};
    const Pt top{p.hand.x + s * 2.5f, 12.0f};
    rod(cr, foot, top, brown, 1.2f);
    const Pt head = along(top, foot, 0.12f);
    addSmooth(cr, {{head.x + s * 0.5f, head.y - 3.2f}, {head.x + s * 5.5f, head.y - 5.2f}, {head.x + s * 4.4f, head.y},
                   {head.x + s * 5.5f, head.y + 5.0f}, {head.x + s * 0.5f, head.y + 3.0f}});
    fillOutlined(cr, steel, ink, outline);
    addPolygon(cr, {{top.x - 0.8f, top.y + 0.5f}, {top.x, top.y - 3.0f}, {top.x + 0.8f, top.y + 0.5f}});
    fillOutlined(cr, steel, ink, fineLine);
}

void drawRose(cairo_t* cr, const Pose& p)
{
    const float s = p.side;
    const Pt bloom{p.hand.x + s * 4.0f, 35.5f};
    cairo_move_to(cr, p.hand.x, p.hand.y + 1.0f);
    cairo_curve_to(cr, p.hand.x + s * 1.0f, 44.0f, bloom.x, 41.0f, bloom.x, bloom.y);
    strokePath(cr, goldDark, 0.9f);
    addSmooth(cr, {{p.hand.x + s * 1.6f, 42.5f}, {p.hand.x + s * 4.6f, 40.6f}, {p.hand.x + s * 7.0f, 42.6f},
                   {p.hand.x + s * 3.6f, 43.6f}});
    fillOutlined(cr, gold, ink, fineLine);
    constexpr int petals = 5;
    constexpr float reach = 1.9f, petal = 1.9f;
    for (int k = 0; k < petals; ++k) {
        const float a = 2 * pi * fl(k) / fl(petals);
        circlePath(cr, {bloom.x + reach * std::sin(a), bloom.y - reach * std::cos(a)}, petal);
    }
    fillOutlined(cr, red, ink, outline);
    circlePath(cr, bloom, 1.5f);
    fillOutlined(cr, darkRed, ink, fineLine);
    circlePath(cr, bloom, 0.6f);
    setColour(cr, goldLight);
    cairo_fill(cr);
}

// A sprig of three daisies on stems branching from the hand.
void drawDaisies(cairo_t* cr, const Pose& p)
{
    const float s = p.side;
    const Pt heads[] = {{p.hand.x + s * 4.5f, 17.5f}, {p.hand.x + s * 0.5f, 24.5f}, {p.hand.x + s * 6.5f, 28.0f}};
    constexpr int petals = 8;
    constexpr float petalReach = 1.5f, petalRx = 1.1f, petalRy = 0.6f, heart = 0.9f;
    for (const Pt& h : heads) {
        cairo_move_to(cr, p.hand.x, p.hand.y);
        cairo_curve_to(cr, p.hand.x + s * 1.5f, p.hand.y - 8.0f, h.x, h.y + 6.0f, h.x, h.y);
    }
    strokePath(cr, goldDark, 0.8f);
    for (const Pt& h : heads) {
        for (int k = 0; k < petals; ++k) {
            const float a = 2 * pi * fl(k) / fl(petals);
            cairo_save(cr);
            cairo_translate(cr, h.x + petalReach * std::cos(a), h.y + petalReach * std::sin(a));
            cairo_rotate(cr, a);
            cairo_scale(cr, petalRx, petalRy);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
            cairo_restore(cr);
        }
        fillOutlined(cr, white, ink, fineLine);
        circlePath(cr, h, heart);
        fillOutlined(cr, gold, ink, fineLine);
    }
}

void drawFan(cairo_t* cr, const Pose& p)
{
    const Pt c{p.hand.x, p.hand.y + 0.5f};
    constexpr float r = 7.0f;
    constexpr int ribs = 7;
    const float from = -pi * 0.92f, to = -pi * 0.08f;
    for (int k = 0; k < ribs; ++k) {
        const float a0 = from + (to - from) * fl(k) / ribs, a1 = from + (to - from) * fl(k + 1) / ribs;
        cairo_move_to(cr, c.x, c.y);
        cairo_arc(cr, c.x, c.y, r, a0, a1);
        cairo_close_path(cr);
        fillOutlined(cr, k % 2 ? gold : red, ink, fineLine);
    }
    cairo_arc(cr, c.x, c.y, r, from, to);
    strokePath(cr, ink, outline);
}

void drawHalberd(cairo_t* cr, const Pose& p)
{
    const float s = p.side;
    const Pt foot{p.hand.x, p.hand.y + 10.0f};
    const Pt top{p.hand.x + s * 3.0f, 9.0f};
    rod(cr, foot, top, brown, 1.1f);
    const Pt head = along(top, foot, 0.1f);
    addPolygon(cr, {{top.x - 0.9f, head.y}, {top.x, top.y - 0.5f}, {top.x + 0.9f, head.y}});
    fillOutlined(cr, steel, ink, fineLine);
    addSmooth(cr, {{head.x, head.y - 1.6f}, {head.x + s * 4.0f, head.y - 2.8f}, {head.x + s * 3.6f, head.y + 1.0f},
                   {head.x + s * 4.2f, head.y + 4.6f}, {head.x, head.y + 2.6f}});
    fillOutlined(cr, steel, ink, outline);
    addPolygon(cr, {{head.x, head.y - 0.6f}, {head.x - s * 3.0f, head.y - 2.0f}, {head.x, head.y + 1.4f}});
    fillOutlined(cr, steel, ink, fineLine);
}

void drawLeaf(cairo_t* cr, const Pose& p)
{
    const float s = p.side;
    const Pt tip{p.hand.x + s * 4.5f, 17.0f};
    const Pt base{p.hand.x + s * 0.6f, p.hand.y - 2.0f};
    const Pt mid = along(base, tip, 0.5f);
    addSmooth(cr, {base, {mid.x + 3.8f, mid.y + 1.0f}, tip, {mid.x - 3.8f, mid.y - 1.0f}});
    fillOutlined(cr, gold, ink, outline);
    line(cr, base, tip, goldDark, 0.6f);
    for (float t : {0.3f, 0.5f, 0.7f}) {
        const Pt q = along(base, tip, t);
        line(cr, q, {q.x - 2.2f, q.y - 2.0f}, goldDark, fineLine);
        line(cr, q, {q.x + 2.2f, q.y - 2.0f}, goldDark, fineLine);
    }
    line(cr, {p.hand.x, p.hand.y + 2.0f}, base, goldDark, 0.8f);
}

void drawTorch(cairo_t* cr, const Pose& p)
{
    const float s = p.side;
    const Pt foot{p.hand.x, p.hand.y + 4.5f};
    const Pt top{p.hand.x + s * 2.0f, 29.0f};
    rod(cr, foot, top, brown, 1.4f);
    addPolygon(cr, {{top.x - 1.9f, top.y - 0.6f}, {top.x + 1.9f, top.y - 0.6f}, {top.x + 1.1f, top.y + 2.2f},
                    {top.x - 1.1f, top.y + 2.2f}});
    fillGold(cr, top.y - 0.6f, top.y + 2.2f);
    addSmooth(cr, {{top.x - 2.4f, top.y - 1.0f}, {top.x - 2.6f, top.y - 5.0f}, {top.x + s * 0.6f, top.y - 11.0f},
                   {top.x + 1.2f, top.y - 6.4f}, {top.x + 2.4f, top.y - 1.0f}});
    fillOutlined(cr, red, ink, outline);
    addSmooth(cr, {{top.x - 1.1f, top.y - 1.2f}, {top.x - 1.0f, top.y - 4.0f}, {top.x + s * 0.3f, top.y - 7.4f},
                   {top.x + 0.8f, top.y - 4.0f}, {top.x + 1.1f, top.y - 1.2f}});
    setColour(cr, goldLight);
    cairo_fill(cr);
}

void drawLance(cairo_t* cr, const Figure& f, const Pose& p)
{
    const float s = p.side;
    const Pt foot{p.hand.x, p.hand.y + 10.0f};
    const Pt top{p.hand.x + s * 3.0f, 9.5f};
    rod(cr, foot, top, brown, 1.0f);
    const Pt flagRoot = along(top, foot, 0.06f);
    addPolygon(cr, {{flagRoot.x, flagRoot.y}, {flagRoot.x + s * 8.0f, flagRoot.y + 1.0f},
                    {flagRoot.x + s * 6.0f, flagRoot.y + 2.6f}, {flagRoot.x + s * 8.0f, flagRoot.y + 4.2f},
                    {flagRoot.x, flagRoot.y + 5.0f}});
    fillOutlined(cr, f.dress.front, ink, outline);
    addSmooth(cr, {{top.x, top.y - 3.4f}, {top.x + 1.0f, top.y - 0.6f}, {top.x, top.y + 0.6f}, {top.x - 1.0f, top.y - 0.6f}});
    fillOutlined(cr, steel, ink, fineLine);
}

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

// ---- The card ----

// The suit's sign in the upper corner of the frame away from the attribute.
void drawPip(cairo_t* cr, const Figure& f, const Pose& p)
{
    constexpr float pipDx = 15.0f, pipY = 12.5f, pipHeight = 6.5f;
    fillShape(cr, place(suitShape(f.suit), axisX - p.side * pipDx, pipY, pipHeight), suitColour(f.suit));
}

void clipToFrame(cairo_t* cr)
{
    cairo_rectangle(cr, insideLeft, insideTop, insideRight - insideLeft, fl(halfHeight) - insideTop);
    cairo_clip(cr);
}

void drawFigure(cairo_t* cr, const Figure& f)
{
    const Pose p = poseOf(f);
    setColour(cr, background);
    cairo_paint(cr);
    inHeadUnits(cr, p, [&](const Pose& head) {
        drawVeil(cr, f, head);
        drawLongHair(cr, f, head);
    });
    drawRobe(cr, f, p);
    drawSleeve(cr, f, p);
    drawNeck(cr, p);
    drawCollar(cr, f, p);
    inHeadUnits(cr, p, [&](const Pose& head) {
        drawHairCap(cr, f, head);
        drawFace(cr, f, head);
        drawBeard(cr, f, head);
        drawHeadwear(cr, f, head);
    });
    drawAttribute(cr, f, p);
    drawHand(cr, p.hand);
    drawPip(cr, f, p);
}

// The frame's sides and top in the upper half, and the band where the halves meet.
void drawFrame(cairo_t* cr, const Figure& f)
{
    const float half = frameLineWidth / 2;
    cairo_move_to(cr, frameLeft + half, fl(halfHeight));
    cairo_line_to(cr, frameLeft + half, frameTop + half);
    cairo_line_to(cr, frameRight - half, frameTop + half);
    cairo_line_to(cr, frameRight - half, fl(halfHeight));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    strokePath(cr, suitColour(f.suit), frameLineWidth);
    cairo_rectangle(cr, insideLeft, fl(halfHeight) - dividerWidth, insideRight - insideLeft, dividerWidth);
    setColour(cr, gold);
    cairo_fill(cr);
}

Image courtHalf(const Figure& f)
{
    Canvas canvas(faceWidth, halfHeight);
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    clipToFrame(cr);
    drawFigure(cr, f);
    cairo_restore(cr);
    drawFrame(cr, f);
    return canvas.resolve();
}

}  // namespace

Image paintCourtFigure(Court court, Suit suit)
{
    const Image half = courtHalf(figureFor(court, suit));
    Image out = blank(faceWidth, faceHeight);
    over(out, half, 0, 0);
    over(out, rotated180(half), 0, halfHeight);
    return out;
}

}  // namespace gen
