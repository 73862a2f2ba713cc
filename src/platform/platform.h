// The thin seam between the game and the machine: the window and the picture that survives its
// flips, showing only what changed of that picture (scaled to the window's size), the paced rest,
// the window's own events, the mouse in picture pixels, and playing a sample. The whole contract
// for the game; backend.h says how the seam's own files share the work, and which functions each
// platform's file defines.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>

#include <string>

// ---- The window ----

// Opens the 800 x 600 window, resizable (on the web fixed: the page scales the canvas), its
// event queue (close box, keys, the mouse, uncovering, resizing) and the back buffer. The window
// is single-buffered where the driver allows it, so that a frame can show just the part of the
// picture that changed; elsewhere, and always on Windows, every flip shows the whole picture.
// On Windows the window is titled "Magiczne Pary", and drawn with OpenGL, or with Direct3D where
// OpenGL cannot open it. False when no display can be opened.
bool openWindow();

// Destroys the back buffer, the event queue and the window.
void closeWindow();

// ---- Drawing and showing ----

// Makes the back buffer the drawing target. Every screen draws here instead of on the display's
// own back buffer, which some drivers discard at a flip; frames are built on the previous
// picture, so it has to survive.
void targetBackBuffer();

// Notes that a rectangle of the current target (picture pixels) has been drawn over. Every draw
// of the game goes through a helper that calls this (gfx/gfx.h), so the flip knows what changed.
void noteDrawn(float x, float y, float w, float h);

// A rectangle of the picture in whole pixels, right and bottom exclusive; empty when it has no
// pixel.
struct Area {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// Where the back buffer may differ from canvas (the whole picture while whole frames are drawn);
// and, once canvas has been drawn over the back buffer there, that they are alike again.
Area canvasDifference();
void backBufferMatchesCanvas();

// Shows the frame: what was drawn on the back buffer since the window last got it reaches the
// window, then al_flip_display. On the desktop at once; on the web at the page's next display
// frame, which shows the latest whole frame drawn by then (a screen shows no more). The picture
// stays in backBuffer for the next frame to draw on; the drawing target is left as it was. Also
// takes the window's events (takeWindowEvents).
void flipDisplay();

// The window lost its picture (uncovered, resized, full screen toggled, the pictures made anew at
// another scale): the next flip shows the whole picture. A waiting loop that draws only when its
// picture changes draws then too.
bool windowNeedsRepaint();

// ---- The scale of the pictures ----

// The art scale the window asks for now: the smallest of 1, 2 and 3 at least as large as the
// picture's scale in the window (3 beyond that). The pictures (game_state.h) are artScale times
// the picture's size; the back buffer is shown in the window at the picture's place, smoothly
// scaled unless it fits there pixel for pixel.
int wantedArtScale();

// From now on (the pictures made at start-up) the pictures follow the window: whenever it comes to
// want another scale than artScale, or the display is given back the place of the pictures it
// lost (a web page's WebGL context, taken by the browser and restored), the flip, the poll or the
// wait that took the change calls remakePictures (app/app.h). A direct call, not through a
// pointer: on the web a remake may wait for the page to fetch the art, and only direct calls can.
void picturesFollowWindow();

// Makes the back buffer anew at artScale times the picture's size, cleared to black, and the
// drawing target if the old one was.
void remakeBackBuffer();

// For a loop that waits without drawing or flipping (the title's hold, the wait for a release):
// flips when the window has lost its picture, so that it shows the picture again at once. What
// the back buffer holds then is the last picture shown, or what the loop's next flip would show.
void keepWindowShown();

// ---- Time ----

// The frame of every waiting loop: test Escape, poll, draw what changed, rest this long.
constexpr double pollRest = 0.001;

// Rests until the frame is due: the previous frame's due time plus the given seconds, so the time
// spent drawing comes out of the rest and an animation keeps the time its rests add up to. Never
// rests less than nothing; after a stall longer than a tenth of a second it starts afresh rather
// than rushing to catch up.
void restFrame(double seconds);

// No end to a wait: it lasts until an event comes.
constexpr double forever = -1.0;

// Sleeps until the window's queue holds an event (the mouse, a key, the window itself) or the
// clock reaches `until` (al_get_time; forever: no end). Returns at once when an event has left the
// queue since the last readMouse: the caller has not read what it changed yet. Before it sleeps it
// closes the sound output once no sample is sounding, waking when the last one ends to do so; no
// timer ticks meanwhile. True when there is something new to read.
bool waitForWindowEvent(double until = forever);

// ---- Events and the mouse ----

// Reads the window's pending events: the close box and a press of Escape are latched
// (windowCloseSeen, escapePressed), F11 toggles full screen (not on the web: the page has its
// button), uncovering and resizing ask for a whole repaint; mouse button presses are kept for
// takeEventsSeen.
void takeWindowEvents();

// What the window's events told since the last call, for what a read of the mouse's state cannot
// show: a press and its release both between two reads.
struct EventsSeen {
    bool any = false;      // some event was taken
    bool pressed = false;  // a mouse button went down: the first press since, at pressX, pressY
    int pressX = 0, pressY = 0;  // picture pixels, as readMouse gives them
    int pressButtons = 0;        // the buttons pressed, as a state's mask (bit 0 primary)
};
EventsSeen takeEventsSeen();

// Whether the pointer's latest move or press came from a touch screen: the page tells, from the
// browser's pointer events; never on the desktop.
bool pressCameFromTouch();

// The mouse as al_get_mouse_state gives it, with the position in picture pixels (0..799, 0..599
// where the picture lies in the window, beyond that outside any control).
void readMouse(ALLEGRO_MOUSE_STATE* state);

// ---- Sound ----

// al_install_audio, with the sound libraries' own complaints kept off the terminal (on Linux,
// ALSA explains at length on standard error that it found no sound card). True when the game has
// a sound device; otherwise it runs silent.
bool installAudio();

// The sample instances reserved on the default mixer: at most three samples sound at once.
constexpr int reservedSamples = 3;

// Plays a sample once, centred; nothing without a sound device. The sound output is opened again
// first if a wait closed it. The sample's id is kept, so that one the output has not played by
// the time it should have ended can give its instance up.
void playOnce(ALLEGRO_SAMPLE* sample, float gain, float speed);

// ---- The process ----

// On Windows the game is a windowed program, whose standard streams lead nowhere when it is
// started from a console: this takes the console's, so that --help, --version and the start-up
// messages show there (in UTF-8). Streams already redirected to a file or a pipe are kept.
// Nothing elsewhere.
void useParentConsole();

// The full path of the running executable, in UTF-8; empty when it cannot be known.
std::string executablePath();

// Tells the player why the game cannot start: on standard error, and on Windows, where nobody
// may be watching a console, in a message box too. Returns once the box is closed.
void reportStartupFailure(const char* program, const std::string& why);

// ---- The page (the web build) ----

// Gives the browser's page its turn for a moment, so that long work (start-up) never freezes it.
// Nothing on the desktop.
void letPageBreathe();

// Makes sure a data file that the game reads only at some art scales is at hand in the data
// directory: a web page fetches it from its site the first time it is wanted (the page downloads
// only the art it shows); nothing on the desktop, where the files lie with the game.
void fetchDataFile(const std::string& directory, const char* name);

// Whether the window, the pictures, the fonts and the samples outlive a game: in a web page the
// end panel may start another game in the same window, so the closing fade leaves them all. On
// the desktop the game is the process, and the closing fade destroys them.
bool windowOutlivesGame();

// After the closing fade. On the web the page shows its end panel, and this sleeps until the
// player picks "Zagraj jeszcze raz": then the settings, the input and the window's pacing are as
// at start-up, what came while the panel was shown is forgotten, and it returns true for another
// game from the title. False on the desktop, at once: the process ends.
bool playAgain();

// ---- Switches for tests and comparisons ----

// Whether flips copy the picture to the window at all (on by default). Tests that read only the
// back buffer switch it off: copying costs most of a frame in software rendering.
void showInWindow(bool on);

// The plain scheme, for comparison: every flip shows the whole picture, showCanvas copies the
// whole canvas and waiting loops draw and flip every frame. Off by default.
void drawWholeFrames(bool on);

// Whether the window asked for is single-buffered (on by default, but never on Windows); off gives
// the double-buffered window in which every flip shows the whole picture, as on a driver that
// refuses single buffering.
void askForSingleBuffer(bool on);

// Where the 800 x 600 picture lies in the window: its top-left corner and its size there.
struct PicturePlacement {
    int x, y;
    int width, height;
};
PicturePlacement picturePlacement();
