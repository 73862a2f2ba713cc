// What Linux and Windows do alike: F11 for full screen, rests and waits that sleep in the library,
// a sound output whose voice goes while nothing sounds, and a game that is the whole process.
#include "core/game_state.h"
#include "platform/backend.h"

namespace {

// A sound server may take a second and more to start playing a stream it has just been given.
constexpr double readyAfterAction = 1.0;

void toggleFullScreen()
{
    const bool full = (al_get_display_flags(display) & ALLEGRO_FULLSCREEN_WINDOW) != 0;
    al_set_display_flag(display, ALLEGRO_FULLSCREEN_WINDOW, !full);
    placePicture();
    repaintPending = true;
}

}  // namespace

void followPage() {}  // the window reports its resizes as events

void takePlatformKey(int keycode)
{
    if (keycode == ALLEGRO_KEY_F11) toggleFullScreen();
}

// A single-buffered window gets only the changed rectangle at a flip: next to nothing to show.
bool showAtDisplayFrame() { return false; }

void pictureShown() {}

// OpenGL's fixed pipeline, as the library draws on the desktop, has no shaders: its bilinear
// smoothing shrinks the picture.
bool averagesWhenShrinking() { return false; }
bool showShrunkAveraged(float /*x*/, float /*y*/, float /*w*/, float /*h*/) { return false; }

void restFor(double /*seconds*/, double ahead)
{
    if (ahead > 0) al_rest(ahead);
}

Woken sleepOnWindowEvents(double seconds)
{
    if (seconds == forever) {
        al_wait_for_event(windowEvents, nullptr);
        return Woken::byEvent;
    }
    return al_wait_for_event_timed(windowEvents, nullptr, static_cast<float>(seconds)) ? Woken::byEvent
                                                                                         : Woken::timeUp;
}

// A voice that streams the mixer cannot be paused, and a stopped one still keeps its stream to
// the sound server, which then plays silence: the default voice goes altogether. The default
// mixer stays, with its sample instances.
void closeSoundOutput() { al_set_default_voice(nullptr); }

bool openSoundOutput() { return al_restore_default_mixer(); }  // a new default voice

double outputWarmUp() { return readyAfterAction; }

void letPageBreathe() {}

void fetchDataFile(const std::string& /*directory*/, const char* /*name*/) {}

bool windowOutlivesGame() { return false; }

bool pressCameFromTouch() { return false; }  // a touch screen's taps reach the game as the mouse's

bool playAgain() { return false; }
