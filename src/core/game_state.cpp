// Definitions of the shared game state, with the values every run starts from.
#include "core/game_state.h"

#include <algorithm>
#include <iterator>

// Gives the globals that the window code, input and screens share their storage, and puts
// settings, input and deal back between games. Resources start null or false and are left alone by
// resetGameState, so the next game keeps its window.
int artScale = 1;
// openWindow tries its next way of making a window only while this is null.
ALLEGRO_DISPLAY* display = nullptr;
ALLEGRO_BITMAP* backBuffer = nullptr;
ALLEGRO_BITMAP* sheet = nullptr;
ALLEGRO_BITMAP* canvas = nullptr;
ALLEGRO_BITMAP* background = nullptr;
ALLEGRO_BITMAP* cardFaces[cardCount] = {};
ALLEGRO_FONT* fontLarge = nullptr;
ALLEGRO_FONT* fontMedium = nullptr;
ALLEGRO_FONT* fontSmall = nullptr;
ALLEGRO_SAMPLE* placeSound = nullptr;
ALLEGRO_SAMPLE* sweepSound = nullptr;
ALLEGRO_SAMPLE* revealSound = nullptr;
ALLEGRO_EVENT_QUEUE* windowEvents = nullptr;
bool soundDeviceReady = false;

namespace {
constexpr int startingDeckSizeChoice = 1;  // 32 cards
constexpr int startingAnimationsOn = 1;
constexpr int startingSoundsOn = 1;
}  // namespace

int deckSize = deckSizeTable[startingDeckSizeChoice];
int deckSizeChoice = startingDeckSizeChoice;
int animationsOn = startingAnimationsOn;
int soundsOn = startingSoundsOn;

ALLEGRO_KEYBOARD_STATE keyboard = {};
ALLEGRO_MOUSE_STATE mouse = {};
int prevMouseX = 0;
int prevMouseY = 0;
int prevMouseButtons = 0;
bool mouseByTouch = false;
bool prevMouseByTouch = false;
int hotItem = 0;
bool escapePressed = false;
bool windowCloseSeen = false;

int drawnCards[dealArraySize] = {};
int cardX[dealArraySize] = {};
int cardY[dealArraySize] = {};
int slotPair[dealArraySize] = {};
int slotCard[slotCount] = {};
int rowMarks[gridRows] = {};

void resetGameState()
{
    // Set before deckSize, which is looked up through it: choice 1 gives 32.
    deckSizeChoice = startingDeckSizeChoice;
    deckSize = deckSizeTable[deckSizeChoice];
    animationsOn = startingAnimationsOn;
    soundsOn = startingSoundsOn;

    keyboard = {};
    mouse = {};
    prevMouseX = prevMouseY = prevMouseButtons = 0;
    mouseByTouch = prevMouseByTouch = false;
    hotItem = 0;
    // playAgain flushes the event queue after this, so an Escape press or close click still queued
    // cannot set them again.
    escapePressed = windowCloseSeen = false;

    // These four share dealArraySize, 24 entries; slotCard has 20 and rowMarks 4, so each is
    // filled by its own bounds.
    for (int* table : {drawnCards, cardX, cardY, slotPair}) std::fill(table, table + dealArraySize, 0);
    std::fill(std::begin(slotCard), std::end(slotCard), 0);
    std::fill(std::begin(rowMarks), std::end(rowMarks), 0);
}
