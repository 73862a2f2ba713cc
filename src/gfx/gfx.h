// Graphics: drawing pieces of the sprite sheet and the game's bitmaps, the 52 card pictures and
// the caption banners.
#pragma once

#include <allegro5/allegro.h>

#include "gfx/atlas.h"

// A tint's four components, 0..255, as given to al_map_rgba.
struct Tint {
    unsigned char r, g, b, a;
};
constexpr Tint hoverTint{20, 30, 20, 10};          // over menu buttons, row boxes, the settings close button
constexpr Tint continueHoverTint{20, 20, 20, 10};  // over the continue buttons of the deal and the reveal
ALLEGRO_COLOR mapTint(const Tint& tint);
ALLEGRO_COLOR evenTint(int k);   // (k, k, k, k): an opaque picture drawn at opacity k / 255
ALLEGRO_COLOR blackTint(int a);  // (0, 0, 0, a): what lies beneath darkens by 1 - a / 255

// Fading to dark lays black over the whole picture at these alphas, one more layer per step.
constexpr int darkeningFirstAlpha = 33;
constexpr int darkeningLastAlpha = 62;

// Every draw of the game goes through these, flags 0: each is the library call its name says and
// tells the platform what it covered, so that a flip shows just what changed.

// Sheet pieces onto the current target. The unscaled form is al_draw_bitmap_region, the sized
// forms al_draw_scaled_bitmap and al_draw_tinted_scaled_bitmap.
void drawPiece(const SheetPiece& piece, float x, float y);
void drawPieceScaled(const SheetPiece& piece, float x, float y, float w, float h);
void drawPieceTinted(const SheetPiece& piece, ALLEGRO_COLOR tint, float x, float y, float w, float h);

// The whole current target, the back buffer or canvas, cleared to opaque black (al_clear_to_color).
void clearToBlack();

// Whole bitmaps at their top-left corner (al_draw_bitmap, al_draw_tinted_bitmap).
void drawBitmap(ALLEGRO_BITMAP* bitmap, float x, float y);
void drawTintedBitmap(ALLEGRO_BITMAP* bitmap, ALLEGRO_COLOR tint, float x, float y);

// A rectangle of a bitmap drawn at the same place, unscaled: with al_draw_bitmap_region, or with
// al_draw_scaled_bitmap at equal sizes (the same pixels).
void drawInPlace(ALLEGRO_BITMAP* bitmap, float x, float y, float w, float h);
void drawInPlaceScaled(ALLEGRO_BITMAP* bitmap, float x, float y, float w, float h);

// A rectangle of a bitmap stretched with a tint (al_draw_tinted_scaled_bitmap).
void drawTintedScaled(ALLEGRO_BITMAP* bitmap, ALLEGRO_COLOR tint, float sx, float sy, float sw, float sh, float x,
                      float y, float w, float h);

// Paints every card picture: the card base, then its face from the sheet at the top-left.
// Leaves cardFaces[51] as the drawing target.
void buildCardFaces();

// Fades the caption strip at the given sheet y (atlas::banner...Y) in at window (40, 20) on the
// current target, over 30 flips of 0.01 s each, after restoring the table's top 50 rows. Escape
// ends it at the next step.
void showBanner(int sheetY);
