// How the graphics module's files share the work: every draw of gfx.h is described once as a
// Draw, done by perform() at the art scale, and kept with what its target holds (record.cpp), so
// that it can be done again at another scale.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <string>

// The library call a draw makes.
enum class Call {
    region,        // al_draw_bitmap_region
    scaled,        // al_draw_scaled_bitmap
    tintedScaled,  // al_draw_tinted_scaled_bitmap
    whole,         // al_draw_bitmap
    tintedWhole,   // al_draw_tinted_bitmap
    text,          // al_draw_text
    roundedFrame,  // al_draw_rounded_rectangle
    clear,         // al_clear_to_color
};

// Where a draw takes its pixels from, named rather than held, so that the draw can be done again
// with the same picture made anew at another scale. A bitmap or a font the game did not make
// (a test's) is held instead, and its draws are not kept.
enum class Source {
    other,
    sheetPiece,
    canvasPicture,
    backgroundPicture,
    cardPicture,
    largeFont,
    mediumFont,
    smallFont,
};

struct Draw {
    Call call = Call::clear;
    Source source = Source::other;
    int card = 0;                          // the card picture, for Source::cardPicture
    ALLEGRO_BITMAP* otherBitmap = nullptr;  // for Source::other
    ALLEGRO_FONT* otherFont = nullptr;
    float sx = 0, sy = 0, sw = 0, sh = 0;  // the source's rectangle: sheet units, or picture pixels
    float x = 0, y = 0, w = 0, h = 0;      // where it lands, picture pixels; a text's anchor (w, h unused)
    ALLEGRO_COLOR colour{};                // the tint, or the colour of a text, a frame or a clear
    int flags = 0;                         // a text's alignment
    float radius = 0, thickness = 0;       // a rounded frame's
    std::string text;
    // Set by perform(): the picture pixels the draw may change, and whether it hides every one of
    // them (an opaque picture or piece drawn untinted, an opaque clear).
    float left = 0, top = 0, right = 0, bottom = 0;
    bool hides = false;
};

// Does the draw on the current target at the art scale, tells the platform what it covered, and
// keeps it with what the target holds.
void perform(Draw draw);

// The library call alone, at the art scale, on the current target.
void execute(const Draw& draw);

// Keeps a performed draw with what the current target holds, if the target is one the module
// draws again (the back buffer, canvas, background).
void keep(const Draw& draw);
