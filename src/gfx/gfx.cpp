// Sheet pieces, card pictures and the caption banners.
#include "gfx/gfx.h"

#include "core/game_state.h"
#include "core/platform.h"

namespace {

constexpr int bannerX = 40;
constexpr int bannerY = 20;
constexpr int bannerSteps = 30;
constexpr double bannerStepRest = 0.01;
constexpr int restoredTopRows = 50;  // the strip is 35 rows from y 20, so its last 5 keep older layers

}  // namespace

void drawPiece(const SheetPiece& piece, float x, float y)
{
    al_draw_bitmap_region(sheet, piece.x, piece.y, piece.w, piece.h, x, y, 0);
}

void drawPieceScaled(const SheetPiece& piece, float x, float y, float w, float h)
{
    al_draw_scaled_bitmap(sheet, piece.x, piece.y, piece.w, piece.h, x, y, w, h, 0);
}

void drawPieceTinted(const SheetPiece& piece, ALLEGRO_COLOR tint, float x, float y, float w, float h)
{
    al_draw_tinted_scaled_bitmap(sheet, tint, piece.x, piece.y, piece.w, piece.h, x, y, w, h, 0);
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
    al_draw_scaled_bitmap(background, 0, 0, windowWidth, restoredTopRows, 0, 0, windowWidth,
                          restoredTopRows, 0);
    const SheetPiece strip = atlas::banner(sheetY);
    for (int i = 0; i < bannerSteps; ++i) {
        const auto k = static_cast<unsigned char>(i);
        drawPieceTinted(strip, al_map_rgba(k, k, k, k), bannerX, bannerY, strip.w, strip.h);
        flipDisplay();
        al_rest(bannerStepRest);
    }
}
