// The input poll, hit tests, the release wait and the Escape test.
#include "input/input.h"

#include <iterator>

#include "core/game_state.h"
#include "platform/platform.h"

namespace {

// The rectangles the previous position is tested against: the touch areas when a touch gave it.
struct HitTable {
    const HotRect* first;
    const HotRect* last;
    const HotRect* begin() const { return first; }
    const HotRect* end() const { return last; }
};

HitTable hitTable()
{
    if (prevMouseByTouch) return {std::begin(touchAreas), std::end(touchAreas)};
    return {std::begin(hotRects), std::end(hotRects)};
}

const HotRect* findHotRect(int id)
{
    for (const HotRect& rect : hitTable()) {
        if (rect.id == id) return &rect;
    }
    return nullptr;
}

bool pointerIn(const HotRect& rect)
{
    return rect.left <= prevMouseX && prevMouseX <= rect.right && rect.top <= prevMouseY &&
           prevMouseY <= rect.bottom;
}

// A press made before the current screen showed its controls: it acts on nothing until a read
// finds every button released.
bool earlierPressHeld = false;

// Whether the latest poll found the same as the one before: the same reads of the mouse twice in
// a row, no event of the window since, and no way out to take. The next poll would then find the
// same again.
bool lastPollSettled = false;

// What a poll leaves, for telling whether the next one found anything new.
struct PollResult {
    int prevX, prevY, prevButtons;
    int x, y, buttons;
    bool operator==(const PollResult& o) const
    {
        return prevX == o.prevX && prevY == o.prevY && prevButtons == o.prevButtons && x == o.x && y == o.y &&
               buttons == o.buttons;
    }
};
PollResult pollResult() { return {prevMouseX, prevMouseY, prevMouseButtons, mouse.x, mouse.y, mouse.buttons}; }

// A press made and let go between two reads is seen only as an event: it shows as held at this
// read, at the place it was made, so that it acts once, like any press, at the next poll.
void addPressSeenOnlyAsEvent(const EventsSeen& seen)
{
    if (!seen.pressed || (mouse.buttons & seen.pressButtons) == seen.pressButtons) return;
    mouse.x = seen.pressX;
    mouse.y = seen.pressY;
    mouse.buttons |= seen.pressButtons;
}

}  // namespace

void pollInput()
{
    const PollResult before = pollResult();
    hotItem = HOT_NONE;
    prevMouseX = mouse.x;
    prevMouseY = mouse.y;
    prevMouseButtons = earlierPressHeld ? 0 : mouse.buttons;
    prevMouseByTouch = mouseByTouch;
    readMouse(&mouse);
    mouseByTouch = pressCameFromTouch();
    al_get_keyboard_state(&keyboard);
    takeWindowEvents();
    const EventsSeen seen = takeEventsSeen();
    if (mouse.buttons == 0) earlierPressHeld = false;
    addPressSeenOnlyAsEvent(seen);
    if (al_key_down(&keyboard, ALLEGRO_KEY_ESCAPE)) escapePressed = true;
    for (const HotRect& rect : hitTable()) {
        if (rect.setByPoll && pointerIn(rect)) hotItem = rect.id;
    }
    lastPollSettled = !seen.any && !escapeDown() && pollResult() == before;
}

bool pointerOver(int id)
{
    const HotRect* rect = findHotRect(id);
    return rect != nullptr && pointerIn(*rect);
}

// The release comes as an event, so the wait sleeps until the window has one. A press seen only
// as an event meanwhile stays for the next poll.
void waitForRelease()
{
    while (mouse.buttons != 0) {
        takeWindowEvents();
        keepWindowShown();
        if (escapeDown()) return;
        waitForWindowEvent();
        readMouse(&mouse);
    }
}

// Presses the window reported before now are forgotten with the rest.
void ignoreEarlierPresses()
{
    prevMouseButtons = 0;
    earlierPressHeld = true;
    takeWindowEvents();
    takeEventsSeen();
}

void restOrSleep(bool frameDrew, double pace, double until)
{
    if (frameDrew || !lastPollSettled) {
        restFrame(pace);
    } else {
        waitForWindowEvent(until);
    }
}

bool escapeDown() { return escapePressed || windowCloseSeen; }
