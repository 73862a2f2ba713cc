// The input poll, hit tests, the release wait and the Escape test.
#include "input/input.h"

#include "core/game_state.h"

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

// The close box reaches us as a window event; nothing else on that queue matters.
void noteWindowClose()
{
    if (windowEvents == nullptr) return;
    ALLEGRO_EVENT event;
    while (al_get_next_event(windowEvents, &event)) {
        if (event.type == ALLEGRO_EVENT_DISPLAY_CLOSE) windowCloseSeen = true;
    }
}

}  // namespace

void pollInput()
{
    hotItem = HOT_NONE;
    prevMouseX = mouse.x;
    prevMouseY = mouse.y;
    prevMouseButtons = mouse.buttons;
    al_get_mouse_state(&mouse);
    al_get_keyboard_state(&keyboard);
    noteWindowClose();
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
    while (mouse.buttons != 0) al_get_mouse_state(&mouse);
}

bool escapeDown()
{
    return al_key_down(&keyboard, ALLEGRO_KEY_ESCAPE) || windowCloseSeen;
}
