// Drawing surfaces for the data generator: supersampled Allegro memory layers that shapes
// and text are painted on, and float images that layers resolve to and are composited in.
// Painters give every size, position, radius and offset in sheet units, the pixels of the sheet
// the game's layout is measured in; the art is painted at a scale of 1, 2 or 3 sheet pixels a
// unit, the same shapes and text each time, so each scale is as sharp as its pixels allow.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <string>
#include <vector>

#include "numbers.h"

namespace gen {

// Layers are painted this many times larger than the sheet and box-filtered down, which
// gives every shape and glyph an even 16-sample anti-aliasing without a display.
constexpr int supersample = 4;

// The scale the art is being painted at: sheet pixels per sheet unit. 1 unless a PaintingScale
// says otherwise.
int artScale();
// Paints at scale k while it lives.
class PaintingScale {
public:
    explicit PaintingScale(int k);
    ~PaintingScale();
    PaintingScale(const PaintingScale&) = delete;
    PaintingScale& operator=(const PaintingScale&) = delete;

private:
    int previous;
};
// Along one axis, where a pixel's centre lies in sheet units: i + 0.5 for pixel i at scale 1.
constexpr float pixelCentre = 0.5f;
float unitCentre(int pixel);
// The sheet unit a pixel lies in.
int unitOf(int pixel);

constexpr float byteScale = 255.0f;  // full scale of an 8-bit colour channel
constexpr int channelCount = 4;      // red, green, blue, alpha
constexpr int alphaChannel = 3;

struct Rgba {
    float r, g, b, a;  // straight (not premultiplied), 0..1
};
constexpr Rgba rgb(int r, int g, int b, float a = 1.0f)
{
    return {fl(r) / byteScale, fl(g) / byteScale, fl(b) / byteScale, a};
}
// Masks are painted in opaque white; only their coverage counts.
constexpr Rgba maskWhite = rgb(255, 255, 255);
Rgba mix(Rgba x, Rgba y, float t);

// Premultiplied RGBA floats, the form in which pieces are blended and filtered. Its size and
// the x, y of at() and set() are pixels; blank() makes one w x h sheet units large.
struct Image {
    Image(int w, int h);
    float* at(int x, int y) { return &pixels[channelCount * (static_cast<size_t>(y) * width + x)]; }
    const float* at(int x, int y) const { return &pixels[channelCount * (static_cast<size_t>(y) * width + x)]; }
    float alpha(int x, int y) const { return at(x, y)[alphaChannel]; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    void set(int x, int y, Rgba c);  // c is straight; stored premultiplied

    int width;
    int height;
    std::vector<float> pixels;  // row by row, channelCount floats a pixel, all clear at first
};

// A clear image w x h sheet units large, at the art scale.
Image blank(int w, int h);
// Offsets, radii and spans below are in sheet units.

// Porter-Duff "over" of src onto dst with src's top-left at (dx, dy); clipped to dst.
void over(Image& dst, const Image& src, int dx, int dy, float opacity = 1.0f);
// Replaces dst's pixels with src's (no blending) where src lies.
void copyInto(Image& dst, const Image& src, int dx, int dy);
// Keeps only the part of img that lies under mask's coverage.
void maskWith(Image& img, const Image& mask);
// A mask's alpha (coverage) filled with one colour.
Image colourise(const Image& mask, Rgba c);
// A plain white mask covering wherever either of two masks does.
Image maskUnion(const Image& a, const Image& b);
// An image of one colour throughout.
Image solid(int w, int h, Rgba c);
// Coverage grown by a round brush of the given radius, with a soft rim one pixel wide.
Image dilate(const Image& mask, float radius);
Image blur(const Image& src, float sigma);
Image shifted(const Image& src, int dx, int dy);
// The image given a half-turn about its centre.
Image rotated180(const Image& src);
// Fills a mask with a vertical gradient running from `top` at y0 to `bottom` at y1.
Image gradientFill(const Image& mask, Rgba top, Rgba bottom, float y0, float y1);
// Every pixel becomes fully opaque or fully clear; partly covered pixels keep their
// colour as if already laid over `under`, so edges still look smooth.
void binariseOver(Image& img, Rgba under, float threshold);

// Text drawn with the one TTF face the generator is given.
class Fonts {
public:
    explicit Fonts(std::string fontPath);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    // Loaded at `supersample` times the art scale times `unitSize`, for drawing on layers.
    ALLEGRO_FONT* supersampled(int unitSize);

private:
    struct Loaded {
        int size;
        ALLEGRO_FONT* font;
    };
    std::string path;
    std::vector<Loaded> loaded;
};

// A supersampled Allegro memory bitmap in sheet units: drawing calls take sheet-unit
// coordinates (a scale transform is in force while the layer is the target). Made at the art
// scale in use when it is made.
class Layer {
public:
    Layer(int w, int h);
    ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    void target();  // makes this the drawing target with the sheet-unit transform
    // Text in sheet units; x/y as for al_draw_text, `size` the font's nominal pixel size.
    void text(Fonts& fonts, int size, Rgba c, float x, float y, int flags, const std::string& s,
              float tracking = 0.0f);
    Image resolve() const;

private:
    int width, height;  // sheet units
    int scale;          // sheet pixels per unit
    ALLEGRO_BITMAP* bitmap;
};

ALLEGRO_COLOR toAllegro(Rgba c);  // premultiplied, as Allegro's default blender expects

struct InkBox {
    float x, y, w, h;  // in sheet units, relative to the draw position
};
// The painted extent of a string at a nominal size, measured on the supersampled font at the
// art scale.
InkBox inkBox(Fonts& fonts, int size, const std::string& s, float tracking = 0.0f);
float advanceWidth(Fonts& fonts, int size, const std::string& s, float tracking = 0.0f);

}  // namespace gen
