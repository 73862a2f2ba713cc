// How the seam's own files share the work. The shared files (window, picture, placement, pacing,
// events, sound_output) hold what every platform does alike, with no line chosen by the platform;
// the build adds one platform's files, which define the second half of this header: desktop.cpp
// with linux.cpp or windows.cpp, or web.cpp alone (CMakeLists.txt picks them).
#pragma once

#include <allegro5/allegro.h>

#include "platform/platform.h"

// ==== Shared among the seam's own files ====

// ---- The picture (picture.cpp) ----

extern bool singleBuffered;  // the window keeps what it shows across a flip (window.cpp sets it)

// Shows the window the back buffer's picture now: at once at a flip, or at the display frame the
// platform asked for (showAtDisplayFrame). The game gives the platform its turns only once a
// frame is drawn whole (in its rest, or in a wait), so what the display frame shows is the latest
// frame drawn: the one flipped last, or the next one during a rest that comes before its flip.
void showLatestFrame();

// ---- Placement and scaling (placement.cpp) ----

extern bool repaintPending;  // the window lacks the picture: the next flip shows it whole

// Places the picture anew in the window as it is now (opened, resized, full screen toggled).
void placePicture();

// The display has lost every picture it kept (a web page's WebGL context, taken by the browser):
// none is made until it has them back, and then all of them are made again (remakeLostPictures),
// showing what they held.
extern bool picturesLost;
void remakeLostPictures();

// Onto the window, which must be the target: the whole picture with bars beside it, or only the
// window pixels that show the area.
void showWholePicture();
void showArea(const Area& area);

// Window pixels to picture pixels, as the picture is placed in the window now.
void toPicture(int& x, int& y);

// ---- Events (events.cpp) ----

// Whether an event left the queue after the last readMouse: one the read may have missed.
bool eventTakenSinceLastRead();

// The event that ended a sleep is still on the queue: if it is the player's, the output is readied.
void readyOutputIfPlayerActs();

// For another game in the same window: the queue emptied and what it told forgotten.
void forgetWindowEvents();

// ---- Pacing (pacing.cpp) ----

// The next rest starts its frame afresh instead of making up for the time before it.
void restartPacing();

// ---- The sound output (sound_output.cpp) ----

// The player moved, pressed or typed just now; a wait readies the output for the sound that may
// follow.
void notePlayerAction();
void readyOutputForPlayer(double now);
// Closes the output once the last sample has been heard.
void stopSoundOutputWhenSilent(double now);
// Whether a sample may still sound, and when the last one will have been heard whole.
bool soundStillPlaying(double now);
double soundEndsAt();

// ==== Defined by each platform's files ====

// ---- The window (linux.cpp, windows.cpp, web.cpp) ----

// The window a platform asks for.
struct WindowRecipe {
    int flags;               // display flags besides the renderer
    int renderer;            // the preferred renderer's flag; 0: the library's own
    int fallbackRenderer;    // tried when the preferred one opens no window; 0: none
    bool singleBuffered;     // asked to be single-buffered unless a test says otherwise
    const char* title;       // nullptr: the library's own
    bool keepsPicture = false;  // keeps what it shows across a flip, whatever the library reports
};
WindowRecipe windowRecipe();

// What has to be done before the window opens.
void prepareWindow();

// What the desktop tells of the screen the window opens on: how many of its pixels it gives each
// pixel of its own size (its scale setting, 1.5 at 150 %; 1 where it has none), and the room it
// leaves windows (its work area; 0 x 0 where it does not tell).
struct DesktopRoom {
    double scale = 1.0;
    int width = 0, height = 0;
};
DesktopRoom desktopRoom();

// Linux and Windows ask for the same kind of window.
constexpr int desktopWindowFlags = ALLEGRO_RESIZABLE | ALLEGRO_GENERATE_EXPOSE_EVENTS;

// ---- Showing, keys, time and sound (desktop.cpp, web.cpp) ----

// A key the platform itself answers (F11: full screen on the desktop).
void takePlatformKey(int keycode);

// What the page changed since the last look, for which the library has no event: on the web the
// canvas's size (the page sizes it to its place and the screen's pixels), which the display
// follows, and the WebGL context given back after the browser took it. Nothing on the desktop,
// whose window's resizes come as events and whose pictures are never lost.
void followPage();

// A flip's frame is shown at the platform's next display frame rather than at once: true when the
// platform has asked for that frame (the web), and will call showLatestFrame then; false when the
// flip is to show it now (the desktop, where showing costs next to nothing).
bool showAtDisplayFrame();

// The window has just been shown the picture.
void pictureShown();

// The back buffer drawn onto the window (the target) smaller than it is, at (x, y) and w x h
// window pixels, each window pixel the average of the back buffer's pixels over its own area:
// sharper than the library's bilinear smoothing, which spreads an edge over more window pixels
// than it covers. True when the platform did (the web, with a shader; the back buffer is then
// sampled at its nearest pixels), false where the library's smoothing is left to do it.
bool showShrunkAveraged(float x, float y, float w, float h);
bool averagesWhenShrinking();

// Rests for a frame: `seconds` asked for, `ahead` of them still left once the lateness is taken
// off (may be zero or less).
void restFor(double seconds, double ahead);

// Sleeps until the window's queue holds an event or `seconds` have passed (forever: no end).
enum class Woken {
    byEvent,  // the queue holds an event
    timeUp,   // the time is over, give or take the rounding of the timeout
    early,    // woken before either, by something else: look again
};
Woken sleepOnWindowEvents(double seconds);

// The sound output closed once nothing sounds, and opened again (true when it opened).
void closeSoundOutput();
bool openSoundOutput();

// How long a new sound output may take to start playing: a wait opens it this long ahead of the
// sound a player's action may bring. 0: at once, nothing to ready.
double outputWarmUp();
