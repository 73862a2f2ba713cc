// The input poll, hit tests, the release wait and the Escape test.
#include "input/input.h"

#include "core/game_state.h"
#include "core/platform.h"

namespace {

const HotRect* findHotRect(int id)
{
    for (const HotRect& rect : hotRects) {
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

}  // namespace

void pollInput()
{
    hotItem = HOT_NONE;
    prevMouseX = mouse.x;
    prevMouseY = mouse.y;
    prevMouseButtons = earlierPressHeld ? 0 : mouse.buttons;
    readMouse(&mouse);
    al_get_keyboard_state(&keyboard);
    takeWindowEvents();
    if (mouse.buttons == 0) earlierPressHeld = false;
    if (al_key_down(&keyboard, ALLEGRO_KEY_ESCAPE)) escapePressed = true;
    for (const HotRect& rect : hotRects) {
        if (rect.setByPoll && pointerIn(rect)) hotItem = rect.id;
    }
}

bool pointerOver(int id)
{
    const HotRect* rect = findHotRect(id);
    return rect != nullptr && pointerIn(*rect);
}

void waitForRelease()
{
    while (mouse.buttons != 0) {
        takeWindowEvents();
        keepWindowShown();
        if (escapeDown()) return;
        restFrame(pollRest);
        readMouse(&mouse);
    }
}

void ignoreEarlierPresses()
{
    prevMouseButtons = 0;
    earlierPressHeld = true;
}

bool escapeDown() { return escapePressed || windowCloseSeen; }
