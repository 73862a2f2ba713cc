// The test harness: drives the real game code frame by frame. The library calls that read
// input, rest, flip and play are wrapped at link time (see tests/CMakeLists.txt), so a test
// scripts the mouse and Escape, time is virtual (a rest advances it, nothing sleeps), and every
// flip, rest, poll and sample is logged in order. Pictures are read from the back buffer.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <gtest/gtest.h>

#include "core/counts.h"
#include "gfx/atlas.h"

#include <functional>
#include <string>
#include <vector>

#include "gfx/atlas.h"

namespace harness {

// What the mouse and keyboard show at a read.
struct Input {
    int x = 0;
    int y = 0;
    int buttons = 0;  // bit 0 primary, bit 1 secondary
    bool escape = false;
    bool touch = false;  // the pointer moved or pressed by a touch (pressCameFromTouch)
};

// ---- Controls ----
// The middle of a control's hit rectangle (hotRects, input/input.h), buttons up.
Input over(int hotId);
// Over the caption, far from every control.
constexpr Input awayFromControls{100, 30, 0, false};
// The same place with the primary button down, or with Escape down, or reached by a touch.
Input pressed(Input in);
Input withEscape(Input in);
Input byTouch(Input in);

// The screens and operations the harness follows: each is wrapped at link time (see
// tests/CMakeLists.txt), so that a poll is known to be the main table's own or an operation's.
enum class Phase { Outside, Title, Table, Deal, ContinueWait, Gather, Return, Grid, Sweep, Reveal, Settings, Banner, Shutdown };

// How far the game has got: counts so far and the virtual time.
struct Moment {
    long mouseReads = 0;  // every al_get_mouse_state, polls and release waits alike
    long polls = 0;       // every al_get_keyboard_state, i.e. every pollInput
    long flips = 0;
    double now = 0.0;
    Phase phase = Phase::Outside;  // the innermost screen or operation running
    long phaseStart = 0;           // polls before it began
    long tableFrames = 0;          // polls the main table made itself: one per frame it began
    long phasePolls() const { return polls - phaseStart; }
};

// A Wait is a sleep on the window's queue: it lasts one pace of the loop that sleeps (10 ms in the
// title's hold, 1 ms elsewhere), as if the user might act at every poll a script names, unless the
// queue already holds an event (no time) or its end comes sooner.
enum class Event { Rest, Flip, Poll, Sample, Wait };

struct Record {
    Event kind;
    double time;                     // virtual time when it happened (a rest, a wait: when it began)
    double seconds = 0.0;            // a rest's length; a wait's time left to its end, infinity for none
    const ALLEGRO_SAMPLE* sample = nullptr;
    float gain = 0, pan = 0, speed = 0;
    ALLEGRO_PLAYMODE mode = ALLEGRO_PLAYMODE_ONCE;
    bool keptId = false;             // the caller asked for a sample id
};

struct Pixel {
    unsigned char r, g, b, a;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Pixel& o) const { return !(*this == o); }
};
std::string describe(const Pixel& p);

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;
    Pixel at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    bool operator==(const Picture& o) const;
    // Number of pixels that differ from the other picture within the given rectangle.
    int differences(const Picture& o, int x, int y, int w, int h) const;
    bool sameRegion(const Picture& o, int x, int y, int w, int h) const { return differences(o, x, y, w, h) == 0; }
};

// ---- Scripting ----
// A screen on its own is scripted by its polls (byPoll); the whole game through its main loop by
// a Player (harness/player.h).
using Script = std::function<Input(const Moment&)>;
void script(Script s);       // decides the input at every read from now on
void hold(const Input& in);  // the same input at every read

// Input by poll number: each step holds from its poll on (1 = the first poll after now).
struct Step {
    long fromPoll;
    Input input;
};
Script byPoll(std::vector<Step> steps);

// Runs after every flip is logged; may capture, change the script or throw Stop.
void onFlip(std::function<void(const Moment&)> hook);
// Runs at every poll, after the input for it is decided and before the poll goes on: nothing of
// the frame that polls is drawn yet.
void onPoll(std::function<void(const Moment&)> hook);
// Forgets the script (every read then gives no input) and both hooks.
void resetScripting();

// Thrown from a hook to end the blocking operation under test at that point.
struct Stop {};
template <class F>
bool runUntilStopped(F&& f)
{
    try {
        f();
    } catch (const Stop&) {
        return true;
    }
    return false;
}

// ---- What happened ----
const Moment& moment();
// Whether the phase is running, innermost or around the innermost one.
bool inside(Phase phase);
// The polls and flips of the innermost phase's own loops, not of the phases it ran inside it.
long ownPolls();
long ownFlips();
// How often the phase has begun since the start.
long timesBegun(Phase phase);
const std::vector<Record>& log();
std::vector<Record> recordsOf(Event kind);
void clearLog();  // forgets the log, the pieces drawn and the samples played; counters and clock keep running
// The log ends with the closing fade: 30 steps, each resting 0.03 s before it flips.
testing::AssertionResult endsWithClosingFade();

// ---- Set-up ----
// initGame and buildCardFaces over the generated data, then the back buffer as the target.
void startGame();
// Puts a key press, or a click on the close box, on the window's event queue, as the window
// system does; the game takes it at its next flip, poll or release-wait read.
void pressKeyOnWindow(int keycode);
void clickCloseBox();
// Puts a repaint request on the window's event queue, as when the window is uncovered.
void askToRepaint();
// Makes the next al_install_audio fail, as on a machine without a sound device.
void withoutSoundDevice();
// The sound output (the default voice) with a sound device: whether it is there now, and every
// time the game closed it (al_set_default_voice) or opened it again (al_restore_default_mixer),
// with the virtual time.
struct VoiceSwitch {
    double time;
    bool on;
};
bool voicePlaying();
const std::vector<VoiceSwitch>& voiceSwitches();
// The output, once opened again, begins to play only this long after (0 by default): a sound
// server slow to start a new stream. Meanwhile the samples asked for hold their reserved
// instances, and a sample asked for while every one is held is refused, as the library does.
void outputBeginsAfterOpening(double seconds);
// Every al_play_sample with a sound device: when it was asked for, how long it sounds, whether an
// instance took it, and when the output began to play it (infinity: never, stopped or refused).
struct PlayedSample {
    double askedAt;
    double seconds;
    bool started;
    double heardFrom;
};
const std::vector<PlayedSample>& playedSamples();
// Puts a mouse button press or release on the window's event queue, at a window position.
void pressButtonOnWindow(int x, int y, int button = 1);
// Puts a move of the pointer to a window position on the window's event queue.
void moveMouseOnWindow(int x, int y);
void releaseButtonOnWindow(int x, int y, int button = 1);
// How often al_reserve_samples was called.
int reserveSampleCalls();
// The window, the pictures, the fonts and the samples outlive a game, as in a web page, whose end
// panel may start another game in the same window (off by default: the desktop game shuts down).
void keepWindowAfterGame(bool on);
// Show the picture in the real window at every flip (off by default: tests read the back buffer,
// and copying to the window costs most of a frame in software rendering).
void passFlipsToDisplay(bool on);

// With pictures shown in the window: runs just before each real flip, when the window's own
// buffer holds the picture the window is about to show.
void beforeWindowFlip(std::function<void()> hook);
// With pictures shown in the window: after each real flip the window's back buffer is filled with
// magenta, as a driver that discards it at a flip might leave it.
void discardAtWindowFlips(bool on);

// The picture in a bitmap, the back buffer unless told otherwise.
Picture capture(ALLEGRO_BITMAP* bitmap = nullptr);
Picture captureRegion(ALLEGRO_BITMAP* bitmap, int x, int y, int w, int h);
// A sheet piece, and a card picture, as the game draws them.
Picture pieceOf(const SheetPiece& piece);
Picture faceOf(int card);
// A rectangle of a picture.
Picture cut(const Picture& picture, int x, int y, int w, int h);
// How many opaque pixels of `picture`, placed at (x, y) of `shown`, do not show there, tested on
// every stride-th pixel of each axis; pixels outside `shown` do not count. 0: it shows whole.
int misses(const Picture& shown, const Picture& picture, int x, int y, int stride = 1);

// ---- Scenes ----
// A pair pattern: pair p's two slots lie on its own combination of rows.
//   pairs 0-3: rows {1,1} {2,2} {3,3} {4,4}; 4: {1,2}; 5: {1,3}; 6: {1,4}; 7: {2,3}; 8: {2,4}; 9: {3,4}
extern const int gridPattern[slotCount];
// The grid as layOutGrid leaves it and the main table shows it: dealt card k is card
// (11 k + 3) mod 52, pair p lies in the two slots numbered p in gridPattern (the lower slot
// holding the card dealt first); canvas holds the empty table and the grid; the back buffer
// holds canvas, the grid caption, the menu and the row boxes, and is the drawing target.
void layGrid();

// ---- Fixture ----
// A test of the game in a process of its own: starts the game (after beforeStart, for what must
// come first) and at its end forgets the script and the hooks, which may hold the test's locals.
class GameTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual void beforeStart() {}
};

}  // namespace harness

namespace harness {

// ---- Sheet pieces drawn ----
// Every piece of the sheet the game draws outside the graphics module (the controls, the cards in
// flight, the ticks), with where it went: the window rectangle it covers.
struct PieceDraw {
    SheetPiece piece;
    float x, y, w, h;
};
const std::vector<PieceDraw>& pieceDraws();
void forgetPieceDraws();

}  // namespace harness
