// Drawing surfaces for the data generator: layers, images, the compositing between them,
// and text measured and drawn glyph by glyph.

#include <allegro5/allegro_ttf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "raster.h"

namespace gen {

namespace {

// Beyond three standard deviations a Gaussian's weights no longer show in 8-bit output.
constexpr float blurReachInSigmas = 3.0f;
// A dilation brush fades out over one pixel, half inside its radius and half outside.
constexpr float brushRimHalfWidth = 0.5f;
// Larger than any ink extent, for starting a running minimum or maximum.
constexpr float unbounded = 1e9f;

// Pixels per sheet unit for everything painted now, shared by the whole file. Functions taking
// positions, radii or sizes in sheet units multiply by it, while images are measured in pixels, so
// images combined with one another must be made and combined under the same value. PaintingScale
// sets and restores it; a Layer copies it when built and keeps that copy.
int scaleInUse = 1;

// Layer pixels per sheet unit at the art scale in use.
int resolution() { return supersample * scaleInUse; }

// The brush's coverage of (x, y) when dilating `mask`, looking `reach` pixels around it.
float brushCoverage(const Image& mask, int x, int y, float radius, int reach)
{
    // The strongest single contribution wins. Adding them up would let many faint mask pixels pile
    // into a solid edge.
    float best = 0.0f;
    for (int j = -reach; j <= reach; ++j) {
        for (int i = -reach; i <= reach; ++i) {
            if (!mask.contains(x + i, y + j)) {
                continue;
            }
            const float d = std::sqrt(static_cast<float>(i * i + j * j));
            // With radius 2, a pixel at distance 1 gets full brush, one at distance 2 gets 0.5 and
            // one at distance 3 gets none.
            const float brush = std::clamp(radius + brushRimHalfWidth - d, 0.0f, 1.0f);
            best = std::max(best, brush * mask.alpha(x + i, y + j));
        }
    }
    return best;
}

// Gaussian weights from -reach to +reach, summing to one.
std::vector<float> gaussianKernel(float sigma, int reach)
{
    std::vector<float> kernel(2 * reach + 1);
    float sum = 0.0f;
    for (int i = -reach; i <= reach; ++i) {
        // Index reach holds the centre weight. Sigma must be above zero, since zero would make the
        // centre 0/0.
        sum += kernel[i + reach] = std::exp(-0.5f * fl(i * i) / (sigma * sigma));
    }
    // The cut tails and whole-pixel sampling leave the raw sum arbitrary, and without this
    // division a blur would change overall opacity. For sigma 1 and reach 3 the sum is about 2.51,
    // so the centre weight becomes about 0.40.
    for (float& k : kernel) {
        k /= sum;
    }
    return kernel;
}

// One pass of a separable blur along x (stepX 1, stepY 0) or y (stepX 0, stepY 1).
// Outside the image is clear.
Image blurPass(const Image& src, const std::vector<float>& kernel, int stepX, int stepY)
{
    const int reach = static_cast<int>(kernel.size() / 2);
    Image out(src.width, src.height);
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            float* d = out.at(x, y);
            for (int i = -reach; i <= reach; ++i) {
                // Skipped samples are not made up for by reweighting, so a shape touching the
                // border fades there: with sigma 1, a solid image keeps about 0.70 at the middle
                // of an edge. Leave clear room around anything to be blurred.
                if (!src.contains(x + i * stepX, y + i * stepY)) {
                    continue;
                }
                // The channels are premultiplied, so clear neighbours add no colour of their own
                // and all four can be averaged alike.
                const float* s = src.at(x + i * stepX, y + i * stepY);
                for (int c = 0; c < channelCount; ++c) {
                    d[c] += s[c] * kernel[i + reach];
                }
            }
        }
    }
    return out;
}

// Walks a UTF-8 string glyph by glyph, calling f(codepoint, penX) in supersampled units.
template <typename F>
float walkGlyphs(ALLEGRO_FONT* font, const std::string& s, float trackingSuper, F f)
{
    ALLEGRO_USTR_INFO info;
    // The string is referenced, not copied, so info and s must outlive u, and u is not to be
    // freed.
    const ALLEGRO_USTR* u = al_ref_cstr(&info, s.c_str());
    int pos = 0;
    std::vector<int32_t> cps;
    // A negative result ends the walk: -1 at the end of the string, -2 at an invalid UTF-8
    // sequence, which therefore cuts the text short there.
    for (int32_t cp = al_ustr_get_next(u, &pos); cp >= 0; cp = al_ustr_get_next(u, &pos)) {
        cps.push_back(cp);
    }
    float pen = 0.0f;
    for (size_t i = 0; i < cps.size(); ++i) {
        f(cps[i], pen);
        const int next = i + 1 < cps.size() ? cps[i + 1] : ALLEGRO_NO_KERNING;
        pen += static_cast<float>(al_get_glyph_advance(font, cps[i], next));
        // Tracking goes between glyphs, not after the last, so centred text is not pushed aside.
        // Advances of 10, 10, 10 with tracking 2 put the pens at 0, 12 and 24 and return 34.
        if (i + 1 < cps.size()) {
            pen += trackingSuper;
        }
    }
    return pen;
}

// Replaces the transform of the current target bitmap instead of adding to it, so the target must
// be chosen first.
void useScale(float scale)
{
    ALLEGRO_TRANSFORM t;
    al_identity_transform(&t);
    al_scale_transform(&t, scale, scale);
    al_use_transform(&t);
}

// The mean of one pixel's supersample x supersample block of a locked layer, premultiplied.
void averageBlock(const ALLEGRO_LOCKED_REGION* lock, int x, int y, float* p)
{
    // Folds the byte range and the block's sample count into one factor, so the sums stay exact
    // integers until the end.
    const float norm = 1.0f / (byteScale * supersample * supersample);
    unsigned sum[channelCount] = {0, 0, 0, 0};
    for (int j = 0; j < supersample; ++j) {
        const auto* row = static_cast<const unsigned char*>(lock->data) +
                          static_cast<ptrdiff_t>(y * supersample + j) * lock->pitch;
        for (int i = 0; i < supersample; ++i) {
            for (int c = 0; c < channelCount; ++c) {
                sum[c] += row[channelCount * (x * supersample + i) + c];
            }
        }
    }
    for (int c = 0; c < channelCount; ++c) {
        p[c] = static_cast<float>(sum[c]) * norm;
    }
}

}  // namespace

// Does not clamp t; gradientFill does that before calling.
Rgba mix(Rgba x, Rgba y, float t)
{
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

int artScale() { return scaleInUse; }

// Scopes may nest, each restoring the value it found, even when an exception leaves it.
PaintingScale::PaintingScale(int k) : previous(scaleInUse) { scaleInUse = k; }
PaintingScale::~PaintingScale() { scaleInUse = previous; }

float unitCentre(int pixel) { return (fl(pixel) + pixelCentre) / fl(scaleInUse); }

// At scale 2, pixels 6 and 7 both belong to unit 3.
int unitOf(int pixel) { return pixel / scaleInUse; }

Image::Image(int w, int h) : width(w), height(h), pixels(channelCount * static_cast<size_t>(w) * h, 0.0f) {}

// Takes sheet units, whereas Image's constructor takes pixels.
Image blank(int w, int h) { return Image(w * scaleInUse, h * scaleInUse); }

// Takes straight colour and stores it premultiplied, the form the other operations here expect.
void Image::set(int x, int y, Rgba c)
{
    float* p = at(x, y);
    p[0] = c.r * c.a;
    p[1] = c.g * c.a;
    p[2] = c.b * c.a;
    p[alphaChannel] = c.a;
}

// The offset is in sheet units and may be negative; what falls outside dst is dropped. White at
// alpha 0.5 laid with opacity 0.5 over opaque black gives k = 0.75, colour 0.25 and alpha 1.
void over(Image& dst, const Image& src, int dx, int dy, float opacity)
{
    dx *= scaleInUse;
    dy *= scaleInUse;
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            if (!dst.contains(x + dx, y + dy)) {
                continue;
            }
            const float* s = src.at(x, y);
            float* d = dst.at(x + dx, y + dy);
            const float k = 1.0f - s[alphaChannel] * opacity;
            for (int c = 0; c < channelCount; ++c) {
                d[c] = s[c] * opacity + d[c] * k;
            }
        }
    }
}

// Replaces instead of blending, so clear pixels of src erase what dst held.
void copyInto(Image& dst, const Image& src, int dx, int dy)
{
    dx *= scaleInUse;
    dy *= scaleInUse;
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            if (dst.contains(x + dx, y + dy)) {
                std::copy(src.at(x, y), src.at(x, y) + channelCount, dst.at(x + dx, y + dy));
            }
        }
    }
}

// Scaling colour along with alpha keeps the pixels premultiplied. The mask is read at img's own
// coordinates, so it must be at least as large.
void maskWith(Image& img, const Image& mask)
{
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            float* p = img.at(x, y);
            for (int c = 0; c < channelCount; ++c) {
                p[c] *= mask.alpha(x, y);
            }
        }
    }
}

Image colourise(const Image& mask, Rgba c)
{
    Image out(mask.width, mask.height);
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            out.set(x, y, {c.r, c.g, c.b, c.a * mask.alpha(x, y)});
        }
    }
    return out;
}

// Taking the maximum keeps a shared soft edge soft: 0.5 and 0.5 stay 0.5. The result has a's size,
// which b must cover.
Image maskUnion(const Image& a, const Image& b)
{
    Image out(a.width, a.height);
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            out.set(x, y, {1, 1, 1, std::max(a.alpha(x, y), b.alpha(x, y))});
        }
    }
    return out;
}

Image solid(int w, int h, Rgba c)
{
    Image out = blank(w, h);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            out.set(x, y, c);
        }
    }
    return out;
}

Image dilate(const Image& mask, float radius)
{
    radius *= fl(scaleInUse);
    // The brush reaches zero half a pixel beyond the radius, so this window misses nothing. A
    // radius of 2 pixels gives reach 3, or 49 samples for each output pixel; the cost grows with
    // the square of the radius.
    const int reach = static_cast<int>(std::ceil(radius + 1.0f));
    Image out(mask.width, mask.height);
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            out.set(x, y, {1, 1, 1, brushCoverage(mask, x, y, radius, reach)});
        }
    }
    return out;
}

Image blur(const Image& src, float sigma)
{
    sigma *= fl(scaleInUse);
    const int reach = static_cast<int>(std::ceil(sigma * blurReachInSigmas));
    const std::vector<float> kernel = gaussianKernel(sigma, reach);
    // Two one-dimensional passes equal the full square kernel at far less cost: sigma 3 pixels
    // gives reach 9, so 38 samples a pixel instead of 361.
    return blurPass(blurPass(src, kernel, 1, 0), kernel, 0, 1);
}

// Keeps the size of src: what moves past an edge is lost, and the strip left behind is clear.
Image shifted(const Image& src, int dx, int dy)
{
    Image out(src.width, src.height);
    copyInto(out, src, dx, dy);
    return out;
}

Image rotated180(const Image& src)
{
    Image out(src.width, src.height);
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            const float* s = src.at(src.width - 1 - x, src.height - 1 - y);
            std::copy(s, s + channelCount, out.at(x, y));
        }
    }
    return out;
}

// y0 and y1 are in sheet units and must differ; rows beyond them hold the end colours. From 10 to
// 20, a row centred at 15 gets an even mix.
Image gradientFill(const Image& mask, Rgba top, Rgba bottom, float y0, float y1)
{
    Image out(mask.width, mask.height);
    for (int y = 0; y < mask.height; ++y) {
        // Each row takes the gradient's value at its centre.
        const float t = std::clamp((unitCentre(y) - y0) / (y1 - y0), 0.0f, 1.0f);
        const Rgba c = mix(top, bottom, t);
        for (int x = 0; x < mask.width; ++x) {
            out.set(x, y, {c.r, c.g, c.b, c.a * mask.alpha(x, y)});
        }
    }
    return out;
}

void binariseOver(Image& img, Rgba under, float threshold)
{
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            float* p = img.at(x, y);
            // Leaves only fully clear or fully opaque pixels. One at alpha 0.75 that passes the
            // threshold takes a quarter of under, whose own alpha is ignored.
            if (p[alphaChannel] < threshold) {
                std::fill(p, p + channelCount, 0.0f);
                continue;
            }
            const float k = 1.0f - p[alphaChannel];
            p[0] += under.r * k;
            p[1] += under.g * k;
            p[2] += under.b * k;
            p[alphaChannel] = 1.0f;
        }
    }
}

Fonts::Fonts(std::string fontPath) : path(std::move(fontPath)) {}

// The cache owns its fonts, so pointers from supersampled are valid only while this object lives.
Fonts::~Fonts()
{
    for (const Loaded& entry : loaded) {
        al_destroy_font(entry.font);
    }
}

ALLEGRO_FONT* Fonts::supersampled(int unitSize)
{
    // The key is the final pixel size, so size 20 at scale 1 and size 10 at scale 2 share one
    // font.
    const int size = unitSize * resolution();
    for (const Loaded& entry : loaded) {
        if (entry.size == size) {
            return entry.font;
        }
    }
    ALLEGRO_FONT* font = al_load_ttf_font(path.c_str(), size, 0);
    if (!font) {
        throw std::runtime_error("cannot load the font " + path);
    }
    loaded.push_back({size, font});
    return font;
}

// Allegro's default blender expects premultiplied colour.
ALLEGRO_COLOR toAllegro(Rgba c) { return al_map_rgba_f(c.r * c.a, c.g * c.a, c.b * c.a, c.a); }

Layer::Layer(int w, int h) : width(w), height(h), scale(scaleInUse)
{
    // Memory bitmaps need no display, and the fixed format lets resolve read the bytes directly.
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    al_set_new_bitmap_format(ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE);
    bitmap = al_create_bitmap(w * supersample * scale, h * supersample * scale);
    if (!bitmap) {
        throw std::runtime_error("cannot create a memory bitmap");
    }
    al_set_target_bitmap(bitmap);
    al_clear_to_color(al_map_rgba(0, 0, 0, 0));
    target();
}

Layer::~Layer() { al_destroy_bitmap(bitmap); }

// Call this again before drawing shapes if another bitmap has become the target; coordinates are
// then in sheet units.
void Layer::target()
{
    al_set_target_bitmap(bitmap);
    useScale(fl(supersample * scale));
}

float advanceWidth(Fonts& fonts, int size, const std::string& s, float tracking)
{
    const float r = fl(resolution());
    return walkGlyphs(fonts.supersampled(size), s, tracking * r, [](int32_t, float) {}) / r;
}

// The box is relative to the pen's start and the top of the text line. The string needs at least
// one glyph with ink, or the unbounded starting values end up in the result.
InkBox inkBox(Fonts& fonts, int size, const std::string& s, float tracking)
{
    ALLEGRO_FONT* font = fonts.supersampled(size);
    const float r = fl(resolution());
    float x0 = unbounded, y0 = unbounded, x1 = -unbounded, y1 = -unbounded;
    walkGlyphs(font, s, tracking * r, [&](int32_t cp, float pen) {
        int bx, by, bw, bh;
        // Glyphs without ink, such as spaces, do not widen the box, though the pen still moves
        // past them.
        if (!al_get_glyph_dimensions(font, cp, &bx, &by, &bw, &bh) || bw == 0) {
            return;
        }
        x0 = std::min(x0, pen + fl(bx));
        y0 = std::min(y0, fl(by));
        x1 = std::max(x1, pen + fl(bx + bw));
        y1 = std::max(y1, fl(by + bh));
    });
    return {x0 / r, y0 / r, (x1 - x0) / r, (y1 - y0) / r};
}

// The glyphs are placed in supersampled pixels with no transform, so that each lands on
// whole pixels and Allegro blits it on its plain (unfiltered) path.
void Layer::text(Fonts& fonts, int size, Rgba c, float x, float y, int flags, const std::string& s,
                 float tracking)
{
    // Font size and resolution must match this bitmap even if the scale in use has changed since
    // the layer was built.
    const PaintingScale layerScale(scale);
    ALLEGRO_FONT* font = fonts.supersampled(size);
    const float r = fl(resolution());
    al_set_target_bitmap(bitmap);
    useScale(1.0f);
    const float advance = advanceWidth(fonts, size, s, tracking) * r;
    float left = x * r;
    if (flags & ALLEGRO_ALIGN_CENTRE) {
        left -= advance / 2.0f;
    }
    if (flags & ALLEGRO_ALIGN_RIGHT) {
        left -= advance;
    }
    const ALLEGRO_COLOR colour = toAllegro(c);
    const float top = std::round(y * r);
    walkGlyphs(font, s, tracking * r, [&](int32_t cp, float pen) {
        // Rounds the summed position, not each advance, so errors do not build up along the line.
        al_draw_glyph(font, colour, std::round(left + pen), top, cp);
    });
    // Brings back the sheet-unit transform for shapes drawn after the text.
    target();
}

Image Layer::resolve() const
{
    // Uses the layer's own scale, so the image matches the bitmap whatever scale is in use now.
    Image out(width * scale, height * scale);
    ALLEGRO_LOCKED_REGION* lock = al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    if (!lock) {
        throw std::runtime_error("cannot lock a memory bitmap");
    }
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            averageBlock(lock, x, y, out.at(x, y));
        }
    }
    al_unlock_bitmap(bitmap);
    return out;
}

}  // namespace gen
