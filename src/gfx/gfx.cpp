// Sheet pieces, the game's bitmaps, card pictures and the caption banners.
#include "gfx/gfx.h"

#include "core/game_state.h"
#include "platform/platform.h"
#include "input/input.h"

namespace {

constexpr int bannerX = 40;
constexpr int bannerY = 20;
constexpr int bannerSteps = 30;
constexpr double bannerStepRest = 0.01;
constexpr int restoredTopRows = 50;  // the strip is 35 rows from y 20, so its last 5 keep older layers

float widthOf(ALLEGRO_BITMAP* bitmap) { return static_cast<float>(al_get_bitmap_width(bitmap)); }
float heightOf(ALLEGRO_BITMAP* bitmap) { return static_cast<float>(al_get_bitmap_height(bitmap)); }

}  // namespace

ALLEGRO_COLOR mapTint(const Tint& tint) { return al_map_rgba(tint.r, tint.g, tint.b, tint.a); }

ALLEGRO_COLOR evenTint(int k)
{
    const auto c = static_cast<unsigned char>(k);
    return al_map_rgba(c, c, c, c);
}

ALLEGRO_COLOR blackTint(int a) { return al_map_rgba(0, 0, 0, static_cast<unsigned char>(a)); }

void drawPiece(const SheetPiece& piece, float x, float y)
{
    al_draw_bitmap_region(sheet, piece.x, piece.y, piece.w, piece.h, x, y, 0);
    noteDrawn(x, y, static_cast<float>(piece.w), static_cast<float>(piece.h));
}

void drawPieceScaled(const SheetPiece& piece, float x, float y, float w, float h)
{
    al_draw_scaled_bitmap(sheet, piece.x, piece.y, piece.w, piece.h, x, y, w, h, 0);
    noteDrawn(x, y, w, h);
}

void drawPieceTinted(const SheetPiece& piece, ALLEGRO_COLOR tint, float x, float y, float w, float h)
{
    drawTintedScaled(sheet, tint, piece.x, piece.y, piece.w, piece.h, x, y, w, h);
}

void clearToBlack()
{
    al_clear_to_color(al_map_rgb(0, 0, 0));
    noteDrawn(0, 0, windowWidth, windowHeight);
}

void drawBitmap(ALLEGRO_BITMAP* bitmap, float x, float y)
{
    al_draw_bitmap(bitmap, x, y, 0);
    noteDrawn(x, y, widthOf(bitmap), heightOf(bitmap));
}

void drawTintedBitmap(ALLEGRO_BITMAP* bitmap, ALLEGRO_COLOR tint, float x, float y)
{
    al_draw_tinted_bitmap(bitmap, tint, x, y, 0);
    noteDrawn(x, y, widthOf(bitmap), heightOf(bitmap));
}

void drawInPlace(ALLEGRO_BITMAP* bitmap, float x, float y, float w, float h)
{
    al_draw_bitmap_region(bitmap, x, y, w, h, x, y, 0);
    noteDrawn(x, y, w, h);
}

void drawInPlaceScaled(ALLEGRO_BITMAP* bitmap, float x, float y, float w, float h)
{
    al_draw_scaled_bitmap(bitmap, x, y, w, h, x, y, w, h, 0);
    noteDrawn(x, y, w, h);
}

void drawTintedScaled(ALLEGRO_BITMAP* bitmap, ALLEGRO_COLOR tint, float sx, float sy, float sw, float sh, float x,
                      float y, float w, float h)
{
    al_draw_tinted_scaled_bitmap(bitmap, tint, sx, sy, sw, sh, x, y, w, h, 0);
    noteDrawn(x, y, w, h);
}

void buildCardFaces()
{
    for (int column = 0; column < atlas::faceColumns; ++column) {
        for (int row = 0; row < atlas::faceRows; ++row) {
            al_set_target_bitmap(cardFaces[atlas::faceRows * column + row]);
            drawPiece(atlas::cardBase, 0, 0);
            drawPiece(atlas::cardFace(column, row), 0, 0);
        }
    }
}

void showBanner(int sheetY)
{
    if (escapeDown()) return;
    drawInPlaceScaled(background, 0, 0, windowWidth, restoredTopRows);
    const SheetPiece strip = atlas::banner(sheetY);
    for (int i = 0; i < bannerSteps; ++i) {
        if (escapeDown()) return;
        drawPieceTinted(strip, evenTint(i), bannerX, bannerY, strip.w, strip.h);
        flipDisplay();
        restFrame(bannerStepRest);
    }
}
