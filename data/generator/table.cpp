// Table art: the felt, the title, the caption banners, the button bodies and the check boxes
// with their ticks.

#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "gfx/atlas.h"
#include "noise.h"
#include "pieces.h"

namespace gen {

namespace {

// ---- Felt ----
constexpr Rgba feltGreen = rgb(28, 108, 58);
constexpr uint64_t feltGrainSeed = 0x5EEDF017ull;
constexpr float feltGrainStrength = 0.006f;
// Layers of value noise that lighten and darken the felt: each its own seed, cell size in
// pixels, period in cells and strength. Only broad, faint mottling: the game stretches the
// felt about four times over the window, and fine detail would turn into blocks.
struct Mottle {
    uint64_t seed;
    float cellSize;
    int period;
    float strength;
};
constexpr Mottle feltMottles[] = {
    {11, 26.0f, 64, 0.035f},  // broad
    {23, 9.0f, 64, 0.02f},    // middle
    {37, 3.5f, 128, 0.012f},  // fine
};

// ---- Title ----
const char* const titleText = "Magiczne Pary";
constexpr int titleLargestSize = 50;
constexpr float titleTracking = 0.5f;
constexpr float titleCentreY = 29.0f;
// A pair of suit signs on each side of the lettering, all inside the piece with room for
// the outline and shadow.
constexpr float titleSignGap = 14.0f;   // between the lettering and the inner sign's edge
constexpr float titleSignSize = 25.0f;
constexpr float titleSignStep = 27.0f;  // from the inner sign's centre to the outer one's
constexpr float titleMargin = 11.0f;
constexpr float titleOutlineRadius = 3.0f;
constexpr Rgba titleOutline = rgb(46, 24, 6);
constexpr float titleShadowOpacity = 0.55f;
constexpr int titleShadowDx = 2, titleShadowDy = 3;
constexpr float titleShadowSoftness = 1.8f;
constexpr float signBackingRadius = 2.0f;  // gold round the signs, inside the dark outline
constexpr float signBackingTop = 10.0f, signBackingBottom = 48.0f;
constexpr Rgba titleGoldTop = rgb(255, 244, 170);
constexpr Rgba titleGoldBottom = rgb(214, 150, 40);
constexpr Rgba gleamColour = {1, 1, 0.9f, 0.5f};

// ---- Banners ----
constexpr int bannerLargestSize = 19;
constexpr int smallestTextSize = 12;   // banners and buttons shrink their text no further
constexpr float bannerFeltClearance = 6.0f;
constexpr float bannerTextPadding = 8.0f;  // room kept round the text when choosing its size
constexpr float bannerRightGap = 2.0f;     // when centring would reach the felt columns
constexpr float bannerOutlineRadius = 1.6f;
constexpr Rgba bannerOutline = rgb(14, 22, 14);
constexpr float bannerShadowRadius = 2.0f;
constexpr int bannerShadowDx = 1, bannerShadowDy = 2;
constexpr float bannerShadowSoftness = 1.5f;
constexpr float bannerShadowOpacity = 0.6f;
constexpr Rgba bannerTextTop = rgb(255, 252, 238);
constexpr Rgba bannerTextBottom = rgb(250, 226, 160);

// ---- Buttons ----
// A button body: a one-pixel dark border, a lit top-left and shaded bottom-right bevel, and
// a glossy face whose upper half is lighter with a crisp change at the middle.
constexpr int buttonBevel = 2;  // the border and the bevel, in pixels from each edge
constexpr Rgba glossTop = rgb(196, 62, 66);
constexpr Rgba glossBottom = rgb(160, 34, 44);
constexpr Rgba lowTop = rgb(136, 22, 34);
constexpr Rgba lowBottom = rgb(104, 12, 24);
constexpr float faceRimGold = 0.35f;  // gold mixed into the face's first row and column
constexpr int buttonLargestSize = 17;
constexpr float buttonTextPadding = 20.0f;
constexpr Rgba labelShadow = rgb(50, 0, 8);
constexpr float labelHaloRadius = 0.8f;
constexpr Rgba labelHalo = rgb(70, 6, 14, 0.6f);
constexpr Rgba labelColour = rgb(255, 242, 204);

// ---- Check boxes and ticks ----
// A dark well in a gold rim. The well is flat so the ticks, which are always drawn over
// it, can carry its colour in their edge pixels.
constexpr Rgba well = rgb(24, 38, 32);
constexpr Rgba wellShade = rgb(12, 20, 16);  // the well's first row and column, under the rim
constexpr float tickOutlineRadius = 1.0f;
constexpr Rgba tickOutline = rgb(20, 12, 4);
constexpr Rgba tickGoldTop = rgb(255, 236, 140);
constexpr Rgba tickGoldBottom = rgb(236, 176, 50);
constexpr float tickCoverageThreshold = 0.08f;  // ticks are drawn with hard alpha
const Poly rowTickPath = {{3.8f, 10.2f}, {8.0f, 14.6f}, {16.2f, 4.4f}};
constexpr float rowTickWidth = 3.2f;
const Poly toggleTickPath = {{2.8f, 6.0f}, {6.4f, 9.2f}, {14.2f, 2.4f}};
constexpr float toggleTickWidth = 2.6f;

// ---- Felt ----

// The shade of the felt's pixel (x, y); the grain is drawn pixel by pixel at every scale.
float feltShade(int x, int y, Rng& grain)
{
    const float fx = unitCentre(x) - pixelCentre, fy = unitCentre(y) - pixelCentre;
    float shade = 1.0f;
    for (const Mottle& m : feltMottles) {
        shade += m.strength * valueNoise(m.seed, fx / m.cellSize, fy / m.cellSize, m.period, m.period);
    }
    return shade + feltGrainStrength * grain.signedUniform();
}

Rgba shaded(Rgba c, float shade)
{
    return {std::min(1.0f, c.r * shade), std::min(1.0f, c.g * shade), std::min(1.0f, c.b * shade), 1};
}

// ---- Text ----

// Text coverage on a layer of the given size, with its ink box centred on (cx, cy).
Image textMask(Fonts& fonts, int w, int h, int size, const std::string& s, float cx, float cy, float tracking = 0)
{
    Layer l(w, h);
    const InkBox ink = inkBox(fonts, size, s, tracking);
    l.text(fonts, size, maskWhite, cx - ink.w / 2 - ink.x, cy - ink.h / 2 - ink.y, 0, s, tracking);
    return l.resolve();
}

// The largest size from `largest` down to `smallest` at which the text's ink, with
// `padding`, fits in `room`; the smallest if none does. Measured on the art at scale 1, so that
// every scale sets the text at the same size.
int fittingSize(Fonts& fonts, const std::string& s, int largest, int smallest, float padding, float room)
{
    const PaintingScale measuredAt(1);
    int size = largest;
    while (size > smallest && inkBox(fonts, size, s).w + padding > room) {
        --size;
    }
    return size;
}

// ---- Title ----

// The largest size at which the lettering and its suit signs fit across the piece, measured at
// scale 1 as fittingSize is.
int titleSize(Fonts& fonts)
{
    const PaintingScale measuredAt(1);
    const float signs = 2 * (titleSignGap + titleSignSize + titleSignStep + titleMargin);
    int size = titleLargestSize;
    while (inkBox(fonts, size, titleText, titleTracking).w + signs > fl(atlas::titleLogo.w)) {
        --size;
    }
    return size;
}

// The black signs outside, the red ones inside, either side of lettering `inkWidth` wide.
struct TitleSigns {
    Image blacks;
    Image reds;
};

TitleSigns titleSigns(float cx, float inkWidth)
{
    const SheetPiece p = atlas::titleLogo;
    const float left = cx - inkWidth / 2 - titleSignGap - titleSignSize / 2;
    const float right = cx + inkWidth / 2 + titleSignGap + titleSignSize / 2;
    Layer blacks(p.w, p.h), reds(p.w, p.h);
    blacks.target();
    fill(place(suitShape(Suit::Spades), left - titleSignStep, titleCentreY, titleSignSize), palette::black);
    fill(place(suitShape(Suit::Clubs), right + titleSignStep, titleCentreY, titleSignSize), palette::black);
    reds.target();
    fill(place(suitShape(Suit::Hearts), left, titleCentreY, titleSignSize), palette::red);
    fill(place(suitShape(Suit::Diamonds), right, titleCentreY, titleSignSize), palette::red);
    return {blacks.resolve(), reds.resolve()};
}

// A thin lighter edge along the tops of the strokes, where they catch the light: a sheet unit
// deep at every scale.
Image topEdgeGleam(const Image& letters)
{
    const int depth = artScale();
    Image gleam(letters.width, letters.height);
    for (int y = depth; y < letters.height; ++y) {
        for (int x = 0; x < letters.width; ++x) {
            const float edge = std::max(0.0f, letters.alpha(x, y) - letters.alpha(x, y - depth));
            gleam.set(x, y, {gleamColour.r, gleamColour.g, gleamColour.b, gleamColour.a * edge});
        }
    }
    return gleam;
}

// ---- Buttons ----

// The colour of sheet unit (x, y) of a w x h button body; the face's shading is taken at the
// pixel's centre `down` units from the top.
Rgba buttonBodyColour(int x, int y, float down, int w, int h)
{
    if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
        return palette::ink;
    }
    if (y == 1 || x == 1) {
        return palette::goldLight;  // lit top and left edges
    }
    if (y == h - 2 || x == w - 2) {
        return palette::goldDark;
    }
    const float t = (down - fl(buttonBevel)) / fl(h - 2 * buttonBevel - 1);  // 0 to 1 down the face
    const Rgba c = t < 0.5f ? mix(glossTop, glossBottom, t * 2) : mix(lowTop, lowBottom, (t - 0.5f) * 2);
    if (y == buttonBevel || x == buttonBevel) {
        return mix(c, palette::gold, faceRimGold);
    }
    return c;
}

// ---- Check boxes and ticks ----

// The colour of sheet unit (x, y) of a w x h check box: sunk, so shaded top and left.
Rgba checkBoxColour(int x, int y, int w, int h)
{
    if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
        return palette::ink;
    }
    if (x == 1 || y == 1) {
        return palette::goldDark;
    }
    if (x == w - 2 || y == h - 2) {
        return palette::goldLight;
    }
    if (x == 2 || y == 2) {
        return wellShade;
    }
    return well;
}

Image checkBox(int w, int h)
{
    Image out = blank(w, h);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            out.set(x, y, checkBoxColour(unitOf(x), unitOf(y), w, h));
        }
    }
    return out;
}

Image tick(int w, int h, const Poly& path, float width)
{
    Layer l(w, h);
    stroke(path, width, maskWhite);
    const Image mask = l.resolve();
    Image out = blank(w, h);
    over(out, colourise(dilate(mask, tickOutlineRadius), tickOutline), 0, 0);
    over(out, gradientFill(mask, tickGoldTop, tickGoldBottom, 0.0f, fl(h)), 0, 0);
    binariseOver(out, well, tickCoverageThreshold);
    return out;
}

}  // namespace

Image paintFelt()
{
    const SheetPiece p = atlas::felt;
    Image out = blank(p.w, p.h);
    Rng grain(feltGrainSeed);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            out.set(x, y, shaded(feltGreen, feltShade(x, y, grain)));
        }
    }
    return out;
}

// Gold lettering between two pairs of suit signs, on gold backings, all in a dark outline
// with a soft shadow.
Image paintTitle(Fonts& fonts)
{
    const SheetPiece p = atlas::titleLogo;
    const int size = titleSize(fonts);
    const float cx = fl(p.w) / 2.0f;
    const Image letters = textMask(fonts, p.w, p.h, size, titleText, cx, titleCentreY, titleTracking);
    const InkBox ink = inkBox(fonts, size, titleText, titleTracking);
    const TitleSigns signs = titleSigns(cx, ink.w);
    const Image signMask = maskUnion(signs.blacks, signs.reds);
    const Image outline = dilate(maskUnion(letters, signMask), titleOutlineRadius);

    Image out = blank(p.w, p.h);
    const Image shadow = blur(shifted(outline, titleShadowDx, titleShadowDy), titleShadowSoftness);
    over(out, colourise(shadow, rgb(0, 0, 0, titleShadowOpacity)), 0, 0);
    over(out, colourise(outline, titleOutline), 0, 0);
    const Image backing = dilate(signMask, signBackingRadius);
    over(out, gradientFill(backing, palette::goldLight, palette::gold, signBackingTop, signBackingBottom), 0, 0);
    over(out, signs.blacks, 0, 0);
    over(out, signs.reds, 0, 0);
    // Bright gold at the top of the letters deepening towards their feet.
    const float top = titleCentreY - ink.h / 2, bottom = titleCentreY + ink.h / 2;
    over(out, gradientFill(letters, titleGoldTop, titleGoldBottom, top, bottom), 0, 0);
    over(out, topEdgeGleam(letters), 0, 0);
    return out;
}

// Light lettering in a dark outline with a soft shadow, centred on the strip unless that
// would reach the strip's last columns, which belong to the felt.
Image paintBanner(Fonts& fonts, const std::string& text)
{
    const SheetPiece p = atlas::banner(atlas::bannerDealtY);
    const float usable = static_cast<float>(atlas::felt.x - p.x) - bannerFeltClearance;
    const int size = fittingSize(fonts, text, bannerLargestSize, smallestTextSize, bannerTextPadding, usable);
    const InkBox ink = inkBox(fonts, size, text);
    const float cx = std::min(fl(p.w) / 2.0f, usable - ink.w / 2 - bannerRightGap);
    const float cy = fl(p.h) / 2.0f;
    const Image letters = textMask(fonts, p.w, p.h, size, text, cx, cy);
    Image out = blank(p.w, p.h);
    const Image shadow = blur(shifted(dilate(letters, bannerShadowRadius), bannerShadowDx, bannerShadowDy),
                              bannerShadowSoftness);
    over(out, colourise(shadow, rgb(0, 0, 0, bannerShadowOpacity)), 0, 0);
    over(out, colourise(dilate(letters, bannerOutlineRadius), bannerOutline), 0, 0);
    over(out, gradientFill(letters, bannerTextTop, bannerTextBottom, cy - ink.h / 2, cy + ink.h / 2), 0, 0);
    return out;
}

Image paintButtonBody(Fonts& fonts, int w, int h, const std::string& label)
{
    Image out = blank(w, h);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            out.set(x, y, buttonBodyColour(unitOf(x), unitOf(y), unitCentre(y) - pixelCentre, w, h));
        }
    }
    const int size = fittingSize(fonts, label, buttonLargestSize, smallestTextSize, 0.0f, fl(w) - buttonTextPadding);
    const Image letters = textMask(fonts, w, h, size, label, fl(w) / 2.0f, fl(h) / 2.0f);
    over(out, colourise(shifted(letters, 0, 1), labelShadow), 0, 0);
    over(out, colourise(dilate(letters, labelHaloRadius), labelHalo), 0, 0);
    over(out, colourise(letters, labelColour), 0, 0);
    return out;
}

Image paintOptionBox() { return checkBox(atlas::optionBox.w, atlas::optionBox.h); }
Image paintRowBox() { return checkBox(atlas::rowBox.w, atlas::rowBox.h); }

Image paintRowTick() { return tick(atlas::rowTick.w, atlas::rowTick.h, rowTickPath, rowTickWidth); }

Image paintToggleTick() { return tick(atlas::toggleTick.w, atlas::toggleTick.h, toggleTickPath, toggleTickWidth); }

}  // namespace gen
