// Graphics: drawing pieces of the sprite sheet, the game's bitmaps and its texts, the 52 card
// pictures and the caption banners, and what lets every picture be drawn again at another scale.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <string>

#include "gfx/atlas.h"
#include "platform/platform.h"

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

// Every draw of the game goes through these, flags 0. Positions and sizes are picture pixels;
// each is the library call its name says, at artScale times every coordinate, with the sheet and
// the bitmaps of that scale, so that at scale 1 it is exactly that call. Each tells the platform
// what it covered, so that a flip shows just what changed, and is kept with what its target
// holds (below) when the target is the back buffer, canvas or background.

// Sheet pieces onto the current target. The unscaled form is al_draw_bitmap_region, the sized
// forms al_draw_scaled_bitmap and al_draw_tinted_scaled_bitmap.
void drawPiece(const SheetPiece& piece, float x, float y);
void drawPieceScaled(const SheetPiece& piece, float x, float y, float w, float h);
void drawPieceTinted(const SheetPiece& piece, ALLEGRO_COLOR tint, float x, float y, float w, float h);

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

// One line of text in one of the game's fonts (fontLarge, fontMedium, fontSmall), as
// al_draw_text: y is the top of the line, flags ALLEGRO_ALIGN_LEFT, _CENTRE or _RIGHT.
void drawText(ALLEGRO_FONT* font, ALLEGRO_COLOR colour, float x, float y, int flags, const std::string& text);

// The outline of a rounded rectangle (al_draw_rounded_rectangle).
void drawRoundedFrame(float left, float top, float right, float bottom, float radius, ALLEGRO_COLOR colour,
                      float thickness);

// The whole target cleared to one colour (al_clear_to_color).
void clearPicture(ALLEGRO_COLOR colour);

// From limitDrawingTo until drawEverywhere, draws on the current target change only the given
// area (picture pixels, whole): for a frame drawn whole that differs from the last in that area
// alone, which then costs that area alone at any art scale. What the target is known to hold is
// the whole frame's draws, as without the limit.
void limitDrawingTo(const Area& area);
void drawEverywhere();

// Draws canvas onto the back buffer, which must be the target: the same picture as drawing it
// whole at (0, 0), copied only where the two may differ.
void showCanvas();

// Paints every card picture: the card base, then its face from the sheet at the top-left.
// Leaves cardFaces[51] as the drawing target.
void buildCardFaces();

// Fades the caption strip at the given sheet y (atlas::banner...Y) in at window (40, 20) on the
// current target, over 30 flips of 0.01 s each, after restoring the table's top 50 rows. Escape
// ends it at the next step.
void showBanner(int sheetY);

// ---- What the pictures hold ----
// The back buffer, canvas and background each keep the draws that made what they hold now, less
// those that later opaque draws hid; the card pictures are buildCardFaces' alone.

// Draws every picture again from what it holds, at the scale now (artScale, the sheet and the
// fonts of that scale), once they have been made anew at that scale, each cleared to opaque
// black: the card pictures, background, canvas, then the back buffer. Leaves the back buffer as
// the drawing target.
void redrawPictures();

// Forgets what the back buffer, canvas and background hold, for pictures made anew and cleared.
void forgetPictures();
