// The window's event queue: the close box and Escape latched, the window uncovered or resized,
// mouse presses kept for a poll that came too late to see them, and the mouse in picture pixels.
#include "core/game_state.h"
#include "platform/backend.h"

namespace {

EventsSeen eventsSeen;            // since the last takeEventsSeen
bool eventTakenSinceRead = false;  // an event left the queue after the last readMouse

void resizeWindow()
{
    al_acknowledge_resize(display);
    placePicture();
    repaintPending = true;
}

void takeKey(int keycode)
{
    if (keycode == ALLEGRO_KEY_ESCAPE) escapePressed = true;
    takePlatformKey(keycode);
}

// Button b of an event is bit b - 1 of a state's mask. The first press since the last look keeps
// its place; later ones only add their buttons.
void notePress(const ALLEGRO_MOUSE_EVENT& press)
{
    if (!eventsSeen.pressed) {
        eventsSeen.pressed = true;
        eventsSeen.pressX = press.x;
        eventsSeen.pressY = press.y;
        toPicture(eventsSeen.pressX, eventsSeen.pressY);
    }
    eventsSeen.pressButtons |= 1 << (press.button - 1);
}

// What a person does: moves or presses the mouse, presses a key.
bool isPlayerInput(ALLEGRO_EVENT_TYPE type)
{
    return type == ALLEGRO_EVENT_MOUSE_AXES || type == ALLEGRO_EVENT_MOUSE_BUTTON_DOWN ||
           type == ALLEGRO_EVENT_KEY_DOWN;
}

}  // namespace

void takeWindowEvents()
{
    if (windowEvents == nullptr) return;
    followPage();
    ALLEGRO_EVENT event;
    while (al_get_next_event(windowEvents, &event)) {
        eventsSeen.any = true;
        eventTakenSinceRead = true;
        switch (event.type) {
        case ALLEGRO_EVENT_DISPLAY_CLOSE: windowCloseSeen = true; break;
        case ALLEGRO_EVENT_KEY_DOWN: takeKey(event.keyboard.keycode); break;
        case ALLEGRO_EVENT_DISPLAY_EXPOSE: repaintPending = true; break;
        // Direct3D's device lost and found again (a locked screen, say): the library has put the
        // pictures back from its copies, and the window is shown the whole picture again.
        case ALLEGRO_EVENT_DISPLAY_FOUND: repaintPending = true; break;
        case ALLEGRO_EVENT_DISPLAY_RESIZE: resizeWindow(); break;
        case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN: notePress(event.mouse); break;
        default: break;
        }
        if (isPlayerInput(event.type)) notePlayerAction();
    }
}

EventsSeen takeEventsSeen()
{
    const EventsSeen seen = eventsSeen;
    eventsSeen = {};
    return seen;
}

bool eventTakenSinceLastRead() { return eventTakenSinceRead; }

void readMouse(ALLEGRO_MOUSE_STATE* state)
{
    eventTakenSinceRead = false;
    al_get_mouse_state(state);
    toPicture(state->x, state->y);
}

// The event that ended a sleep is still on the queue, for the caller's poll to take.
void readyOutputIfPlayerActs()
{
    ALLEGRO_EVENT event;
    if (!al_peek_next_event(windowEvents, &event) || !isPlayerInput(event.type)) return;
    notePlayerAction();
    readyOutputForPlayer(al_get_time());
}

void forgetWindowEvents()
{
    al_flush_event_queue(windowEvents);
    eventsSeen = {};
    eventTakenSinceRead = false;
}
