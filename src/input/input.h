// Input: the one poll of mouse and keyboard, the hot-item ids with their hit rectangles (and the
// larger areas a touch answers over), the wait for a button's release and the Escape test that
// every loop makes.
#pragma once

#include "platform/platform.h"

// Hot-item ids: what lies under the mouse. Ids 7-9, 14-19 and 24 do not exist.
constexpr int HOT_NONE = 0;
constexpr int HOT_DEAL_OK = 1;         // continue button of the dealing wait
constexpr int HOT_MENU_REVEAL = 2;     // main menu, top to bottom
constexpr int HOT_MENU_NEW_DEAL = 3;
constexpr int HOT_MENU_SETTINGS = 4;
constexpr int HOT_MENU_EXIT = 5;
constexpr int HOT_REVEAL_OK = 6;       // continue button of the reveal screen
constexpr int HOT_ROW_1 = 10;          // row check boxes, top grid row first
constexpr int HOT_ROW_2 = 11;
constexpr int HOT_ROW_3 = 12;
constexpr int HOT_ROW_4 = 13;
constexpr int HOT_SETTINGS_OK = 20;    // settings panel close button
constexpr int HOT_DECK_24 = 21;        // settings panel deck options
constexpr int HOT_DECK_32 = 22;
constexpr int HOT_DECK_52 = 23;
constexpr int HOT_ANIMATIONS = 25;     // settings panel toggles
constexpr int HOT_SOUNDS = 26;

// A hit rectangle, bounds inclusive, tested against the mouse as of the poll before the latest.
// The rectangles are smaller than the pictures of their controls.
struct HotRect {
    int id;
    int left, right, top, bottom;
    bool setByPoll;  // pollInput sets it; the other ids are set by the screen that shows them
};

constexpr HotRect hotRects[] = {
    {HOT_DEAL_OK, 655, 777, 519, 543, false},
    {HOT_MENU_REVEAL, 655, 777, 449, 473, true},
    {HOT_MENU_NEW_DEAL, 655, 777, 484, 508, true},
    {HOT_MENU_SETTINGS, 655, 777, 519, 543, true},
    {HOT_MENU_EXIT, 655, 777, 554, 578, true},
    {HOT_REVEAL_OK, 655, 777, 519, 543, false},
    {HOT_ROW_1, 609, 629, 93, 113, true},
    {HOT_ROW_2, 609, 629, 217, 237, true},
    {HOT_ROW_3, 609, 629, 341, 361, true},
    {HOT_ROW_4, 609, 629, 465, 485, true},
    {HOT_SETTINGS_OK, 316, 444, 351, 380, false},
    {HOT_DECK_24, 401, 427, 249, 275, false},
    {HOT_DECK_32, 435, 461, 249, 275, false},
    {HOT_DECK_52, 469, 495, 249, 275, false},
    {HOT_ANIMATIONS, 401, 427, 279, 305, false},
    {HOT_SOUNDS, 401, 427, 309, 335, false},
};

// A touch answers over larger areas, as a finger covers far more than the mouse's pointer and a
// phone shows the picture small: held sideways, 412 CSS px tall, at 0.686 CSS px per picture
// pixel. Each area holds its control's hit rectangle and its whole drawn picture, and grows into
// the free space around it, never over another control of the same screen: at least
// touchTargetMin pixels each way (24 CSS px there, the smallest target WCAG 2.2 allows), or where
// two controls stand closer than that, half the space between them each, the whole pitch. A row
// answers over its cards, the space up to its box, the box and the felt beyond it, so that a tap
// on a card ticks its row. Bounds inclusive, as above; the areas of different screens may overlap.
constexpr int touchTargetMin = 35;  // picture pixels: 24 CSS px on the phone
constexpr int rowTouchMin = 65;     // picture pixels: 44 CSS px, the least target phones' own guidelines give

constexpr HotRect touchAreas[] = {
    // The continue buttons (134 x 36 and 134 x 35 at (650, 515)), to the picture's right edge.
    {HOT_DEAL_OK, 650, 799, 515, 550, false},
    {HOT_REVEAL_OK, 650, 799, 515, 549, false},
    // The menu buttons, 35 px tall and 35 apart, to the right edge; the last one to the bottom.
    {HOT_MENU_REVEAL, 650, 799, 448, 482, true},
    {HOT_MENU_NEW_DEAL, 650, 799, 483, 517, true},
    {HOT_MENU_SETTINGS, 650, 799, 518, 552, true},
    {HOT_MENU_EXIT, 650, 799, 553, 599, true},
    // The rows: grid row r's band (y 60 + 125 (r - 1), 125 tall) from the grid's left edge to the
    // picture's right edge; the bottom row stops short of the menu.
    {HOT_ROW_1, 160, 799, 60, 184, true},
    {HOT_ROW_2, 160, 799, 185, 309, true},
    {HOT_ROW_3, 160, 799, 310, 434, true},
    {HOT_ROW_4, 160, 649, 435, 559, true},
    // The settings panel (180..579 x 200..399). The deck options, 34 px apart, meet halfway, below
    // the panel's title; the toggles take their whole line of the panel, their labels included,
    // 30 px apart; the close button reaches down to the panel's edge.
    {HOT_DECK_24, 396, 430, 240, 277, false},
    {HOT_DECK_32, 431, 464, 240, 277, false},
    {HOT_DECK_52, 465, 499, 240, 277, false},
    {HOT_ANIMATIONS, 180, 579, 278, 307, false},
    {HOT_SOUNDS, 180, 579, 308, 342, false},
    {HOT_SETTINGS_OK, 315, 444, 343, 399, false},
};

// Keeps the previous mouse state, reads mouse and keyboard once (and the window's events) and
// sets hotItem to the main-table item under the previous position (HOT_NONE if none). Clicks thus
// act one poll late. Escape held at the poll is latched, so a tap is never lost; so is a press
// and release of a mouse button that both fall between two polls: this poll reads it as held
// where it was made. Whether the pointer came from a touch is kept with it (mouseByTouch).
void pollInput();

// True when the previous position lies in the hit rectangle of the given id, or in its touch area
// when that position came from a touch.
bool pointerOver(int id);

// Reads the mouse, drawing nothing, until no button is held, so that one press acts once; Escape
// or the close box end the wait too. Between reads it sleeps until the window has an event. A
// window that lost its picture meanwhile is shown it again.
void waitForRelease();

// A screen that shows its controls calls this first: a press made before, by now or at the next
// read, is no click (prevMouseButtons reads 0) until every button has been released. So a press
// acts once, on the control it was pressed on.
void ignoreEarlierPresses();

// The end of a waiting screen's frame. While anything changes (the frame drew, or its poll found
// the mouse or the window's events new), rests `pace` so that the next poll follows soon; once a
// poll has found nothing new and the frame drew nothing, the next poll would find the same, so it
// sleeps until the window has an event, or until the clock (al_get_time) reaches `until`.
void restOrSleep(bool frameDrew, double pace = pollRest, double until = forever);

// Escape or the close box, seen at a poll or as a key press on the window since the start. Once
// seen it stays: every loop and animation ends at its next test, up to the closing fade.
bool escapeDown();
