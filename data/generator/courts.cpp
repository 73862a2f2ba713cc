// The twelve court figures. Each is painted for the upper half of the card, head and
// shoulders in a frame, from a row of the figure table (headwear, hair, beard, dress,
// attribute, pose); the lower half is the same art turned, as on a double-headed card.

#include <cmath>
#include <vector>

#include "court_parts.h"

namespace gen {

using namespace court;

namespace {

using atlas::faceHeight;
using atlas::faceWidth;

constexpr int halfHeight = faceHeight / 2;
constexpr float robeBottom = fl(halfHeight) + 2.0f;  // cloth runs on past the middle, where the frame cuts it

// Every court: no two of one rank share their attribute, headwear or the colours of their robes.
// Dress: mantle, its motif and the motif's colour; tunic; sleeve; front band, its pattern and
// the pattern's colour; collar.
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
constexpr float dividerWidth = 1.0f;  // each half's share of the gold band where the two meet

// The suit's sign in the frame's upper corner away from the attribute.
constexpr float pipDx = 15.0f, pipY = 12.5f, pipHeight = 6.5f;

// ---- Where the figure stands ----
// The head and all it wears are drawn about the head's centre, in head units: sheet units
// made larger by headScale.
constexpr Pt headCentre{axisX, 26.5f};
constexpr float headScale = 1.15f;
constexpr float handDx = 8.5f, handY = 49.0f;  // the hand holding the attribute, out from the axis

// ---- Cloth ----
// The front band's patterns, run across the whole half (the band clips them).
constexpr float latticePitch = 3.2f, latticeLine = 0.55f;
constexpr float stripePitch = 2.4f, stripeWidth = 1.0f;
constexpr float dotPitchX = 2.6f, dotPitchY = 2.4f, dotRadius = 0.65f;
constexpr float crossPitch = 4.0f, crossArm = 1.4f, crossBar = 0.4f;
constexpr float chevronPitchX = 4.0f, chevronPitchY = 3.0f, chevronRise = 1.2f, chevronLine = 0.7f;
constexpr float patternTop = 30.0f;  // rows of motifs start here, above the band's top
constexpr int patternRows = 30, patternColumns = 12;  // either side of the axis: enough to cover the band
// The mantle's motifs, in a staggered grid.
constexpr float motifPitch = 4.2f, motifTop = 38.0f;
constexpr int motifRows = 8, motifColumns = 6;
constexpr float spotRadius = 0.6f;
constexpr float floretReach = 0.8f, floretPetal = 0.45f;
constexpr float trellisLine = 0.4f;

// ---- The body ----
// The line of the shoulders, right half from the neck out past the frame's side; the mantle
// hangs from it.
const Poly shoulderHalf{{0.0f, 34.0f}, {5.0f, 34.3f}, {10.0f, 35.8f}, {15.0f, 38.2f}, {20.0f, 40.8f}, {25.0f, 42.5f}};
constexpr float robeReach = 25.0f;  // from the figure's axis, past the frame
// The tunic between the mantle's gold-edged sides, right half from the collar down.
const Poly tunicHalf{{0.0f, 37.0f}, {7.0f, 38.0f}, {9.0f, 46.0f}, {10.0f, robeBottom}, {0.0f, robeBottom}};
constexpr float trimWidth = 1.0f;
constexpr float frontHalfWidth = 3.6f, frontTop = 37.0f;
constexpr float neckHalfWidth = 2.4f, neckTop = 30.0f, neckBottom = 36.0f;
// The sleeve runs from the shoulder, bent at the elbow, to a cuff at the wrist; out from the
// axis on the hand's side.
constexpr Pt sleeveShoulder{12.5f, 40.5f}, sleeveElbow{14.5f, 53.0f};
constexpr float wristBeforeHand = 1.6f;
constexpr int sleeveSteps = 8;
constexpr float shoulderWidth = 6.5f, wristWidth = 3.4f;
constexpr float cuffLength = 1.4f, cuffOverhang = 0.4f;
constexpr float handRx = 1.8f, handRy = 1.6f;

// ---- Collars ----
const Poly ermineHalf{{0.0f, 38.5f}, {5.0f, 34.0f}, {11.0f, 36.0f}, {17.5f, 39.8f}, {16.5f, 43.5f},
                      {10.0f, 40.5f}, {4.5f, 40.0f}, {0.0f, 43.0f}};
const Poly ermineSpotsHalf{{0.0f, 40.3f}, {5.0f, 37.0f}, {9.5f, 38.0f}, {14.0f, 40.5f}, {0.0f, 40.3f}};
constexpr float tailRise = 0.9f, tailDrop = 0.6f, tailHalfWidth = 0.6f;  // black tails on white fur
constexpr Pt ruffCentre{0.0f, 35.8f};
constexpr float ruffRx = 7.6f, ruffRy = 2.6f;
constexpr float pleatPitch = 2.0f, pleatReach = 6.0f, pleatTop = 34.6f, pleatBottom = 37.4f, pleatTaper = 0.8f;
constexpr float chainReach = 7.5f, chainTop = 36.0f, chainSag = 5.5f, chainStep = 0.2f, chainLink = 0.75f;
constexpr float pendantY = 43.2f, pendantRadius = 1.4f;
const Poly plainCollarHalf{{0.0f, 38.5f}, {2.4f, 34.0f}, {6.0f, 35.0f}, {4.0f, 38.0f}, {0.0f, 38.5f}};

// ---- The head, in head units about its centre ----
const Poly faceHalf{{0.0f, -7.0f}, {3.9f, -6.2f}, {5.2f, -3.0f}, {5.2f, 0.6f}, {4.5f, 3.6f}, {2.8f, 5.9f},
                    {0.0f, 7.0f}};
// Each eye lies on a pixel's centre at scale 1 (half a unit off the head's centre across,
// a unit above it), so that at the smallest size it is one dark pixel, not a grey smudge.
constexpr float eyeDx = 2.5f / headScale, eyeDy = -1.0f / headScale;
constexpr float eyeRx = 1.15f, eyeRy = 0.55f, irisRadius = 0.55f;
constexpr float browDy = -2.2f, browHalfWidth = 1.3f, browArch = 0.4f, browEndDrop = 0.25f;
// The nose: a line down from between the eyes and a short stroke back under its tip; turned
// faces show it further to the side at the tip than at the bridge.
constexpr Pt noseBridge{0.0f, -0.5f}, noseTip{0.4f, 2.4f}, nostril{-0.6f, 2.6f};
constexpr float bridgeTurn = 0.2f, tipTurn = 0.7f;
constexpr float cheekDy = 1.6f, cheekRx = 1.1f, cheekRy = 0.6f, cheekTurn = 0.6f;
constexpr Rgba cheek = rgb(236, 130, 120, 0.45f);
constexpr Rgba skinShade = rgb(214, 150, 120);  // the nose
constexpr Rgba lips = rgb(190, 30, 40);
constexpr float mouthDy = 4.3f;
// A turned face has its features a whole pixel to one side.
constexpr float turnShift = 1.0f / headScale;

struct Mouth {
    float halfWidth, upper, lower;  // how far the lips reach out, up and down from the middle
};
constexpr Mouth plainMouth{1.2f, 0.3f, 0.5f};
constexpr Mouth paintedMouth{1.4f, 0.45f, 0.8f};  // a queen's, fuller

// Hair: a cap round the face, short or down to the jaw; long hair falls behind the
// shoulders, curls and braids hang at the sides.
const Poly shortHairHalf{{0.0f, -8.2f}, {5.6f, -6.8f}, {6.5f, -2.0f}, {6.3f, 2.4f}, {0.0f, 2.4f}};
const Poly jawHairHalf{{0.0f, -8.2f}, {5.8f, -6.8f}, {6.9f, -1.0f}, {6.9f, 4.5f}, {5.5f, 6.5f}, {0.0f, 6.5f}};
const Poly longHairHalf{{0.0f, -8.0f}, {6.0f, -6.5f}, {7.2f, -1.0f}, {7.6f, 6.0f}, {8.6f, 11.5f}, {0.0f, 11.5f}};
const Poly veilHalf{{0.0f, -10.0f}, {6.6f, -7.6f}, {8.6f, -1.0f}, {10.0f, 8.0f}, {13.5f, 14.5f}, {0.0f, 15.0f}};
constexpr float curlDx = 6.6f, curlRadius = 1.35f;
constexpr float curlDys[] = {0.0f, 2.6f, 5.2f};
constexpr float braidDx = 7.0f, braidTop = 2.0f, braidBottom = 14.0f, braidPitch = 2.2f;
constexpr float braidRx = 1.2f, braidRy = 1.3f;

const Poly fullBeardHalf{{0.0f, 5.6f}, {2.2f, 5.2f}, {4.2f, 2.0f}, {5.3f, 0.6f}, {5.0f, 5.5f}, {3.0f, 9.5f}, {0.0f, 11.0f}};
const Poly forkedBeardHalf{{0.0f, 5.6f}, {2.2f, 5.2f}, {4.2f, 2.0f}, {5.3f, 0.6f}, {5.0f, 6.0f}, {2.6f, 11.5f},
                           {0.0f, 9.5f}};
// One wing of the moustache, out from under the nose, as a Bezier curve's four points.
const Poly moustacheWing{{0.2f, 3.0f}, {1.5f, 2.6f}, {2.8f, 3.2f}, {3.4f, 4.6f}};
// In a beard the mouth is a red line.
constexpr float beardMouthHalfWidth = 1.3f, beardMouthDrop = 0.3f, beardMouthWidth = 0.7f;
constexpr float moustacheWidth = 0.6f, moustacheEdge = 0.35f;  // a thinner edge than other parts': it is small

// ---- Shared drawing helpers ----

void drawPattern(cairo_t* cr, Pattern p, Rgba c)
{
    const float bottom = fl(halfHeight);
    setColour(cr, c);
    switch (p) {
    case Pattern::Lattice:
        for (float d = axisX - bottom; d < axisX + bottom; d += latticePitch) {
            cairo_move_to(cr, d, 0);
            cairo_line_to(cr, d + bottom, bottom);
            cairo_move_to(cr, d, 0);
            cairo_line_to(cr, d - bottom, bottom);
        }
        strokePath(cr, c, latticeLine);
        return;
    case Pattern::Stripes:
        for (float x = axisX - stripeWidth / 2 - stripePitch * fl(patternColumns);
             x < axisX + stripePitch * fl(patternColumns); x += stripePitch) {
            cairo_rectangle(cr, x, 0, stripeWidth, bottom);
        }
        break;
    case Pattern::Dots:
        for (int j = 0; j < patternRows; ++j) {
            for (int i = -patternColumns; i <= patternColumns; ++i) {
                addCircle(cr, {axisX + (fl(i) + (j % 2 ? 0.5f : 0.0f)) * dotPitchX, patternTop + fl(j) * dotPitchY},
                          dotRadius);
            }
        }
        break;
    case Pattern::Crosses:
        for (int j = 0; j < patternRows; ++j) {
            for (int i = -patternColumns; i <= patternColumns; ++i) {
                const Pt q{axisX + (fl(i) + (j % 2 ? 0.5f : 0.0f)) * crossPitch, patternTop + fl(j) * crossPitch};
                cairo_rectangle(cr, q.x - crossArm, q.y - crossBar, 2 * crossArm, 2 * crossBar);
                cairo_rectangle(cr, q.x - crossBar, q.y - crossArm, 2 * crossBar, 2 * crossArm);
            }
        }
        break;
    case Pattern::Chevrons:
        for (float y = patternTop; y < bottom; y += chevronPitchY) {
            for (int i = -patternColumns; i <= patternColumns; ++i) {
                const float x = axisX + fl(i) * chevronPitchX;
                cairo_move_to(cr, x, y + chevronRise);
                cairo_line_to(cr, x + chevronPitchX / 2, y);
                cairo_line_to(cr, x + chevronPitchX, y + chevronRise);
            }
        }
        strokePath(cr, c, chevronLine);
        return;
    }
    cairo_fill(cr);
}

// Runs `draw` clipped to the current path, which it keeps.
template <typename Draw>
void insidePath(cairo_t* cr, Draw draw)
{
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    draw();
    cairo_restore(cr);
}

// ---- Behind the figure, in head units ----

void drawVeil(cairo_t* cr, const Figure& f, const Pose& p)
{
    if (f.court == Court::Queen) {
        addSmooth(cr, symmetric(veilHalf, p.head));
        fillOutlined(cr, f.velvet, ink, outline);
    }
}

// Long hair falls behind the shoulders; braids hang in front of them (drawn with the head).
void drawLongHair(cairo_t* cr, const Figure& f, const Pose& p)
{
    if (f.hair == Hair::Long) {
        addSmooth(cr, symmetric(longHairHalf, p.head));
        fillOutlined(cr, f.hairColour, ink, outline);
    }
}

// ---- The body ----

void drawMotif(cairo_t* cr, Motif m, Rgba c)
{
    if (m == Motif::Plain) {
        return;
    }
    for (int j = 0; j < motifRows; ++j) {
        for (int i = -motifColumns; i <= motifColumns; ++i) {
            const Pt q{axisX + (fl(i) + (j % 2 ? 0.5f : 0.0f)) * motifPitch, motifTop + fl(j) * motifPitch};
            if (m == Motif::Spots) {
                addCircle(cr, q, spotRadius);
            } else if (m == Motif::Florets) {
                for (const Pt& d : {Pt{0.0f, -1.0f}, Pt{1.0f, 0.0f}, Pt{0.0f, 1.0f}, Pt{-1.0f, 0.0f}}) {
                    addCircle(cr, {q.x + d.x * floretReach, q.y + d.y * floretReach}, floretPetal);
                }
            } else {
                addPolygon(cr, {{q.x - motifPitch / 2, q.y}, {q.x, q.y - motifPitch / 2}, {q.x + motifPitch / 2, q.y},
                                {q.x, q.y + motifPitch / 2}});
            }
        }
    }
    if (m == Motif::Trellis) {
        strokePath(cr, c, trellisLine);
    } else {
        setColour(cr, c);
        cairo_fill(cr);
    }
}

void drawMantle(cairo_t* cr, const Dress& d, const Pose& p)
{
    addSmooth(cr, acrossAxis(shoulderHalf, {p.head.x, 0.0f}), false);
    cairo_line_to(cr, p.head.x + robeReach, robeBottom);
    cairo_line_to(cr, p.head.x - robeReach, robeBottom);
    cairo_close_path(cr);
    setColour(cr, d.mantle);
    cairo_fill_preserve(cr);
    insidePath(cr, [&] { drawMotif(cr, d.motif, d.motifColour); });
    strokePath(cr, ink, outline);
}

// The tunic, its outline drawn wide in gold and dark before it is filled: what shows is
// the mantle's gold edging.
void drawTunic(cairo_t* cr, const Dress& d, const Pose& p)
{
    addSmooth(cr, symmetric(tunicHalf, {p.head.x, 0.0f}));
    cairo_path_t* tunic = cairo_copy_path(cr);
    strokePath(cr, ink, trimWidth + 2 * outline);
    cairo_append_path(cr, tunic);
    strokePath(cr, gold, trimWidth);
    cairo_append_path(cr, tunic);
    cairo_path_destroy(tunic);
    setColour(cr, d.tunic);
    cairo_fill(cr);
    addPolygon(cr, rect(p.head.x - frontHalfWidth, frontTop, p.head.x + frontHalfWidth, robeBottom));
    fillPatterned(cr, d.front, d.weave, d.weaveColour);
}

void drawSleeve(cairo_t* cr, const Figure& f, const Pose& p)
{
    const float s = p.side;
    const Pt shoulder{p.head.x + s * sleeveShoulder.x, sleeveShoulder.y};
    const Pt elbow{p.head.x + s * sleeveElbow.x, sleeveElbow.y};
    const Pt wrist{p.hand.x + s * wristBeforeHand, p.hand.y};
    const Poly spine = sampleSmooth({shoulder, elbow, wrist}, sleeveSteps);
    addPolygon(cr, ribbon(spine, shoulderWidth, wristWidth));
    fillOutlined(cr, f.dress.sleeve, ink, outline);
    const Pt cuffStart = along(wrist, spine[spine.size() - 3], cuffLength / std::hypot(wrist.x - spine[spine.size() - 3].x,
                                                                                       wrist.y - spine[spine.size() - 3].y));
    addPolygon(cr, ribbon({cuffStart, wrist}, wristWidth + cuffOverhang, wristWidth + cuffOverhang));
    fillOutlined(cr, white, ink, outline);
}

void drawHand(cairo_t* cr, Pt c)
{
    addEllipse(cr, c, handRx, handRy);
    fillOutlined(cr, skin, ink, outline);
}

void drawNeck(cairo_t* cr, const Pose& p)
{
    addPolygon(cr, rect(p.head.x - neckHalfWidth, neckTop, p.head.x + neckHalfWidth, neckBottom));
    fillOutlined(cr, skin, ink, outline);
}

void drawErmine(cairo_t* cr, Pt neck)
{
    addSmooth(cr, symmetric(ermineHalf, neck));
    fillOutlined(cr, white, ink, outline);
    for (const Pt& q : symmetric(ermineSpotsHalf, neck)) {
        addPolygon(cr, {{q.x, q.y - tailRise}, {q.x + tailHalfWidth, q.y + tailDrop}, {q.x - tailHalfWidth, q.y + tailDrop}});
    }
    setColour(cr, black);
    cairo_fill(cr);
}

void drawRuff(cairo_t* cr, Pt neck)
{
    addEllipse(cr, {neck.x + ruffCentre.x, ruffCentre.y}, ruffRx, ruffRy);
    fillOutlined(cr, white, ink, outline);
    for (float dx = -pleatReach; dx <= pleatReach; dx += pleatPitch) {
        strokeLine(cr, {neck.x + dx * pleatTaper, pleatTop}, {neck.x + dx, pleatBottom}, ink, fineLine);
    }
}

// Gold links hanging in an arc over the chest, with a jewel.
void drawChain(cairo_t* cr, Pt neck)
{
    for (float t = -1.0f; t <= 1.0f + chainStep / 2; t += chainStep) {
        addCircle(cr, {neck.x + t * chainReach, chainTop + (1.0f - t * t) * chainSag}, chainLink);
    }
    fillGold(cr, chainTop - chainLink, chainTop + chainSag + chainLink);
    addCircle(cr, {neck.x, pendantY}, pendantRadius);
    fillOutlined(cr, red, ink, outline);
}

void drawCollar(cairo_t* cr, const Figure& f, const Pose& p)
{
    const Pt neck{p.head.x, 0.0f};
    switch (f.dress.collar) {
    case Collar::Ermine: drawErmine(cr, neck); break;
    case Collar::Ruff: drawRuff(cr, neck); break;
    case Collar::Chain: drawChain(cr, neck); break;
    case Collar::Plain:
        addPolygon(cr, symmetric(plainCollarHalf, neck));
        fillOutlined(cr, white, ink, outline);
        break;
    }
}

// ---- The head, in head units ----

void drawHair(cairo_t* cr, const Figure& f, const Pose& p)
{
    addSmooth(cr, symmetric(f.hair == Hair::Short ? shortHairHalf : jawHairHalf, p.head));
    fillOutlined(cr, f.hairColour, ink, outline);
    for (float s : {-1.0f, 1.0f}) {
        if (f.hair == Hair::Curled) {
            for (float dy : curlDys) {
                addCircle(cr, {p.head.x + s * curlDx, p.head.y + dy}, curlRadius);
            }
        }
        if (f.hair == Hair::Braided) {
            for (float dy = braidTop; dy < braidBottom; dy += braidPitch) {
                addEllipse(cr, {p.head.x + s * braidDx, p.head.y + dy}, braidRx, braidRy);
            }
        }
    }
    fillOutlined(cr, f.hairColour, ink, fineLine);
}

void drawMouth(cairo_t* cr, Pt middle, const Mouth& m)
{
    const float x = middle.x, y = middle.y, w = m.halfWidth;
    cairo_move_to(cr, x - w, y);
    cairo_curve_to(cr, x - w / 2, y - m.upper, x - 0.3f, y - m.upper, x, y - m.upper / 2);
    cairo_curve_to(cr, x + 0.3f, y - m.upper, x + w / 2, y - m.upper, x + w, y);
    cairo_curve_to(cr, x + w / 2, y + m.lower, x - w / 2, y + m.lower, x - w, y);
    cairo_close_path(cr);
    setColour(cr, lips);
    cairo_fill(cr);
}

// An eye with its brow, and the blush of the cheek below it.
void drawEye(cairo_t* cr, Pt eye, float turn)
{
    addEllipse(cr, {eye.x + cheekTurn * turn, eye.y - eyeDy + cheekDy}, cheekRx, cheekRy);
    setColour(cr, cheek);
    cairo_fill(cr);
    addEllipse(cr, eye, eyeRx, eyeRy);
    setColour(cr, white);
    cairo_fill(cr);
    addCircle(cr, eye, irisRadius);
    setColour(cr, ink);
    cairo_fill(cr);
    const float browY = eye.y - eyeDy + browDy;
    cairo_move_to(cr, eye.x - browHalfWidth, browY + browEndDrop);
    cairo_curve_to(cr, eye.x - browHalfWidth / 3, browY - browArch, eye.x + browHalfWidth / 3, browY - browArch,
                   eye.x + browHalfWidth, browY + browEndDrop);
    strokePath(cr, ink, fineLine);
}

// The face and its features, turned a little as the pose asks.
void drawFace(cairo_t* cr, const Figure& f, const Pose& p)
{
    const Pt h = p.head;
    addSmooth(cr, symmetric(faceHalf, h));
    fillOutlined(cr, skin, ink, outline);
    const float fx = h.x + p.turn * turnShift;
    for (float s : {-1.0f, 1.0f}) {
        drawEye(cr, {fx + s * eyeDx, h.y + eyeDy}, p.turn);
    }
    cairo_move_to(cr, fx + noseBridge.x + bridgeTurn * p.turn, h.y + noseBridge.y);
    cairo_line_to(cr, fx + noseTip.x + tipTurn * p.turn, h.y + noseTip.y);
    cairo_line_to(cr, fx + nostril.x, h.y + nostril.y);
    strokePath(cr, skinShade, fineLine);
    drawMouth(cr, {fx, h.y + mouthDy}, f.court == Court::Queen ? paintedMouth : plainMouth);
}

void addMoustache(cairo_t* cr, float x, float y)
{
    for (float s : {-1.0f, 1.0f}) {
        const Poly& w = moustacheWing;
        cairo_move_to(cr, x + s * w[0].x, y + w[0].y);
        cairo_curve_to(cr, x + s * w[1].x, y + w[1].y, x + s * w[2].x, y + w[2].y, x + s * w[3].x, y + w[3].y);
    }
}

void drawBeard(cairo_t* cr, const Figure& f, const Pose& p)
{
    const Pt h = p.head;
    const float fx = h.x + p.turn * turnShift;
    if (f.beard == Beard::Full || f.beard == Beard::Forked) {
        addSmooth(cr, symmetric(f.beard == Beard::Full ? fullBeardHalf : forkedBeardHalf, h));
        fillOutlined(cr, f.hairColour, ink, outline);
        const float y = h.y + mouthDy + beardMouthDrop;
        strokeLine(cr, {fx - beardMouthHalfWidth, y}, {fx + beardMouthHalfWidth, y}, lips, beardMouthWidth);
    }
    if (f.beard != Beard::None) {
        addMoustache(cr, fx, h.y);
        strokePath(cr, ink, moustacheWidth + 2 * moustacheEdge);
        addMoustache(cr, fx, h.y);
        strokePath(cr, f.hairColour, moustacheWidth);
    }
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

// ---- The card ----

const Figure& figureFor(Court c, Suit s)
{
    for (const Figure& f : figures) {
        if (f.court == c && f.suit == s) {
            return f;
        }
    }
    return figures[0];
}

Rgba suitColour(Suit s) { return isRed(s) ? palette::red : palette::black; }

Pose poseOf(const Figure& f) { return {headCentre, {axisX + f.handSide * handDx, handY}, f.handSide, f.turn}; }

void drawPip(cairo_t* cr, const Figure& f, const Pose& p)
{
    fillShape(cr, place(suitShape(f.suit), axisX - p.side * pipDx, pipY, pipHeight), suitColour(f.suit));
}

// Back to front: what lies behind the head, the robe, the head and what it wears, then what
// the figure holds and the hand over it.
void drawFigure(cairo_t* cr, const Figure& f)
{
    const Pose p = poseOf(f);
    setColour(cr, background);
    cairo_paint(cr);
    inHeadUnits(cr, p, [&](const Pose& head) {
        drawVeil(cr, f, head);
        drawLongHair(cr, f, head);
    });
    drawMantle(cr, f.dress, p);
    drawTunic(cr, f.dress, p);
    drawSleeve(cr, f, p);
    drawNeck(cr, p);
    drawCollar(cr, f, p);
    inHeadUnits(cr, p, [&](const Pose& head) {
        drawHair(cr, f, head);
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
    cairo_rectangle(cr, insideLeft, insideTop, insideRight - insideLeft, fl(halfHeight) - insideTop);
    cairo_clip(cr);
    drawFigure(cr, f);
    cairo_restore(cr);
    drawFrame(cr, f);
    return canvas.resolve();
}

}  // namespace

namespace court {

void rod(cairo_t* cr, Pt a, Pt b, Rgba colour, float width)
{
    strokeLine(cr, a, b, ink, width + 2 * outline);
    strokeLine(cr, a, b, colour, width);
}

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

void drawFleuron(cairo_t* cr, Pt base, float size)
{
    addFleuron(cr, base, size);
    fillGold(cr, base.y - size, base.y);
}

void fillPatterned(cairo_t* cr, Rgba c, Pattern weave, Rgba patternColour)
{
    setColour(cr, c);
    cairo_fill_preserve(cr);
    insidePath(cr, [&] { drawPattern(cr, weave, patternColour); });
    strokePath(cr, ink, outline);
}

}  // namespace court

Image paintCourtFigure(Court c, Suit s)
{
    const Image half = courtHalf(figureFor(c, s));
    Image out = blank(faceWidth, faceHeight);
    over(out, half, 0, 0);
    over(out, rotated180(half), 0, halfHeight);
    return out;
}

}  // namespace gen
