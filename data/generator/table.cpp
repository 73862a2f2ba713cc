// Table art: the felt, the title, the caption banners, the buttons and the check boxes.

#include "pieces.h"

#include "noise.h"

#include <allegro5/allegro_primitives.h>
#include "gfx/atlas.h"

#include <algorithm>
#include <cmath>

namespace gen {

Image paintFelt()
{
    const SheetPiece p = atlas::felt;
    Image out(p.w, p.h);
    const Rgba base = rgb(28, 108, 58);
    Rng grain(0x5EEDF017ull);
    // Only broad, faint mottling: the game stretches this about four times over the
    // window, and fine detail would turn into blocks.
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            const float broad = valueNoise(11, fx / 26.0f, fy / 26.0f, 64, 64);
            const float middle = valueNoise(23, fx / 9.0f, fy / 9.0f, 64, 64);
            const float fine = valueNoise(37, fx / 3.5f, fy / 3.5f, 128, 128);
            const float shade = 1.0f + 0.035f * broad + 0.02f * middle + 0.012f * fine + 0.006f * grain.signedUniform();
            out.set(x, y, {std::min(1.0f, base.r * shade), std::min(1.0f, base.g * shade), std::min(1.0f, base.b * shade), 1});
        }
    return out;
}

namespace {

// Text coverage on a layer of the given size, with its ink box centred on (cx, cy).
Image textMask(Fonts& fonts, int w, int h, int size, const std::string& s, float cx, float cy, float tracking = 0)
{
    Layer l(w, h);
    const InkBox ink = inkBox(fonts, size, s, tracking);
    l.text(fonts, size, rgb(255, 255, 255), cx - ink.w / 2 - ink.x, cy - ink.h / 2 - ink.y, 0, s, tracking);
    return l.resolve();
}

}  // namespace

Image paintTitle(Fonts& fonts)
{
    const SheetPiece p = atlas::titleLogo;
    const std::string title = "Magiczne Pary";
    // A pair of suit signs on each side of the lettering, all inside the piece with room
    // for the outline and shadow.
    const float gap = 14.0f, sign = 25.0f, step = 27.0f, margin = 11.0f;
    int size = 50;
    while (inkBox(fonts, size, title, 0.5f).w + 2 * (gap + sign + step + margin) > fl(p.w)) --size;
    const float cx = fl(p.w) / 2.0f, cy = 29.0f;
    const Image letters = textMask(fonts, p.w, p.h, size, title, cx, cy, 0.5f);
    const InkBox ink = inkBox(fonts, size, title, 0.5f);

    const float left = cx - ink.w / 2 - gap - sign / 2, right = cx + ink.w / 2 + gap + sign / 2;
    Layer blacks(p.w, p.h), reds(p.w, p.h);
    blacks.target();
    fill(place(suitShape(Suit::Spades), left - step, cy, sign), palette::black);
    fill(place(suitShape(Suit::Clubs), right + step, cy, sign), palette::black);
    reds.target();
    fill(place(suitShape(Suit::Hearts), left, cy, sign), palette::red);
    fill(place(suitShape(Suit::Diamonds), right, cy, sign), palette::red);
    const Image blackSigns = blacks.resolve(), redSigns = reds.resolve();
    const Image signs = maskUnion(blackSigns, redSigns);

    const Image all = maskUnion(letters, signs);
    const Image outline = dilate(all, 3.0f);  // dark outer edge round everything

    Image out(p.w, p.h);
    over(out, colourise(blur(shifted(outline, 2, 3), 1.8f), rgb(0, 0, 0, 0.55f)), 0, 0);
    over(out, colourise(outline, rgb(46, 24, 6)), 0, 0);
    over(out, gradientFill(dilate(signs, 2.0f), palette::goldLight, palette::gold, 10.0f, 48.0f), 0, 0);
    over(out, blackSigns, 0, 0);
    over(out, redSigns, 0, 0);
    // Bright gold at the top of the letters deepening towards their feet.
    const float top = cy - ink.h / 2, bottom = cy + ink.h / 2;
    Image gold = gradientFill(letters, rgb(255, 244, 170), rgb(214, 150, 40), top, bottom);
    over(out, gold, 0, 0);
    // A thin lighter edge along the tops of the strokes catches the light.
    Image gleam(p.w, p.h);
    for (int y = 1; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const float edge = std::max(0.0f, letters.alpha(x, y) - letters.alpha(x, y - 1));
            gleam.set(x, y, {1, 1, 0.9f, 0.5f * edge});
        }
    over(out, gleam, 0, 0);
    return out;
}

Image paintBanner(Fonts& fonts, const std::string& text)
{
    const SheetPiece p = atlas::banner(atlas::bannerDealtY);
    // The strip's last columns belong to the felt; the text must end before them.
    const float usable = static_cast<float>(atlas::felt.x - p.x) - 6.0f;
    int size = 19;
    while (size > 12 && inkBox(fonts, size, text).w + 8.0f > usable) --size;
    const InkBox ink = inkBox(fonts, size, text);
    float cx = fl(p.w) / 2.0f;
    cx = std::min(cx, usable - ink.w / 2 - 2.0f);
    const float cy = fl(p.h) / 2.0f;
    const Image letters = textMask(fonts, p.w, p.h, size, text, cx, cy);
    Image out(p.w, p.h);
    over(out, colourise(blur(shifted(dilate(letters, 2.0f), 1, 2), 1.5f), rgb(0, 0, 0, 0.6f)), 0, 0);
    over(out, colourise(dilate(letters, 1.6f), rgb(14, 22, 14)), 0, 0);
    over(out, gradientFill(letters, rgb(255, 252, 238), rgb(250, 226, 160), cy - ink.h / 2, cy + ink.h / 2), 0, 0);
    return out;
}

Image paintButtonBody(Fonts& fonts, int w, int h, const std::string& label)
{
    Image out(w, h);
    const Rgba glossTop = rgb(196, 62, 66), glossBottom = rgb(160, 34, 44);
    const Rgba lowTop = rgb(136, 22, 34), lowBottom = rgb(104, 12, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba c;
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
                c = palette::ink;
            } else if (y == 1 || x == 1) {
                c = palette::goldLight;  // lit top and left edges
            } else if (y == h - 2 || x == w - 2) {
                c = palette::goldDark;
            } else {
                // A glossy face: the upper half lighter, with a crisp change at the middle.
                const float t = fl(y - 2) / fl(h - 5);
                c = t < 0.5f ? mix(glossTop, glossBottom, t * 2) : mix(lowTop, lowBottom, (t - 0.5f) * 2);
                if (y == 2 || x == 2) c = mix(c, palette::gold, 0.35f);
            }
            out.set(x, y, c);
        }
    int size = 17;
    while (size > 12 && inkBox(fonts, size, label).w > fl(w) - 20.0f) --size;
    const float cy = fl(h) / 2.0f;
    const Image letters = textMask(fonts, w, h, size, label, fl(w) / 2.0f, cy);
    over(out, colourise(shifted(letters, 0, 1), rgb(50, 0, 8)), 0, 0);
    over(out, colourise(dilate(letters, 0.8f), rgb(70, 6, 14, 0.6f)), 0, 0);
    over(out, colourise(letters, rgb(255, 242, 204)), 0, 0);
    return out;
}

namespace {

// The check boxes: a dark well in a gold rim. Their inner fill is flat so the ticks,
// which are always drawn over it, can carry its colour in their edge pixels.
const Rgba kWell = rgb(24, 38, 32);

Image checkBox(int w, int h)
{
    Image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba c = kWell;
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                c = palette::ink;
            else if (x == 1 || y == 1)
                c = palette::goldDark;  // sunk: shaded top and left
            else if (x == w - 2 || y == h - 2)
                c = palette::goldLight;
            else if (x == 2 || y == 2)
                c = rgb(12, 20, 16);
            out.set(x, y, c);
        }
    return out;
}

Image tick(int w, int h, const Poly& path, float width)
{
    Layer l(w, h);
    stroke(path, width, rgb(255, 255, 255));
    const Image mask = l.resolve();
    Image out(w, h);
    over(out, colourise(dilate(mask, 1.0f), rgb(20, 12, 4)), 0, 0);
    over(out, gradientFill(mask, rgb(255, 236, 140), rgb(236, 176, 50), 0.0f, fl(h)), 0, 0);
    binariseOver(out, kWell, 0.08f);
    return out;
}

}  // namespace

Image paintOptionBox() { return checkBox(atlas::optionBox.w, atlas::optionBox.h); }
Image paintRowBox() { return checkBox(atlas::rowBox.w, atlas::rowBox.h); }

Image paintRowTick()
{
    return tick(atlas::rowTick.w, atlas::rowTick.h, {{3.8f, 10.2f}, {8.0f, 14.6f}, {16.2f, 4.4f}}, 3.2f);
}

Image paintToggleTick()
{
    return tick(atlas::toggleTick.w, atlas::toggleTick.h, {{2.8f, 6.0f}, {6.4f, 9.2f}, {14.2f, 2.4f}}, 2.6f);
}

}  // namespace gen
