// Sheet pieces, the game's bitmaps and texts, card pictures and the caption banners, each drawn at
// the art scale: every coordinate in picture pixels times artScale, from the sheet and the
// pictures of that scale.
#include "gfx/gfx.h"

#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <optional>

#include "core/game_state.h"
#include "gfx/drawing.h"
#include "input/input.h"
#include "platform/platform.h"

namespace {

constexpr int bannerX = 40;
constexpr int bannerY = 20;
// The steps build on one another: showBanner lays tints 0 to 29 over each other without restoring
// the background between them, so with Allegro's default blender the strip ends near 83 percent
// cover, although the last tint alone is only 29/255.
constexpr int bannerSteps = 30;
constexpr double bannerStepRest = 0.01;
constexpr int restoredTopRows = 50;  // the strip is 35 rows from y 20, so its last 5 keep older layers

// A text's or a frame's edge pixels are blended a little beyond its outline.
constexpr float blendMargin = 1;

float fl(int v) { return static_cast<float>(v); }

// Where draws may change the current target, set by limitDrawingTo; none: everywhere.
std::optional<Area> drawingLimit;
float scale() { return fl(artScale); }

// A bitmap's size in picture pixels: the game's pictures hold artScale pixels for each.
float widthOf(ALLEGRO_BITMAP* bitmap) { return fl(al_get_bitmap_width(bitmap)) / scale(); }
float heightOf(ALLEGRO_BITMAP* bitmap) { return fl(al_get_bitmap_height(bitmap)) / scale(); }

// The picture a bitmap is, by name where the game made it.
Draw from(ALLEGRO_BITMAP* bitmap)
{
    Draw d;
    // The pointer is stored for named pictures too, but bitmapOf then goes by the name and ignores
    // it, so a draw repeated later uses whatever bitmap bears that name by then.
    d.otherBitmap = bitmap;
    if (bitmap == canvas) d.source = Source::canvasPicture;
    if (bitmap == background) d.source = Source::backgroundPicture;
    if (bitmap == sheet) d.source = Source::sheetPiece;
    const auto card = std::find(std::begin(cardFaces), std::end(cardFaces), bitmap);
    if (card != std::end(cardFaces)) {
        d.source = Source::cardPicture;
        d.card = static_cast<int>(card - std::begin(cardFaces));
    }
    return d;
}

ALLEGRO_BITMAP* bitmapOf(const Draw& d)
{
    switch (d.source) {
    case Source::sheetPiece: return sheet;
    case Source::canvasPicture: return canvas;
    case Source::backgroundPicture: return background;
    case Source::cardPicture: return cardFaces[d.card];
    default: return d.otherBitmap;
    }
}

ALLEGRO_FONT* fontOf(const Draw& d)
{
    switch (d.source) {
    case Source::largeFont: return fontLarge;
    case Source::mediumFont: return fontMedium;
    case Source::smallFont: return fontSmall;
    default: return d.otherFont;
    }
}

Source sourceOf(ALLEGRO_FONT* font)
{
    if (font == fontLarge) return Source::largeFont;
    if (font == fontMedium) return Source::mediumFont;
    if (font == fontSmall) return Source::smallFont;
    return Source::other;
}

// canvas and background are opaque everywhere: they start opaque black and everything is drawn
// over that.
bool opaquePicture(Source source) { return source == Source::canvasPicture || source == Source::backgroundPicture; }

Draw pieceDraw(Call call, const SheetPiece& piece, float x, float y, float w, float h)
{
    Draw d;
    d.call = call;
    d.source = Source::sheetPiece;
    d.sx = fl(piece.x);
    d.sy = fl(piece.y);
    d.sw = fl(piece.w);
    d.sh = fl(piece.h);
    d.x = x;
    d.y = y;
    d.w = w;
    d.h = h;
    // A tint may let the old pixels through, so even an opaque piece counts as hiding nothing once
    // tinted.
    d.hides = piece.opaque && call != Call::tintedScaled;
    return d;
}

Draw bitmapDraw(Call call, ALLEGRO_BITMAP* bitmap, float sx, float sy, float sw, float sh, float x, float y)
{
    Draw d = from(bitmap);
    d.call = call;
    d.sx = sx;
    d.sy = sy;
    d.sw = d.w = sw;
    d.sh = d.h = sh;
    d.x = x;
    d.y = y;
    d.hides = opaquePicture(d.source) && call != Call::tintedScaled && call != Call::tintedWhole;
    return d;
}

// Where a line of text lands: its ink as the font draws it, in picture pixels.
void reachOfText(Draw& d)
{
    ALLEGRO_FONT* font = fontOf(d);
    int bx = 0, by = 0, bw = 0, bh = 0;
    al_get_text_dimensions(font, d.text.c_str(), &bx, &by, &bw, &bh);
    // Alignment shifts by the advance width, while the ink box may start beside the origin, so
    // both are needed. Horizontal values stay in font pixels until divided by the scale: at
    // artScale 2, a centred text at x 100 with width 60, bx 2 and bw 56 starts at 170 and reaches
    // from 85 to 115, margins included.
    const float width = fl(al_get_text_width(font, d.text.c_str()));
    float start = d.x * scale();
    if (d.flags & ALLEGRO_ALIGN_CENTRE) start -= width / 2;
    if (d.flags & ALLEGRO_ALIGN_RIGHT) start -= width;
    d.left = (start + fl(bx)) / scale() - blendMargin;
    d.right = (start + fl(bx + bw)) / scale() + blendMargin;
    d.top = d.y + fl(by) / scale() - blendMargin;
    d.bottom = d.y + fl(by + bh) / scale() + blendMargin;
}

// Fills in the rectangle that perform reports and hands to keep. A clear takes its size from the
// current target, so the target must be set before a draw is performed.
void findReach(Draw& d)
{
    switch (d.call) {
    case Call::text: reachOfText(d); break;
    case Call::roundedFrame:
        // The line straddles its outline, half the thickness to each side: left 10 with thickness
        // 2 gives 10 - 1 - 1 = 8.
        d.left = d.x - d.thickness / 2 - blendMargin;
        d.top = d.y - d.thickness / 2 - blendMargin;
        d.right = d.w + d.thickness / 2 + blendMargin;
        d.bottom = d.h + d.thickness / 2 + blendMargin;
        break;
    case Call::clear: {
        ALLEGRO_BITMAP* target = al_get_target_bitmap();
        d.left = d.top = 0;
        d.right = widthOf(target);
        d.bottom = heightOf(target);
        break;
    }
    default:
        d.left = d.x;
        d.top = d.y;
        d.right = d.x + d.w;
        d.bottom = d.y + d.h;
    }
}

}  // namespace

// Reads neither the reach nor drawingLimit, only the source's name and unscaled numbers, so a draw
// can be run again once artScale and the pictures have changed together. At scale 2 a card face at
// sheet x 82 is cut from x 164.
void execute(const Draw& d)
{
    const float k = scale();
    ALLEGRO_BITMAP* bitmap = bitmapOf(d);
    switch (d.call) {
    case Call::region: al_draw_bitmap_region(bitmap, d.sx * k, d.sy * k, d.sw * k, d.sh * k, d.x * k, d.y * k, 0); break;
    case Call::scaled:
        al_draw_scaled_bitmap(bitmap, d.sx * k, d.sy * k, d.sw * k, d.sh * k, d.x * k, d.y * k, d.w * k, d.h * k, 0);
        break;
    case Call::tintedScaled:
        al_draw_tinted_scaled_bitmap(bitmap, d.colour, d.sx * k, d.sy * k, d.sw * k, d.sh * k, d.x * k, d.y * k,
                                     d.w * k, d.h * k, 0);
        break;
    case Call::whole: al_draw_bitmap(bitmap, d.x * k, d.y * k, 0); break;
    case Call::tintedWhole: al_draw_tinted_bitmap(bitmap, d.colour, d.x * k, d.y * k, 0); break;
    // The position is scaled but the glyphs are not, so the font itself must already be of the art
    // scale.
    case Call::text: al_draw_text(fontOf(d), d.colour, d.x * k, d.y * k, d.flags, d.text.c_str()); break;
    case Call::roundedFrame:
        al_draw_rounded_rectangle(d.x * k, d.y * k, d.w * k, d.h * k, d.radius * k, d.radius * k, d.colour,
                                  d.thickness * k);
        break;
    case Call::clear: al_clear_to_color(d.colour); break;
    }
}

void perform(Draw d)
{
    findReach(d);
    execute(d);
    // These are trimmed copies, so that the kept draw retains its full reach: a draw from x 0 to
    // 100 under a limit of 30 to 60 is reported as starting at 30 and 30 wide.
    float left = d.left, top = d.top, right = d.right, bottom = d.bottom;
    if (drawingLimit) {
        left = std::max(left, fl(drawingLimit->left));
        top = std::max(top, fl(drawingLimit->top));
        right = std::min(right, fl(drawingLimit->right));
        bottom = std::min(bottom, fl(drawingLimit->bottom));
    }
    if (right > left && bottom > top) noteDrawn(left, top, right - left, bottom - top);
    keep(d);  // the whole draw: outside the limit the target holds what it would have made
}

// Sets two things that must agree: drawingLimit trims what perform reports, and the clipping
// rectangle stops the pixels. Allegro keeps the clipping rectangle with the target bitmap, so
// choose the target first and call drawEverywhere while it is still the target; otherwise that
// bitmap stays clipped after the limit is gone.
void limitDrawingTo(const Area& area)
{
    drawingLimit = area;
    al_set_clipping_rectangle(area.left * artScale, area.top * artScale, area.width() * artScale,
                              area.height() * artScale);
}

void drawEverywhere()
{
    drawingLimit.reset();
    al_reset_clipping_rectangle();
}

// al_map_rgba does not multiply the colour by its alpha. With Allegro's default blender,
// half-transparent white is therefore 128, 128, 128, 128 and not 255, 255, 255, 128.
ALLEGRO_COLOR mapTint(const Tint& tint) { return al_map_rgba(tint.r, tint.g, tint.b, tint.a); }

// Fades colour and alpha together: under the default blender 0 draws nothing and 255 leaves the
// picture as it is. k must lie in 0 to 255, since the cast wraps 256 round to 0.
ALLEGRO_COLOR evenTint(int k)
{
    const auto c = static_cast<unsigned char>(k);
    return al_map_rgba(c, c, c, c);
}

ALLEGRO_COLOR blackTint(int a) { return al_map_rgba(0, 0, 0, static_cast<unsigned char>(a)); }

void drawPiece(const SheetPiece& piece, float x, float y)
{
    perform(pieceDraw(Call::region, piece, x, y, fl(piece.w), fl(piece.h)));
}

void drawPieceScaled(const SheetPiece& piece, float x, float y, float w, float h)
{
    perform(pieceDraw(Call::scaled, piece, x, y, w, h));
}

void drawPieceTinted(const SheetPiece& piece, ALLEGRO_COLOR tint, float x, float y, float w, float h)
{
    Draw d = pieceDraw(Call::tintedScaled, piece, x, y, w, h);
    d.colour = tint;
    perform(d);
}

void drawBitmap(ALLEGRO_BITMAP* bitmap, float x, float y)
{
    perform(bitmapDraw(Call::whole, bitmap, 0, 0, widthOf(bitmap), heightOf(bitmap), x, y));
}

void drawTintedBitmap(ALLEGRO_BITMAP* bitmap, ALLEGRO_COLOR tint, float x, float y)
{
    Draw d = bitmapDraw(Call::tintedWhole, bitmap, 0, 0, widthOf(bitmap), heightOf(bitmap), x, y);
    d.colour = tint;
    perform(d);
}

void drawInPlace(ALLEGRO_BITMAP* bitmap, float x, float y, float w, float h)
{
    perform(bitmapDraw(Call::region, bitmap, x, y, w, h, x, y));
}

void drawInPlaceScaled(ALLEGRO_BITMAP* bitmap, float x, float y, float w, float h)
{
    perform(bitmapDraw(Call::scaled, bitmap, x, y, w, h, x, y));
}

void drawTintedScaled(ALLEGRO_BITMAP* bitmap, ALLEGRO_COLOR tint, float sx, float sy, float sw, float sh, float x,
                      float y, float w, float h)
{
    Draw d = bitmapDraw(Call::tintedScaled, bitmap, sx, sy, sw, sh, x, y);
    d.w = w;
    d.h = h;
    d.colour = tint;
    perform(d);
}

void drawText(ALLEGRO_FONT* font, ALLEGRO_COLOR colour, float x, float y, int flags, const std::string& text)
{
    Draw d;
    d.call = Call::text;
    d.source = sourceOf(font);
    d.otherFont = font;
    d.colour = colour;
    d.x = x;
    d.y = y;
    d.flags = flags;
    d.text = text;
    perform(d);
}

void drawRoundedFrame(float left, float top, float right, float bottom, float radius, ALLEGRO_COLOR colour,
                      float thickness)
{
    Draw d;
    d.call = Call::roundedFrame;
    d.x = left;
    d.y = top;
    d.w = right;  // a frame keeps its right and bottom edges where others keep their size
    d.h = bottom;
    d.radius = radius;
    d.thickness = thickness;
    d.colour = colour;
    perform(d);
}

void clearPicture(ALLEGRO_COLOR colour)
{
    Draw d;
    d.call = Call::clear;
    d.colour = colour;
    d.hides = colour.a >= 1.0f;
    perform(d);
}

// canvas is opaque everywhere, so a piece of it drawn over the back buffer replaces what lay
// there, exactly as the whole would.
void showCanvas()
{
    const Area stale = canvasDifference();
    if (stale.left == 0 && stale.top == 0 && stale.right == windowWidth && stale.bottom == windowHeight) {
        drawBitmap(canvas, 0, 0);
    } else if (!stale.empty()) {
        drawInPlace(canvas, fl(stale.left), fl(stale.top), fl(stale.width()), fl(stale.height()));
    }
    // Reached also when nothing was stale and nothing was drawn. It comes last because the stale
    // area has to be read and drawn before the two count as equal.
    backBufferMatchesCanvas();
}

// Each picture becomes the drawing target in turn and the last one, index 51, stays so; the caller
// must choose its own target afterwards.
void buildCardFaces()
{
    for (int column = 0; column < atlas::faceColumns; ++column) {
        for (int row = 0; row < atlas::faceRows; ++row) {
            al_set_target_bitmap(cardFaces[atlas::faceRows * column + row]);
            drawPiece(atlas::cardBase, 0, 0);
            // The face goes on second; being 82 by 120 on a base of 87 by 125, it leaves 5 pixels
            // of the base showing at the right and bottom.
            drawPiece(atlas::cardFace(column, row), 0, 0);
        }
    }
}

// Draws on the current target but shows the back buffer through flipDisplay, so the back buffer
// must be the target. With Escape already down it returns before touching the picture.
void showBanner(int sheetY)
{
    if (escapeDown()) return;
    // Covers an earlier caption first, because the fade only adds to what is there and would
    // otherwise mix with the old strip.
    drawInPlaceScaled(background, 0, 0, windowWidth, restoredTopRows);
    const SheetPiece strip = atlas::banner(sheetY);
    for (int i = 0; i < bannerSteps; ++i) {
        // Checked before each step, so Escape ends the fade early and leaves the strip as far as
        // it got.
        if (escapeDown()) return;
        drawPieceTinted(strip, evenTint(i), bannerX, bannerY, fl(strip.w), fl(strip.h));
        flipDisplay();
        restFrame(bannerStepRest);
    }
}
