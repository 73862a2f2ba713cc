// Graphics: drawing pieces of the sprite sheet, the 52 card pictures and the caption banners.
#pragma once

#include <allegro5/allegro.h>

#include "gfx/atlas.h"

// Sheet pieces onto the current target, flags 0. The unscaled form is al_draw_bitmap_region,
// the sized forms al_draw_scaled_bitmap and al_draw_tinted_scaled_bitmap.
void drawPiece(const SheetPiece& piece, float x, float y);
void drawPieceScaled(const SheetPiece& piece, float x, float y, float w, float h);
void drawPieceTinted(const SheetPiece& piece, ALLEGRO_COLOR tint, float x, float y, float w, float h);

// Paints every card picture: the card base, then its face from the sheet at the top-left.
// Leaves cardFaces[51] as the drawing target.
void buildCardFaces();

// Fades the caption strip at the given sheet y (atlas::banner...Y) in at window (40, 20) on the
// current target, over 30 flips of 0.01 s each, after restoring the table's top 50 rows.
void showBanner(int sheetY);
