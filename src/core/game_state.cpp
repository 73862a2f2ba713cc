// Definitions of the shared game state, with the values every run starts from.
#include "core/game_state.h"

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

int deckSize = 32;
int deckSizeChoice = 1;
int animationsOn = 1;
int soundsOn = 1;

ALLEGRO_KEYBOARD_STATE keyboard = {};
ALLEGRO_MOUSE_STATE mouse = {};
int prevMouseX = 0;
int prevMouseY = 0;
int prevMouseButtons = 0;
int hotItem = 0;
bool escapePressed = false;
bool windowCloseSeen = false;

int drawnCards[dealArraySize] = {};
int cardX[dealArraySize] = {};
int cardY[dealArraySize] = {};
int slotPair[dealArraySize] = {};
int slotCard[slotCount] = {};
int rowMarks[gridRows] = {};
