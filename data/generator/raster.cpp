// Drawing surfaces for the data generator: layers, images and the compositing between them.

#include "raster.h"

#include <allegro5/allegro_ttf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace gen {

Rgba rgb(int r, int g, int b, float a) { return {fl(r) / 255.0f, fl(g) / 255.0f, fl(b) / 255.0f, a}; }

Rgba mix(Rgba x, Rgba y, float t)
{
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Image::Image(int w, int h) : w_(w), h_(h), px_(4 * static_cast<size_t>(w) * h, 0.0f) {}

void Image::set(int x, int y, Rgba c)
{
    float* p = at(x, y);
    p[0] = c.r * c.a;
    p[1] = c.g * c.a;
    p[2] = c.b * c.a;
    p[3] = c.a;
}

void over(Image& dst, const Image& src, int dx, int dy, float opacity)
{
    for (int y = 0; y < src.height(); ++y) {
        const int ty = y + dy;
        if (ty < 0 || ty >= dst.height()) continue;
        for (int x = 0; x < src.width(); ++x) {
            const int tx = x + dx;
            if (tx < 0 || tx >= dst.width()) continue;
            const float* s = src.at(x, y);
            float* d = dst.at(tx, ty);
            const float k = 1.0f - s[3] * opacity;
            for (int c = 0; c < 4; ++c) d[c] = s[c] * opacity + d[c] * k;
        }
    }
}

void copyInto(Image& dst, const Image& src, int dx, int dy)
{
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const int tx = x + dx, ty = y + dy;
            if (tx < 0 || ty < 0 || tx >= dst.width() || ty >= dst.height()) continue;
            std::copy(src.at(x, y), src.at(x, y) + 4, dst.at(tx, ty));
        }
}

void maskWith(Image& img, const Image& mask)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            float* p = img.at(x, y);
            for (int c = 0; c < 4; ++c) p[c] *= mask.alpha(x, y);
        }
}

Image colourise(const Image& mask, Rgba c)
{
    Image out(mask.width(), mask.height());
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) out.set(x, y, {c.r, c.g, c.b, c.a * mask.alpha(x, y)});
    return out;
}

Image dilate(const Image& mask, float radius)
{
    const int reach = static_cast<int>(std::ceil(radius + 1.0f));
    Image out(mask.width(), mask.height());
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            float best = 0.0f;
            for (int j = -reach; j <= reach; ++j) {
                const int sy = y + j;
                if (sy < 0 || sy >= mask.height()) continue;
                for (int i = -reach; i <= reach; ++i) {
                    const int sx = x + i;
                    if (sx < 0 || sx >= mask.width()) continue;
                    const float d = std::sqrt(static_cast<float>(i * i + j * j));
                    const float brush = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
                    best = std::max(best, brush * mask.alpha(sx, sy));
                }
            }
            out.set(x, y, {1, 1, 1, best});
        }
    return out;
}

Image blur(const Image& src, float sigma)
{
    const int reach = static_cast<int>(std::ceil(sigma * 3.0f));
    std::vector<float> kernel(2 * reach + 1);
    float sum = 0.0f;
    for (int i = -reach; i <= reach; ++i) sum += kernel[i + reach] = std::exp(-0.5f * fl(i * i) / (sigma * sigma));
    for (float& k : kernel) k /= sum;

    const int w = src.width(), h = src.height();
    Image pass(w, h), out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float* d = pass.at(x, y);
            for (int i = -reach; i <= reach; ++i) {
                if (x + i < 0 || x + i >= w) continue;  // outside the image is clear
                const float* s = src.at(x + i, y);
                for (int c = 0; c < 4; ++c) d[c] += s[c] * kernel[i + reach];
            }
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float* d = out.at(x, y);
            for (int j = -reach; j <= reach; ++j) {
                if (y + j < 0 || y + j >= h) continue;
                const float* s = pass.at(x, y + j);
                for (int c = 0; c < 4; ++c) d[c] += s[c] * kernel[j + reach];
            }
        }
    return out;
}

Image shifted(const Image& src, int dx, int dy)
{
    Image out(src.width(), src.height());
    copyInto(out, src, dx, dy);
    return out;
}

Image gradientFill(const Image& mask, Rgba top, Rgba bottom, float y0, float y1)
{
    Image out(mask.width(), mask.height());
    for (int y = 0; y < mask.height(); ++y) {
        const float t = std::clamp((fl(y) + 0.5f - y0) / (y1 - y0), 0.0f, 1.0f);
        const Rgba c = mix(top, bottom, t);
        for (int x = 0; x < mask.width(); ++x) out.set(x, y, {c.r, c.g, c.b, c.a * mask.alpha(x, y)});
    }
    return out;
}

void binariseOver(Image& img, Rgba under, float threshold)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            float* p = img.at(x, y);
            if (p[3] < threshold) {
                std::fill(p, p + 4, 0.0f);
                continue;
            }
            const float k = 1.0f - p[3];
            p[0] += under.r * k;
            p[1] += under.g * k;
            p[2] += under.b * k;
            p[3] = 1.0f;
        }
}

Fonts::~Fonts()
{
    for (auto& entry : cache_) al_destroy_font(entry.second);
}

ALLEGRO_FONT* Fonts::load(int size)
{
    for (auto& entry : cache_)
        if (entry.first == size) return entry.second;
    ALLEGRO_FONT* f = al_load_ttf_font(path_.c_str(), size, 0);
    if (!f) throw std::runtime_error("cannot load the font " + path_);
    cache_.emplace_back(size, f);
    return f;
}

ALLEGRO_FONT* Fonts::super(int pixelSize) { return load(pixelSize * kSuper); }

ALLEGRO_COLOR toAllegro(Rgba c) { return al_map_rgba_f(c.r * c.a, c.g * c.a, c.b * c.a, c.a); }

Layer::Layer(int w, int h) : w_(w), h_(h)
{
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    al_set_new_bitmap_format(ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE);
    bmp_ = al_create_bitmap(w * kSuper, h * kSuper);
    if (!bmp_) throw std::runtime_error("cannot create a memory bitmap");
    al_set_target_bitmap(bmp_);
    al_clear_to_color(al_map_rgba(0, 0, 0, 0));
    target();
}

Layer::~Layer() { al_destroy_bitmap(bmp_); }

void Layer::target()
{
    al_set_target_bitmap(bmp_);
    ALLEGRO_TRANSFORM t;
    al_identity_transform(&t);
    al_scale_transform(&t, kSuper, kSuper);
    al_use_transform(&t);
}

namespace {

// Walks a UTF-8 string glyph by glyph, calling f(codepoint, penX) in supersampled units.
template <typename F>
float walkGlyphs(ALLEGRO_FONT* font, const std::string& s, float trackingSuper, F f)
{
    ALLEGRO_USTR_INFO info;
    const ALLEGRO_USTR* u = al_ref_cstr(&info, s.c_str());
    int pos = 0;
    std::vector<int32_t> cps;
    for (int32_t cp = al_ustr_get_next(u, &pos); cp >= 0; cp = al_ustr_get_next(u, &pos)) cps.push_back(cp);
    float pen = 0.0f;
    for (size_t i = 0; i < cps.size(); ++i) {
        f(cps[i], pen);
        const int next = i + 1 < cps.size() ? cps[i + 1] : ALLEGRO_NO_KERNING;
        pen += static_cast<float>(al_get_glyph_advance(font, cps[i], next));
        if (i + 1 < cps.size()) pen += trackingSuper;
    }
    return pen;
}

}  // namespace

float advanceWidth(Fonts& fonts, int size, const std::string& s, float tracking)
{
    return walkGlyphs(fonts.super(size), s, tracking * kSuper, [](int32_t, float) {}) / kSuper;
}

InkBox inkBox(Fonts& fonts, int size, const std::string& s, float tracking)
{
    ALLEGRO_FONT* font = fonts.super(size);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    walkGlyphs(font, s, tracking * kSuper, [&](int32_t cp, float pen) {
        int bx, by, bw, bh;
        if (!al_get_glyph_dimensions(font, cp, &bx, &by, &bw, &bh) || bw == 0) return;
        x0 = std::min(x0, pen + fl(bx));
        y0 = std::min(y0, static_cast<float>(by));
        x1 = std::max(x1, pen + fl(bx + bw));
        y1 = std::max(y1, static_cast<float>(by + bh));
    });
    return {x0 / kSuper, y0 / kSuper, (x1 - x0) / kSuper, (y1 - y0) / kSuper};
}

void Layer::text(Fonts& fonts, int size, Rgba c, float x, float y, int flags, const std::string& s,
                 float tracking)
{
    ALLEGRO_FONT* font = fonts.super(size);
    al_set_target_bitmap(bmp_);
    ALLEGRO_TRANSFORM identity;
    al_identity_transform(&identity);
    al_use_transform(&identity);
    const float width = advanceWidth(fonts, size, s, tracking) * kSuper;
    float left = x * kSuper;
    if (flags & ALLEGRO_ALIGN_CENTRE) left -= width / 2.0f;
    if (flags & ALLEGRO_ALIGN_RIGHT) left -= width;
    const ALLEGRO_COLOR colour = toAllegro(c);
    // Whole supersampled pixels keep glyph blits on Allegro's plain (unfiltered) path.
    const float top = std::round(y * kSuper);
    walkGlyphs(font, s, tracking * kSuper, [&](int32_t cp, float pen) {
        al_draw_glyph(font, colour, std::round(left + pen), top, cp);
    });
    target();
}

Image Layer::resolve() const
{
    Image out(w_, h_);
    ALLEGRO_LOCKED_REGION* lock = al_lock_bitmap(bmp_, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    if (!lock) throw std::runtime_error("cannot lock a memory bitmap");
    const float norm = 1.0f / (255.0f * kSuper * kSuper);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            unsigned sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < kSuper; ++j) {
                const auto* row = static_cast<const unsigned char*>(lock->data) +
                                  static_cast<ptrdiff_t>(y * kSuper + j) * lock->pitch;
                for (int i = 0; i < kSuper; ++i)
                    for (int c = 0; c < 4; ++c) sum[c] += row[4 * (x * kSuper + i) + c];
            }
            float* p = out.at(x, y);
            for (int c = 0; c < 4; ++c) p[c] = static_cast<float>(sum[c]) * norm;
        }
    al_unlock_bitmap(bmp_);
    return out;
}

}  // namespace gen
