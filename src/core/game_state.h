// The game's shared state: every resource, setting, input snapshot and the deal in progress.
// Each screen and animation reads and writes these globals; they are defined in game_state.cpp
// and created or destroyed only by start-up and shutdown (app.h). resetGameState puts all but
// the resources back to the values every run starts from.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_font.h>

#include "core/counts.h"

// ---- Window and table geometry ----
constexpr int windowWidth = 800;
constexpr int windowHeight = 600;
constexpr int deckPointX = 30;   // top-left of the deck pile; every card flight starts or ends here
constexpr int deckPointY = 450;

// ---- Resources ----
// Every position and size of the game is in picture pixels, of the 800 x 600 picture. The
// pictures below hold artScale pixels of the screen for each, and are painted from the sheet of
// that scale, so that the picture is as sharp as the screen that shows it.
extern int artScale;                       // 1, 2 or 3: pixels of each picture, and of sheet, per picture pixel
extern ALLEGRO_DISPLAY* display;           // the window: 800 x 600, or as large as the screen's scale makes it
extern ALLEGRO_BITMAP* backBuffer;         // the picture every screen draws as the window's back buffer; survives flips
extern ALLEGRO_BITMAP* sheet;              // "grafika1.png" at artScale: every picture is cut from it (gfx/atlas.h)
extern ALLEGRO_BITMAP* canvas;             // table snapshot: the title picture, then the table with the cards laid so far
extern ALLEGRO_BITMAP* background;         // the empty table: felt and deck pile, composed once
extern ALLEGRO_BITMAP* cardFaces[cardCount];  // 87 x 125 card pictures, index 4 * column + row of the sheet
extern ALLEGRO_FONT* fontLarge;            // "arialbd.ttf" at 24 (times artScale): title texts
extern ALLEGRO_FONT* fontMedium;           // at 20: settings panel texts
extern ALLEGRO_FONT* fontSmall;            // at 16: small texts
extern ALLEGRO_SAMPLE* placeSound;         // "ss1.wav": a card lands on the table
extern ALLEGRO_SAMPLE* sweepSound;         // "ss2.wav": cards are taken off the table
extern ALLEGRO_SAMPLE* revealSound;        // "snd1.wav": a card of the spectator's pair is shown
extern ALLEGRO_EVENT_QUEUE* windowEvents;  // the window's events and key presses (platform/platform.h)
extern bool soundDeviceReady;             // audio installed and samples reserved; otherwise the game runs silent

// ---- Settings (memory only; every run starts with these) ----
constexpr int deckSizeTable[3] = {24, 32, 52};
extern int deckSize;        // 24, 32 or 52: the faces 0 .. deckSize - 1 make the deck
extern int deckSizeChoice;  // 0..2, index of deckSize in deckSizeTable
extern int animationsOn;    // 1: cards fly from and to the deck; anything else: no flights
extern int soundsOn;        // 1: samples play; anything else: silence

// ---- Input, as filled by pollInput (input/input.h) ----
extern ALLEGRO_KEYBOARD_STATE keyboard;  // the keyboard at the latest poll; only Escape is tested
extern ALLEGRO_MOUSE_STATE mouse;        // the mouse at the latest poll (or release wait)
extern int prevMouseX;                   // mouse position at the poll before the latest
extern int prevMouseY;
extern int prevMouseButtons;             // button mask at the poll before the latest; 1 = primary alone
extern bool mouseByTouch;                // the mouse at the latest poll is a touch's (the page says so)
extern bool prevMouseByTouch;            // ... at the poll before: the hit test then takes the touch areas
extern int hotItem;                      // HOT_* id of the item under the mouse
extern bool escapePressed;               // Escape was seen, held at a poll or pressed on the window; stays set
extern bool windowCloseSeen;             // the close box was clicked; acts as Escape from then on

// ---- The deal; entries 0..19 are used ----
constexpr int dealArraySize = 24;  // four entries to spare beyond the twenty dealt cards
extern int drawnCards[dealArraySize];  // card indexes of the deal in dealing order; 2p and 2p + 1 are pair p
extern int cardX[dealArraySize];       // top-left of dealt card k, or of grid slot k once the grid is laid
extern int cardY[dealArraySize];
extern int slotPair[dealArraySize];    // pair number 0..9 of each grid slot
extern int slotCard[slotCount];        // card index lying in each grid slot
extern int rowMarks[gridRows];         // row check boxes, top row first: 1 ticked, 0 clear

// Settings, input and the deal back to the values every run starts from, for another game in
// the same window (a web page's end panel); the resources stay as they are.
void resetGameState();
